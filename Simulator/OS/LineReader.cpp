#include "LineReader.h"

namespace sim {

std::optional<LineReader::Line> LineReader::next()
{
    Line line;
    bool any = false;
    std::streambuf* buffer = in_.rdbuf();
    if (!buffer)
        return std::nullopt;
    for (;;) {
        const auto c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (!any)
                return std::nullopt;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        // One byte over the limit is kept for now: it may be the '\r' of a CRLF line end.
        if (line.text.size() <= limit_)
            line.text.push_back(static_cast<char>(c));
        else
            line.tooLong = true;
    }
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    if (line.text.size() > limit_)
        line.tooLong = true;
    if (line.tooLong)
        line.text.clear();
    line.number = ++number_;
    return line;
}

} // namespace sim
