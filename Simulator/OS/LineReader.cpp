#include "LineReader.h"

#include <algorithm>
#include <string_view>

namespace sim {

std::optional<LineReader::Line> LineReader::next()
{
    if (stopped_)
        return std::nullopt;
    Line line;
    bool any = false;
    for (;;) {
        if (next_ == pending_.size() && !refill())
            break;
        any = true;
        const std::string_view rest = std::string_view(pending_).substr(next_);
        const auto newline = rest.find('\n');
        keep(line, rest.substr(0, newline));
        if (newline == std::string_view::npos) {
            next_ = pending_.size();
            continue;
        }
        next_ += newline + 1;
        break;
    }
    // A script ended early ends before the line it was in the middle of.
    if (!any || stopped_)
        return std::nullopt;
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    if (line.text.size() > limit_)
        line.tooLong = true;
    if (line.tooLong)
        line.text.clear();
    line.number = ++number_;
    return line;
}

void LineReader::keep(Line& line, std::string_view bytes) const
{
    // One byte over the limit is kept for now: it may be the '\r' of a CRLF line end.
    const std::size_t room = limit_ + 1 - std::min(line.text.size(), limit_ + 1);
    line.text.append(bytes.substr(0, room));
    if (bytes.size() > room)
        line.tooLong = true;
}

bool LineReader::refill()
{
    pending_.clear();
    next_ = 0;
    std::streambuf* buffer = in_.rdbuf();
    // Once the stream has ended it is not asked again: a terminal would wait for more.
    if (!buffer || ended_)
        return false;
    // What the stream holds already is taken in one go. Past that, the
    // stream is asked for more, one byte at least, which for a pipe or a
    // terminal means waiting for the writer.
    const std::streamsize held = buffer->in_avail();
    if (held > 0) {
        pending_.resize(static_cast<std::size_t>(std::min<std::streamsize>(held, readAhead)));
        const std::streamsize got = buffer->sgetn(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        pending_.resize(static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
        if (!pending_.empty())
            return true;
    }
    if (beforeWaiting_ && !beforeWaiting_()) {
        stopped_ = true;
        return false;
    }
    const auto c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        ended_ = true;
        return false;
    }
    pending_.push_back(static_cast<char>(c));
    return true;
}

} // namespace sim
