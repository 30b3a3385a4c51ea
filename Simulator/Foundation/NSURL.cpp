/*
 * Parses absolute URLs into scheme, host, port, authority, path and query, and decodes query
 * items. uriparser checks the text and supplies the scheme, host and port. The rest is split by
 * hand from the original text, and the fragment is dropped.
 */
#include "platform/NSURL.h"

#include <uriparser/Uri.h>

#include <algorithm>

namespace {

std::string rangeText(const UriTextRangeA& range)
{
    // A component the parser did not find has null ends and reads as empty.
    if (!range.first || !range.afterLast)
        return {};
    return std::string(range.first, range.afterLast);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 lower-cases A to F, so hex digits are read in either case.
    c = static_cast<char>(c | 0x20);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is kept as written, and "+" becomes a space, so
        // "%41+%4" decodes to "A %4".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high << 4 | low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i] == '+' ? ' ' : text[i]);
    }
    return decoded;
}

} // namespace

std::shared_ptr<NSURL> NSURL::URLWithString(const std::string& text)
{
    // uriparser reads up to a NUL, which would hide what follows it.
    if (text.empty() || text.find('\0') != std::string::npos)
        return nullptr;
    UriUriA uri;
    const char* errorPos = nullptr;
    if (uriParseSingleUriA(&uri, text.c_str(), &errorPos) != URI_SUCCESS)
        return nullptr;
    auto url = std::make_shared<NSURL>();
    url->scheme_ = rangeText(uri.scheme);
    url->host_ = rangeText(uri.hostText);
    url->port_ = rangeText(uri.portText);
    // Host and port are copied out before the parser's members are freed. A text with no scheme is
    // a relative reference and is refused.
    const bool absolute = !url->scheme_.empty();
    uriFreeUriMembersA(&uri);
    if (!absolute)
        return nullptr;

    url->text_ = text;
    // Split the rest by hand: scheme ":" ["//" authority] path ["?" query] ["#" fragment].
    std::string_view rest(text);
    rest.remove_prefix(url->scheme_.size() + 1);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        url->query_ = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        url->authority_ = std::string(rest.substr(0, slash));
        // With no slash after the authority, the path is empty.
        rest = slash == std::string_view::npos ? std::string_view {} : rest.substr(slash);
    }
    url->path_ = std::string(rest);
    return url;
}

std::optional<std::string> NSURL::queryValue(const std::string& name) const
{
    for (auto& [key, value] : queryItems()) {
        if (key == name)
            return std::move(value);
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> NSURL::queryItems() const
{
    std::vector<std::pair<std::string, std::string>> items;
    if (!query_)
        return items;
    std::string_view query(*query_);
    while (true) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Empty pairs, as in "a=1&&b", are skipped, and "b" alone gives an empty value.
        if (!pair.empty()) {
            const auto equals = pair.find('=');
            items.emplace_back(percentDecoded(pair.substr(0, equals)),
                equals == std::string_view::npos ? std::string {} : percentDecoded(pair.substr(equals + 1)));
        }
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return items;
}

std::string NSURL::withoutQuery() const
{
    // The fragment goes too, because the text is cut at whichever of "?" or "#" comes first.
    const auto end = text_.find_first_of("?#");
    return end == std::string::npos ? text_ : text_.substr(0, end);
}
