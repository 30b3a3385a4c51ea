#include "FileDescriptorReader.h"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

FileDescriptorReader::FileDescriptorReader(int fd, Ownership ownership, std::size_t capacity)
    : fd_(fd)
    , ownership_(ownership)
    , buffer_(capacity)
{
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

FileDescriptorReader::~FileDescriptorReader()
{
    if (ownership_ == Ownership::owned && fd_ >= 0)
        ::close(fd_);
}

std::optional<std::error_code> FileDescriptorReader::unusable() const
{
    struct stat status { };
    if (::fstat(fd_, &status) != 0)
        return std::error_code(errno, std::generic_category());
    if (S_ISDIR(status.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    return std::nullopt;
}

FileDescriptorReader::int_type FileDescriptorReader::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
            return traits_type::to_int_type(*gptr());
        }
        if (got == 0)
            return traits_type::eof();
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Someone made the descriptor non-blocking; the script is still to come.
            pollfd wanted {fd_, POLLIN, 0};
            if (::poll(&wanted, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        throw std::system_error(errno, std::generic_category(), "read");
    }
}

} // namespace sim
