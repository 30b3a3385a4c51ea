// The apphost pipeline on a generated script of 10^5 events on one connected
// scene (opened URLs, continued universal links, push registrations), run
// in-process through the same entry the binary uses: the script read from a
// file, and from a pipe, the trace written to /dev/null. The baseline parses
// the same lines with nlohmann::json and does nothing else.

#include "AppDelegate.h"
#include "FileDescriptor.h"
#include "OS/ApplicationMain.h"
#include "OS/FileDescriptorReader.h"
#include "OS/FileDescriptorWriter.h"

#include "Fastest.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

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

// The script as a file that --events names, kept for the whole run of the benchmarks.
class ScriptFile {
public:
    ScriptFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "apphost-bench-XXXXXX").string();
        sim::FileDescriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
        path_ = pattern;
        const std::string& text = script();
        for (std::size_t done = 0; file.get() >= 0 && done < text.size();) {
            const ssize_t written = sim::FileDescriptor::writeSome(file.get(), text.data() + done, text.size() - done);
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
    }
    ~ScriptFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One run of apphost in-process, as the binary runs: the trace goes to
// /dev/null through the writer standard output uses, so every write is a
// system call as in a real run.
void runOnce(benchmark::State& state, std::vector<std::string> args, std::istream& standardInput)
{
    static const sim::FileDescriptor devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    args.insert(args.begin(), {"apphost", "--bundle", SAMPLE_BUNDLE});
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    sim::FileDescriptorWriter traceBuffer(devNull.get());
    std::ostream traceOut(&traceBuffer);
    std::ostringstream errors;
    const int status = sim::runApplication(static_cast<int>(args.size()), argv.data(),
        NSStringFromClass(AppDelegate::class_()), standardInput, traceOut, errors);
    if (status != 0 || !errors.str().empty()) {
        state.SkipWithError(("the script did not run clean: " + errors.str().substr(0, 200)).c_str());
    }
}

void runApphostPipeline(benchmark::State& state)
{
    static const ScriptFile file;
    std::istringstream noInput;
    for (auto _ : state)
        runOnce(state, {"--events", file.path().string()}, noInput);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (eventLines + 1)));
}

// The same script on standard input through a pipe, which another thread fills
// as fast as the pipe takes it: what a driver that pipes a script in gets.
void runApphostPipelineFromAPipe(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        sim::FileDescriptor readEnd(ends[0]);
        std::thread writer([writeEnd = sim::FileDescriptor(ends[1])] {
            const std::string& text = script();
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t written
                    = sim::FileDescriptor::writeSome(writeEnd.get(), text.data() + done, text.size() - done);
                if (written <= 0)
                    break;
                done += static_cast<std::size_t>(written);
            }
        });
        sim::FileDescriptorReader reader(readEnd.get());
        std::istream standardInput(&reader);
        state.ResumeTiming();

        runOnce(state, {}, standardInput);

        state.PauseTiming();
        writer.join();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (eventLines + 1)));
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
BENCHMARK(runApphostPipelineFromAPipe)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(parseLinesOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
