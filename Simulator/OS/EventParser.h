#pragma once
// Turns one line of an event script into an event, or into a message that
// says what is wrong and what was expected.

#include "Event.h"

#include <string>
#include <string_view>
#include <variant>

namespace sim {

struct ParseError {
    std::string message;
};

// Deeper nesting than any event needs is refused before parsing.
constexpr int maxNestingDepth = 16;

std::variant<Event, ParseError> parseEvent(std::string_view line);

} // namespace sim
