/*
 * Runs apphost through the shell with standard input, output and error redirected to files in a
 * fresh directory, reads them back once it exits, and splits the output into lines and trace
 * names.
 */
#include "RunApphost.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

namespace {

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        // A quote closes the quoting, adds an escaped quote and reopens, so it's becomes
        // 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted.push_back(c);
    }
    return quoted + "'";
}

} // namespace

std::vector<std::string> ApphostRun::lines() const
{
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

std::vector<std::string> ApphostRun::traceNames() const
{
    std::vector<std::string> names;
    for (const auto& line : lines()) {
        // Parsing without exceptions gives a discarded value for a line that is not JSON, which
        // is_object rejects; a "trace" that is not a string makes get throw.
        const auto record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_object() && record.contains("trace"))
            names.push_back(record["trace"].get<std::string>());
    }
    return names;
}

ApphostRun runApphost(const std::vector<std::string>& args, const std::string& input)
{
    char dirTemplate[] = "/tmp/apphost-run-XXXXXX";
    const std::filesystem::path dir = mkdtemp(dirTemplate);
    {
        // The block closes the file, flushing it, before the shell reads it.
        std::ofstream(dir / "stdin", std::ios::binary) << input;
    }
    std::string command = shellQuote(APPHOST_BINARY);
    for (const auto& arg : args)
        command += " " + shellQuote(arg);
    command += " <" + shellQuote((dir / "stdin").string()) + " >" + shellQuote((dir / "stdout").string()) + " 2>"
        + shellQuote((dir / "stderr").string());
    const int raw = std::system(command.c_str());
    ApphostRun run;
    // system answers a wait status; one that is not a normal exit becomes -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(dir / "stdout");
    run.err = slurp(dir / "stderr");
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace test
