#pragma once
// apphost as a child process on descriptors that a test makes itself: pipes,
// FIFOs, sockets, /dev/full, or none at all. Its standard error is collected.
// Whatever the test waits for is waited for with a bound, so a run that hangs
// fails the test instead of stalling the suite; the bound is a guard, not a
// measurement.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace test {

constexpr std::chrono::seconds hangGuard {60};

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

// A pipe whose ends the test closes when it is done with them, or at the end.
class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeReadEnd();
    void closeWriteEnd();

private:
    int ends_[2] = {-1, -1};
};

// Writes all of the text; false when the descriptor would not take it.
bool writeAll(int fd, std::string_view text);

// Reads until what was read holds the wanted text, the descriptor ends or the bound passes.
std::string readUntil(int fd, std::string_view wanted, std::chrono::seconds bound = hangGuard);

// Reads to the end, within the bound.
std::string readToEnd(int fd, std::chrono::seconds bound = hangGuard);

} // namespace test
