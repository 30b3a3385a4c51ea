// The reader takes from a stream what the stream holds already, and a byte at
// a time past that: a script fed through a pipe or typed at a terminal is
// never waited for beyond the line being read, and lines come out the same
// however the stream hands its bytes over.

#include "OS/LineReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Hands its text over in chunks of a fixed size, as a pipe does, and holds
// only the current chunk: each new chunk is one more wait on the writer.
class ChunkedBuffer : public std::streambuf {
public:
    ChunkedBuffer(std::string text, std::size_t chunk)
        : text_(std::move(text))
        , chunk_(chunk)
    {
        setg(text_.data(), text_.data(), text_.data());
    }

    std::size_t chunksHandedOver() const { return chunks_; }

protected:
    int_type underflow() override
    {
        char* const end = text_.data() + text_.size();
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (egptr() == end)
            return traits_type::eof();
        setg(text_.data(), egptr(), std::min(egptr() + chunk_, end));
        ++chunks_;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t chunks_ = 0;
};

struct Read {
    std::size_t number;
    std::string text;
    bool tooLong;

    bool operator==(const Read&) const = default;
};

std::vector<Read> readAll(std::istream& in, std::size_t limit)
{
    sim::LineReader reader(in, limit);
    std::vector<Read> lines;
    while (const auto line = reader.next())
        lines.push_back({line->number, line->text, line->tooLong});
    return lines;
}

TEST(LineReaderReadAhead, WaitsForNoChunkAfterTheOneThatEndsTheLine)
{
    const std::string first = "{\"event\":\"connect\",\"scene\":\"main\"}";
    for (const std::size_t chunk : {1u, 2u, 3u, 7u, 16u}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        ChunkedBuffer buffer(first + "\n{\"event\":\"terminate\"}\n", chunk);
        std::istream in(&buffer);
        sim::LineReader reader(in);
        const auto line = reader.next();
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->text, first);
        EXPECT_EQ(buffer.chunksHandedOver(), (first.size() + 1 + chunk - 1) / chunk);
    }
}

TEST(LineReaderReadAhead, LinesAreTheSameHoweverTheBytesArrive)
{
    const std::string inputs[] = {
        "a\nbb\r\nccc\n",
        "abcd\r\nef\r\n",
        "abcde\r\nef",
        "\n\n\r\n",
        "a\r\r\nb\rc\n",
        std::string(1000, 'x') + "\nok\n",
        "ok\nabcdefgh",
        std::string("a\0b\nc\0\n", 7),
    };
    constexpr std::size_t limit = 4;
    for (const auto& input : inputs) {
        std::istringstream whole(input);
        const auto expected = readAll(whole, limit);
        for (const std::size_t chunk : {1u, 2u, 3u, 5u, 64u}) {
            SCOPED_TRACE(testing::PrintToString(input) + " in chunks of " + std::to_string(chunk));
            ChunkedBuffer buffer(input, chunk);
            std::istream in(&buffer);
            EXPECT_EQ(readAll(in, limit), expected);
        }
    }
}

} // namespace

TEST(LineReaderReadAhead, SaysWhenItIsAboutToWaitAndStopsThereWhenTold)
{
    // Each chunk is one wait on the writer, and the end of the script is one more.
    ChunkedBuffer buffer("a\nbb\ncc", 2);
    std::istream in(&buffer);
    std::vector<std::size_t> chunksBeforeEachWait;
    sim::LineReader reader(in, 16, [&] {
        chunksBeforeEachWait.push_back(buffer.chunksHandedOver());
        return true;
    });
    while (reader.next()) { }
    EXPECT_EQ(chunksBeforeEachWait, (std::vector<std::size_t> {0, 1, 2, 3, 4}));

    // Told to stop, it reads no more, and the line it was in the middle of is not a line.
    ChunkedBuffer stopped("a\nbb\ncc\n", 3);
    std::istream stoppedIn(&stopped);
    int waits = 0;
    sim::LineReader stopping(stoppedIn, 16, [&] { return ++waits < 2; });
    const auto first = stopping.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->text, "a");
    EXPECT_FALSE(stopping.next().has_value()) << "the b of \"bb\" came out as a line";
    EXPECT_FALSE(stopping.next().has_value());
    EXPECT_EQ(stopped.chunksHandedOver(), 1u);
    EXPECT_EQ(waits, 2);
}
