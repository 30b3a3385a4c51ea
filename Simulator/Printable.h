#pragma once
// How text from outside (a script line, a bundle file) appears inside a
// message: whatever bytes it holds, the message stays one line of plain text
// that no terminal reads as a control sequence and no reader takes for a
// second message.

#include <string>
#include <string_view>

namespace sim {

// In double quotes, escaped as a JSON string with only ASCII: a control
// character shows as \n or \u001b, a byte that is not UTF-8 as \ufffd.
std::string quote(std::string_view text);

// As it stands, but for control characters and bytes outside ASCII, which show
// as \xNN.
std::string printable(std::string_view text);

} // namespace sim
