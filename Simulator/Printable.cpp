/*
 * Renders outside text for messages. quote uses the JSON library's ASCII-only dump with invalid
 * bytes replaced, and printable escapes each byte outside 0x20..0x7e.
 */
#include "Printable.h"

#include <nlohmann/json.hpp>

namespace sim {

std::string quote(std::string_view text)
{
    return nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string printable(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown.push_back(static_cast<char>(c));
        } else {
            shown += "\\x";
            // Byte 0x1b gives high half 1 and low half b, so it shows as \x1b.
            shown.push_back(digits[c >> 4]);
            shown.push_back(digits[c & 0x0f]);
        }
    }
    return shown;
}

} // namespace sim
