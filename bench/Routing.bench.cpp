// The scene delegate's sign-in filter on one open event of n URL contexts,
// against the floor of the same work: putting the same context pointers in a
// hash set, which any filter that hands on "the others together" must do.
// The contexts are made before timing starts and reused by every iteration:
// the delegate only reads them and builds a set of its own each time.

#include "OpenURLBatch.h"
#include "QuietPhone.h"
#include "SceneDelegate.h"
#include "platform/SignInClient.h"

#include "Fastest.h"

#include <benchmark/benchmark.h>

#include <unordered_set>

namespace {

using bench::OpenURLBatch;

enum class Claims { none, half };

void routeThroughSceneDelegate(benchmark::State& state, Claims claims)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto& batch = OpenURLBatch::ofSize(count);
    bench::QuietPhone phone;
    const auto scene = phone.showScene("main");
    const auto delegate = bench::QuietPhone::delegateOf(*scene);
    // With no flow presented the sign-in client claims nothing by itself;
    // the override claims the redirects, every other URL.
    if (claims == Claims::half)
        SignInClient::sharedInstance()->setAnswerOverride(&OpenURLBatch::isSignInRedirect);

    for (auto _ : state)
        delegate->scene_openURLContexts(scene, batch.contexts());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void insertIntoHashSet(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto& batch = OpenURLBatch::ofSize(count);

    for (auto _ : state) {
        std::unordered_set<const UIOpenURLContext*> remaining;
        for (const auto& context : *batch.contexts())
            remaining.insert(context.get());
        benchmark::DoNotOptimize(remaining);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

} // namespace

BENCHMARK_CAPTURE(routeThroughSceneDelegate, none_claimed, Claims::none)
    ->RangeMultiplier(1000)
    ->Range(1, 1000000)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK_CAPTURE(routeThroughSceneDelegate, half_claimed, Claims::half)
    ->RangeMultiplier(1000)
    ->Range(1, 1000000)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(insertIntoHashSet)->RangeMultiplier(1000)->Range(1, 1000000)->ComputeStatistics("min", bench::fastest);
