#include "DiscardingStream.h"

namespace bench {

DiscardingStream::Buffer::Buffer()
{
    setp(storage_.data(), storage_.data() + storage_.size());
}

std::size_t DiscardingStream::Buffer::bytesWritten() const
{
    return emptied_ + static_cast<std::size_t>(pptr() - pbase());
}

DiscardingStream::Buffer::int_type DiscardingStream::Buffer::overflow(int_type c)
{
    emptied_ += static_cast<std::size_t>(pptr() - pbase());
    setp(storage_.data(), storage_.data() + storage_.size());
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

// The base is made before the buffer it is given; it only keeps the pointer
// until the buffer exists, and writes nothing in between.
DiscardingStream::DiscardingStream()
    : std::ostream(&buffer_)
{
}

std::size_t DiscardingStream::bytesWritten() const
{
    return buffer_.bytesWritten();
}

} // namespace bench
