#pragma once
// apphost as a child process on descriptors that a test makes itself: pipes,
// FIFOs, sockets, /dev/full, or none at all. Its standard error is collected.
// Whatever the test waits for is waited for with a bound, so a run that hangs
// fails the test instead of stalling the suite; the bound is a guard, not a
// measurement.

#include "Pipe.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

struct ChildStreams {
    // Leaves the child's descriptor closed.
    static constexpr int closed = -1;

    // What the child gets as its standard input and output; the test keeps its own copies.
    int input = closed;
    int output = closed;
    // A program that drives apphost may have SIGPIPE ignored; the child then inherits that.
    bool ignoresBrokenPipes = false;
};

class ApphostProcess {
public:
    ApphostProcess(const std::vector<std::string>& args, const ChildStreams& streams);
    // A child still running is killed.
    ~ApphostProcess();
    ApphostProcess(const ApphostProcess&) = delete;
    ApphostProcess& operator=(const ApphostProcess&) = delete;

    struct Ending {
        // False when the child was still running at the bound and had to be killed.
        bool onItsOwn = false;
        // The exit status, or -1 when a signal ended it.
        int status = -1;
        int signal = 0;
        std::string err;
    };
    Ending wait(std::chrono::seconds bound = hangGuard);

private:
    pid_t pid_ = -1;
    std::filesystem::path errors_;
};

} // namespace test
