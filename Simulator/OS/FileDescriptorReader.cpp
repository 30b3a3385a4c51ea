/*
 * The constructor starts with an empty get area, so the first byte asked for goes through
 * underflow. underflow refills the whole buffer with a single readSome and throws Failure when
 * that read fails. unusable checks the descriptor's access mode and file type without reading
 * anything.
 */
#include "FileDescriptorReader.h"

#include "FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace sim {

FileDescriptorReader::FileDescriptorReader(int fd, std::size_t capacity)
    : fd_(fd)
    , buffer_(capacity)
{
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

std::optional<std::error_code> FileDescriptorReader::unusable() const
{
    // A closed or invalid descriptor fails here, and errno says why.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0)
        return std::error_code(errno, std::generic_category());
    // What a read would answer, said before the launch instead of after it.
    if ((flags & O_ACCMODE) == O_WRONLY)
        return std::make_error_code(std::errc::bad_file_descriptor);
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
    const ssize_t got = FileDescriptor::readSome(fd_, buffer_.data(), buffer_.size());
    // errno is taken right after the failed read, before another call can change it.
    if (got < 0)
        throw Failure(errno, std::generic_category(), "read");
    if (got == 0)
        return traits_type::eof();
    // Only the bytes actually read become readable, so a short read from a pipe leaves the rest of
    // the buffer unused.
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
}

} // namespace sim
