// The apphost pipeline on a generated script of 10^5 events on one connected
// scene (opened URLs, continued universal links, push registrations), run
// in-process through the same entry the binary uses, with its trace written to
// a stream that discards it. The baseline parses the same lines with
// nlohmann::json and does nothing else.

#include "AppDelegate.h"
#include "DiscardingStream.h"
#include "OS/ApplicationMain.h"

#include "Fastest.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t eventLines = 100000;

std::string generatedScript()
{
    std::string script = R"({"event":"connect","scene":"main"})"
                         "\n";
    for (std::size_t i = 0; i < eventLines; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 3) {
        case 0:
            script += R"({"event":"open","scene":"main","urls":[{"url":"sample://catalogue/items/)" + n
                + R"(?from=notification","sourceApplication":"com.apple.mobilesafari"}]})";
            break;
        case 1:
            script += R"({"event":"continue","scene":"main","activity":{"type":"NSUserActivityTypeBrowsingWeb",)"
                      R"("webpageURL":"https://app.example.com/offers/)"
                + n + R"("}})";
            break;
        default: {
            std::string token = "f3a90c17d2b4e58a6c01927e3d4b5a6978c0e1f2a3b4c5d6e7f8091a2b3c" + n;
            token.resize(64, '0');
            script += R"({"event":"registered","token":")" + token + R"("})";
        }
        }
        script += '\n';
    }
    return script;
}

const std::string& script()
{
    static const std::string made = generatedScript();
    return made;
}

void runApphostPipeline(benchmark::State& state)
{
    std::string program = "apphost";
    std::string bundleOption = "--bundle";
    std::string bundle = SAMPLE_BUNDLE;
    char* argv[] = {program.data(), bundleOption.data(), bundle.data(), nullptr};
    const std::string delegateClass = NSStringFromClass(AppDelegate::class_());
    std::size_t traceBytes = 0;

    for (auto _ : state) {
        state.PauseTiming();
        std::istringstream input(script());
        bench::DiscardingStream traceOut;
        std::ostringstream errors;
        state.ResumeTiming();

        const int status = sim::runApplication(3, argv, delegateClass, input, traceOut, errors);

        state.PauseTiming();
        traceBytes = traceOut.bytesWritten();
        if (status != 0 || !errors.str().empty()) {
            state.SkipWithError(("the script did not run clean: " + errors.str().substr(0, 200)).c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (eventLines + 1)));
    state.counters["trace_bytes"] = static_cast<double>(traceBytes);
}

void parseLinesOnly(benchmark::State& state)
{
    for (auto _ : state) {
        std::string_view rest = script();
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            auto parsed = nlohmann::json::parse(rest.substr(0, end));
            benchmark::DoNotOptimize(parsed);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (eventLines + 1)));
}

} // namespace

BENCHMARK(runApphostPipeline)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(parseLinesOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
