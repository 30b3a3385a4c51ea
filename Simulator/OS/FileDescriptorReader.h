#pragma once
// A stream buffer that reads a file descriptor the way a script must be read:
// each refill is one read of whatever the descriptor has, so a script coming
// through a pipe, a FIFO or a terminal is never waited for beyond the bytes
// that have arrived, while a file is still read in large blocks. A read that
// fails is not taken for the end of the script: it throws Failure, with what
// the system said, to whoever asked for the bytes. The descriptor stays its
// owner's.

#include <optional>
#include <streambuf>
#include <system_error>
#include <vector>

namespace sim {

class FileDescriptorReader : public std::streambuf {
public:
    struct Failure : std::system_error {
        using std::system_error::system_error;
    };

    explicit FileDescriptorReader(int fd, std::size_t capacity = 64 * 1024);

    // Why the descriptor cannot be a script at all (closed, open only for
    // writing, a folder), before anything is read.
    std::optional<std::error_code> unusable() const;

protected:
    int_type underflow() override;

private:
    int fd_;
    std::vector<char> buffer_;
};

} // namespace sim
