/*
 * Owns a close-on-exec pipe whose ends are each closed once and then marked -1, and reads and
 * writes descriptors, retrying on EINTR, with poll keeping each read within a deadline.
 */
#include "Pipe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace test {

namespace {

// What is left of the bound, in milliseconds for poll.
int millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Past the deadline it answers 0, so poll returns at once; 1.5 s left gives 1500.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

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
        // A write of 0 bytes or any error other than EINTR ends with false; partial writes loop.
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
    // An empty wanted never matches, so readToEnd reads to end of file or the bound; the whole
    // text is searched each time, so a match split across chunks is found.
    while (wanted.empty() || read.find(wanted) == std::string::npos) {
        pollfd readable {fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // poll answers 0 at the bound; what was read so far is returned.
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
