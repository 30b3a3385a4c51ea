/*
 * Owns one descriptor and closes it on destruction. Reads and writes are retried when a signal
 * interrupts them, or when a non-blocking descriptor refuses them; in that case the code waits in
 * poll until the descriptor is ready.
 */
#include "FileDescriptor.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

// After EAGAIN: waits until the descriptor is ready; false when even that fails.
bool waitUntilReady(int fd, short events)
{
    pollfd wanted {fd, events, 0};
    // An interrupted poll still counts as ready, so the caller simply tries the transfer again.
    return ::poll(&wanted, 1, -1) >= 0 || errno == EINTR;
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Swapping hands this object's old descriptor to other, which closes it when it goes.
    std::swap(fd_, other.fd_);
    return *this;
}

ssize_t FileDescriptor::readSome(int fd, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilReady(fd, POLLIN))
            continue;
        // Any other failure reaches the caller as -1, with errno as the last failing call left it.
        return got;
    }
}

ssize_t FileDescriptor::writeSome(int fd, const char* from, std::size_t size)
{
    for (;;) {
        const ssize_t written = ::write(fd, from, size);
        if (written >= 0)
            return written;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilReady(fd, POLLOUT))
            continue;
        return written;
    }
}

} // namespace sim
