#pragma once
// Delivers an event script to the operating system line by line. A line that
// cannot be delivered is reported as NAME:LINE: message and skipped; every
// other line still runs. The end of the script terminates the application.

#include <iosfwd>
#include <string>

namespace sim {

class OperatingSystem;

class ScriptRunner {
public:
    ScriptRunner(OperatingSystem& system, std::string scriptName, std::ostream& errors)
        : system_(system)
        , scriptName_(std::move(scriptName))
        , errors_(errors)
    {
    }

    // 0 when every line was delivered, 1 when any was refused.
    int run(std::istream& script);

private:
    OperatingSystem& system_;
    std::string scriptName_;
    std::ostream& errors_;
};

} // namespace sim
