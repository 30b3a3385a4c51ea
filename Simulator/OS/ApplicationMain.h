#pragma once
// What UIApplicationMain does on the simulator:
//   apphost [--bundle DIR] [--events FILE]
// It reads the bundle, launches the named delegate class, delivers the event
// script (standard input by default) and ends the process as the system does
// after the application terminates, with the run's status (ExitStatus): 0 when
// every line was delivered, 1 when any was refused or the script could not be
// read to its end, 2 when the run could not start, 3 when the trace could not
// be written.

#include <iosfwd>
#include <optional>
#include <string>

namespace sim {

int applicationMain(
    int argc, char* argv[], const std::optional<std::string>& principalClassName, const std::string& delegateClassName);

// The run itself, with its streams; answers the status instead of ending the
// process. A script named with --events is read through a file descriptor.
int runApplication(int argc, char* argv[], const std::string& delegateClassName, std::istream& standardInput,
    std::ostream& traceOut, std::ostream& errors);

// For tests of the process entry: applicationMain answers the status instead of exiting.
void setApplicationMainReturns(bool returns);

} // namespace sim
