#pragma once
// Reads an event script line by line, never holding more than the line-length
// bound: the rest of a longer line is skipped and the line reported as too long.
// Besides the line, it holds what it took from the stream's own buffer and has
// not handed out yet, at most readAhead bytes. Only when that is used up does
// it ask the stream for more, which may mean waiting for a writer: it tells
// whoever is waiting on it first, so that they can write out what they owe.
// A stream that fails while it is read throws out of next().

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class LineReader {
public:
    static constexpr std::size_t maxLineLength = 64 * 1024;

    struct Line {
        std::size_t number = 0;
        std::string text;
        bool tooLong = false;
    };

    // Called before the reader may wait on the stream; answering false ends
    // the script there, as its end would.
    using BeforeWaiting = std::function<bool()>;

    explicit LineReader(std::istream& in, std::size_t limit = maxLineLength, BeforeWaiting beforeWaiting = {})
        : in_(in)
        , limit_(limit)
        , beforeWaiting_(std::move(beforeWaiting))
    {
    }

    std::optional<Line> next();

private:
    static constexpr std::size_t readAhead = 64 * 1024;

    // Appends to the line what fits of some bytes of it, marking the line too long past that.
    void keep(Line& line, std::string_view bytes) const;
    // Takes more of the stream; false at its end.
    bool refill();

    std::istream& in_;
    std::size_t limit_;
    BeforeWaiting beforeWaiting_;
    std::size_t number_ = 0;
    std::string pending_;
    std::size_t next_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
};

} // namespace sim
