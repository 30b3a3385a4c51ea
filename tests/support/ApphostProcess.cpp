#include "ApphostProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test {

namespace {

// What is left of the bound, in milliseconds for poll.
int millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeApphost(char* const argv[], const ChildStreams& streams, int errors)
{
    const auto place = [](int from, int to) {
        if (from == ChildStreams::closed)
            ::close(to);
        else if (from != to)
            ::dup2(from, to);
    };
    // Descriptors that already sit at 0 or 1 are moved out of the way first.
    int input = streams.input;
    int output = streams.output;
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
    while ((ended = ::waitpid(pid_, &raw, WNOHANG)) == 0 && millisecondsLeft(deadline) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
    } else {
        ending.onItsOwn = true;
        ending.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        ending.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    }
    pid_ = -1;
    std::ifstream in(errors_, std::ios::binary);
    ending.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ending;
}

Pipe::Pipe()
{
    if (::pipe2(ends_, O_CLOEXEC) != 0)
        ADD_FAILURE() << "cannot make a pipe";
}

Pipe::~Pipe()
{
    closeReadEnd();
    closeWriteEnd();
}

void Pipe::closeReadEnd()
{
    if (ends_[0] >= 0)
        ::close(ends_[0]);
    ends_[0] = -1;
}

void Pipe::closeWriteEnd()
{
    if (ends_[1] >= 0)
        ::close(ends_[1]);
    ends_[1] = -1;
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string readUntil(int fd, std::string_view wanted, std::chrono::seconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::string read;
    while (wanted.empty() || read.find(wanted) == std::string::npos) {
        pollfd readable {fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read.append(chunk, static_cast<std::size_t>(got));
    }
    return read;
}

std::string readToEnd(int fd, std::chrono::seconds bound)
{
    return readUntil(fd, {}, bound);
}

} // namespace test
