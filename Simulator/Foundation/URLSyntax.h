#pragma once
// Why NSURL::URLWithString refuses a text, in words for a message: what was
// found where, and what a URL has in its place.

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// What breaks the URL syntax of a text that starts with a scheme, as the end of
// a sentence whose subject is the text: has a space at byte 13; a URL holds it
// only percent-encoded, as %20. Nothing when the text has no scheme (it may be
// a relative reference, which is no fault of syntax) or is a URL.
std::optional<std::string> urlSyntaxFault(std::string_view text);

} // namespace sim
