// A whole scene connection through the simulated system, as a launch or a new
// window makes it: configuration, scene delegate, window, root view controller,
// and its appearance on the run loop's next turn, which replays the launch
// URLs. No baseline: the time itself is what is reported.

#include "OS/Event.h"
#include "QuietPhone.h"
#include "SceneDelegate.h"
#include "platform/UIScene.h"
#include "platform/UIWindow.h"

#include "Fastest.h"

#include <benchmark/benchmark.h>

#include <string>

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

} // namespace

BENCHMARK(connectScene)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::fastest);
