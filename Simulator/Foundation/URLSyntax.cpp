#include "URLSyntax.h"

#include "Printable.h"

#include <uriparser/Uri.h>

#include <cstdio>
#include <string>

namespace sim {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A scheme is a letter, then letters, digits, "+", "-" or ".", then ":".
bool startsWithScheme(std::string_view text)
{
    if (text.empty() || !isLetter(text[0]))
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':')
            return true;
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

std::string escaped(unsigned char c)
{
    char text[4];
    std::snprintf(text, sizeof text, "%%%02X", c);
    return text;
}

// A byte that no part of a URL holds as it is (RFC 3986 has no place for it),
// named for a message; nothing for any other byte.
std::optional<std::string> unwritable(unsigned char c)
{
    if (c == ' ')
        return "a space";
    if (c < 0x20 || c == 0x7f)
        return "the control character " + printable(std::string(1, static_cast<char>(c)));
    if (c >= 0x80)
        return printable(std::string(1, static_cast<char>(c))) + ", a byte outside ASCII,";
    if (std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
        return "the character " + quote(std::string(1, static_cast<char>(c)));
    return std::nullopt;
}

} // namespace

std::optional<std::string> urlSyntaxFault(std::string_view text)
{
    // Bytes first: they are what a hand-written URL most often gets wrong, and
    // they can be named exactly.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::string at = " at byte " + std::to_string(i + 1);
        if (c == '%') {
            if (i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
                i += 2;
                continue;
            }
            return "has " + quote(text.substr(i, 3)) + at
                + ", which is not a percent escape: \"%\" must come before two hexadecimal digits";
        }
        if (const auto name = unwritable(c))
            return "has " + *name + at + "; a URL holds it only percent-encoded, as " + escaped(c);
    }
    if (!startsWithScheme(text))
        return std::nullopt;

    // Then the grammar: the parser tells where it stopped.
    const std::string terminated(text);
    UriUriA uri;
    const char* errorPos = nullptr;
    if (uriParseSingleUriA(&uri, terminated.c_str(), &errorPos) == URI_SUCCESS) {
        uriFreeUriMembersA(&uri);
        return std::nullopt;
    }
    const auto stop = errorPos ? static_cast<std::size_t>(errorPos - terminated.c_str()) : terminated.size();
    if (stop >= terminated.size())
        return "ends before it is complete";
    return "has " + quote(terminated.substr(stop, 1)) + " at byte " + std::to_string(stop + 1)
        + ", where a URL cannot have it";
}

} // namespace sim
