#pragma once
// Reads an event script line by line, never holding more than the line-length
// bound: the rest of a longer line is skipped and the line reported as too long.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace sim {

class LineReader {
public:
    static constexpr std::size_t maxLineLength = 64 * 1024;

    struct Line {
        std::size_t number = 0;
        std::string text;
        bool tooLong = false;
    };

    explicit LineReader(std::istream& in, std::size_t limit = maxLineLength)
        : in_(in)
        , limit_(limit)
    {
    }

    std::optional<Line> next();

private:
    std::istream& in_;
    std::size_t limit_;
    std::size_t number_ = 0;
};

} // namespace sim
