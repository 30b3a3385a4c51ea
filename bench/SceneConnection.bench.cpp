// A whole scene connection through the simulated system, as a launch or a new
// window makes it: configuration, scene delegate, window, root view controller,
// and its appearance on the run loop's next turn, which replays the launch
// URLs. No baseline: the time itself is what is reported.
//
// Many scenes connected one after another, all staying: the cost per scene at
// n=10^5 against n=10^3 shows whether a connection costs more the more scenes
// came before it.

#include "OS/Event.h"
#include "QuietPhone.h"
#include "SceneDelegate.h"
#include "platform/UIScene.h"
#include "platform/UIWindow.h"

#include "Fastest.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<sim::OpenedURL> launchURLs(std::size_t count)
{
    std::vector<sim::OpenedURL> urls;
    for (std::size_t i = 0; i < count; ++i)
        urls.push_back({NSURL::URLWithString("sample://catalogue/items/" + std::to_string(i) + "?from=widget"),
            "com.apple.mobilesafari", std::nullopt, false});
    return urls;
}

bool webHostAppeared(const bench::QuietPhone& phone, const std::string& identifier)
{
    const auto scene = phone.system.scene(identifier);
    const auto window = scene ? bench::QuietPhone::delegateOf(*scene)->window() : nullptr;
    return window && window->rootViewController() && window->rootViewController()->hasAppeared();
}

void connectScene(benchmark::State& state)
{
    const std::string identifier = "main";
    bench::QuietPhone phone;
    const sim::Event connect
        = sim::ConnectEvent {identifier, true, std::nullopt, launchURLs(static_cast<std::size_t>(state.range(0))), {}};
    const sim::Event destroy = sim::DestroyEvent {identifier};

    for (auto _ : state) {
        const auto refused = phone.system.deliver(connect);
        phone.system.turnRunLoop();

        // Each iteration connects a scene the system has never seen.
        state.PauseTiming();
        if (refused || !webHostAppeared(phone, identifier)) {
            state.SkipWithError("the scene did not connect and show its web host");
            break;
        }
        phone.system.deliver(destroy);
        state.ResumeTiming();
    }
}

void connectScenes(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<sim::Event> connects;
    connects.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        connects.push_back(sim::ConnectEvent {"scene-" + std::to_string(i), true, std::nullopt, {}, {}});
    std::optional<bench::QuietPhone> phone;

    for (auto _ : state) {
        state.PauseTiming();
        phone.emplace();
        state.ResumeTiming();

        for (const auto& connect : connects) {
            if (phone->system.deliver(connect)) {
                state.SkipWithError("a scene did not connect");
                break;
            }
            phone->system.turnRunLoop();
        }

        state.PauseTiming();
        const bool allShown
            = webHostAppeared(*phone, "scene-0") && webHostAppeared(*phone, "scene-" + std::to_string(count - 1));
        phone.reset();
        state.ResumeTiming();
        if (!allShown) {
            state.SkipWithError("the scenes did not show their web hosts");
            break;
        }
    }
}

} // namespace

BENCHMARK(connectScenes)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(connectScene)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::fastest);
