#pragma once
// A stream buffer that writes to a file descriptor and keeps what the system
// said when a write failed. Bytes wait in the buffer until it is full or the
// stream is flushed; a write that fails (a full disk, a closed descriptor, a
// reader that has gone) fails the stream, and every write after it fails too,
// so nothing is written out of order and the failure cannot go unseen.

#include <ostream>
#include <streambuf>
#include <system_error>
#include <vector>

namespace sim {

class FileDescriptorWriter : public std::streambuf {
public:
    explicit FileDescriptorWriter(int fd, std::size_t capacity = 64 * 1024);
    FileDescriptorWriter(const FileDescriptorWriter&) = delete;
    FileDescriptorWriter& operator=(const FileDescriptorWriter&) = delete;

    // Why a stream stopped taking what is written to it, as far as it can tell.
    static std::string whyFailed(const std::ostream& stream);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes out what the buffer holds; false once any write has failed.
    bool drain();

    int fd_;
    std::vector<char> buffer_;
    // The first failed write's error; empty while every write has gone out.
    std::error_code error_;
};

} // namespace sim
