#pragma once
// Delivers an event script to the operating system line by line. A line that
// cannot be delivered is reported as NAME:LINE: message and skipped; every
// other line still runs. The end of the script terminates the application, and
// so does a script that cannot be read to its end, reported at the line it
// was in.
//
// The trace is a driver's only view of what its events did, so every record
// is written out before the runner waits for the next line, and a trace that
// cannot be written stops the run: it is reported once, and no more of the
// script is read.

#include "ExitStatus.h"

#include <iosfwd>
#include <string>

namespace sim {

class OperatingSystem;
class Trace;

class ScriptRunner {
public:
    // The trace is the system's. The name is how messages call the script:
    // its file name, or - for standard input.
    ScriptRunner(OperatingSystem& system, Trace& trace, const std::string& scriptName, std::ostream& errors);

    ExitStatus run(std::istream& script);

private:
    OperatingSystem& system_;
    Trace& trace_;
    std::string scriptName_;
    std::ostream& errors_;
};

} // namespace sim
