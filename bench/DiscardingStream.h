#pragma once
// An output stream that throws its bytes away the way a buffered standard
// output hands them on: they are copied into a buffer, and a full buffer is
// emptied. So what is written still costs its formatting and copying, but
// no terminal, pipe or disk speed comes into a measurement.

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>

namespace bench {

class DiscardingStream : public std::ostream {
public:
    DiscardingStream();

    // How many bytes were written and thrown away.
    std::size_t bytesWritten() const;

private:
    class Buffer : public std::streambuf {
    public:
        Buffer();
        std::size_t bytesWritten() const;

    protected:
        int_type overflow(int_type c) override;

    private:
        std::array<char, 64 * 1024> storage_ {};
        std::size_t emptied_ = 0;
    };

    Buffer buffer_;
};

} // namespace bench
