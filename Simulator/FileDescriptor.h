#pragma once
// An open file descriptor, closed when the object goes; and the two calls
// through which the simulator reads and writes any descriptor. Each is one
// read or write of what the descriptor takes at once, as the system call is,
// but not cut short by a signal, nor by a descriptor that someone else made
// non-blocking: that waits as a blocking one would.

#include <cstddef>
#include <sys/types.h>

namespace sim {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : fd_(fd)
    {
    }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    int get() const { return fd_; }

    // The count of bytes, 0 at the end; -1 with errno set when the system refused.
    static ssize_t readSome(int fd, char* into, std::size_t size);
    static ssize_t writeSome(int fd, const char* from, std::size_t size);

private:
    int fd_;
};

} // namespace sim
