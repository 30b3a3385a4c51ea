/*
 * Bytes collect in the put area set up by the constructor, and both overflow and sync go through
 * drain, which writes until the buffer is empty or a write fails. After a failure the put area has
 * zero length and error_ stays set. So every later overflow and sync fails without writing, and
 * whyFailed can still report the first error.
 */
#include "FileDescriptorWriter.h"

#include "FileDescriptor.h"

#include <cerrno>

namespace sim {

FileDescriptorWriter::FileDescriptorWriter(int fd, std::size_t capacity)
    : fd_(fd)
    , buffer_(capacity)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

std::string FileDescriptorWriter::whyFailed(const std::ostream& stream)
{
    // Only a FileDescriptorWriter keeps the system's error; any other buffer gets the generic
    // text.
    if (const auto* writer = dynamic_cast<const FileDescriptorWriter*>(stream.rdbuf()); writer && writer->error_)
        return writer->error_.message();
    return "the output stream failed";
}

bool FileDescriptorWriter::drain()
{
    if (error_)
        return false;
    for (const char* next = pbase(); next < pptr();) {
        const ssize_t written = FileDescriptor::writeSome(fd_, next, static_cast<std::size_t>(pptr() - next));
        if (written <= 0) {
            // A write of zero bytes is recorded as EIO; only a negative result takes errno.
            error_ = std::error_code(written < 0 ? errno : EIO, std::generic_category());
            // Nothing more goes out, and nothing more is taken in.
            setp(buffer_.data(), buffer_.data());
            return false;
        }
        next += written;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

FileDescriptorWriter::int_type FileDescriptorWriter::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    // With the buffer drained, the character that did not fit goes into the now empty buffer.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        return sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int FileDescriptorWriter::sync()
{
    return drain() ? 0 : -1;
}

} // namespace sim
