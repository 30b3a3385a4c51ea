/*
 * Starts apphost in a forked child on the descriptors a test chose, with its standard error sent
 * to a temporary file. wait, or else the destructor, reaps the child; wait then reads the file,
 * and the destructor removes it.
 */
#include "ApphostProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test {

namespace {

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeApphost(char* const argv[], const ChildStreams& streams, int errors)
{
    // A closed source closes the target; a source already in place is left alone.
    const auto place = [](int from, int to) {
        if (from == ChildStreams::closed)
            ::close(to);
        else if (from != to)
            ::dup2(from, to);
    };
    // Descriptors that already sit at 0 or 1 are moved out of the way first.
    int input = streams.input;
    int output = streams.output;
    // Input is placed onto 0 first, which would overwrite an output sitting at 0; the dup keeps it
    // elsewhere.
    if (output == STDIN_FILENO)
        output = ::dup(output);
    if (input == STDOUT_FILENO)
        input = ::dup(input);
    place(input, STDIN_FILENO);
    place(output, STDOUT_FILENO);
    ::dup2(errors, STDERR_FILENO);
    ::signal(SIGPIPE, streams.ignoresBrokenPipes ? SIG_IGN : SIG_DFL);
    ::execv(argv[0], argv);
    ::_exit(127);
}

} // namespace

ApphostProcess::ApphostProcess(const std::vector<std::string>& args, const ChildStreams& streams)
{
    // The test itself must outlive a child that stops reading what it writes.
    ::signal(SIGPIPE, SIG_IGN);
    std::string pattern = (std::filesystem::temp_directory_path() / "apphost-stderr-XXXXXX").string();
    const int errors = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (errors < 0) {
        ADD_FAILURE() << "cannot make a file for standard error";
        // pid_ stays -1, so wait answers a default Ending and the destructor kills nothing.
        return;
    }
    errors_ = pattern;

    std::vector<std::string> words = {APPHOST_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0)
        becomeApphost(argv.data(), streams, errors);
    ::close(errors);
    if (pid_ < 0)
        ADD_FAILURE() << "cannot start apphost";
}

ApphostProcess::~ApphostProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!errors_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(errors_, ignored);
    }
}

ApphostProcess::Ending ApphostProcess::wait(std::chrono::seconds bound)
{
    Ending ending;
    if (pid_ <= 0)
        return ending;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int raw = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid_, &raw, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
    } else {
        ending.onItsOwn = true;
        // exit(3) gives status 3 and signal 0; death by SIGKILL gives status -1 and signal 9.
        ending.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        ending.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    }
    // Marks the child reaped so the destructor kills no reused pid; another wait answers a default
    // Ending.
    pid_ = -1;
    std::ifstream in(errors_, std::ios::binary);
    ending.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ending;
}

} // namespace test
