#pragma once
// Runs the apphost executable as a user would, with a script on standard
// input or in a file, and collects what it printed and its exit status.

#include <string>
#include <vector>

namespace test {

struct ApphostRun {
    int status = -1;
    std::string out;
    std::string err;

    // The trace records' "trace" names, in order.
    std::vector<std::string> traceNames() const;
    // Every standard-output line parsed as JSON, as text for easy matching.
    std::vector<std::string> lines() const;
};

// args are passed after the program name; input goes to standard input.
ApphostRun runApphost(const std::vector<std::string>& args, const std::string& input = {});

} // namespace test
