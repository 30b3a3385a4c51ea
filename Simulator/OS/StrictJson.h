#pragma once
// Reads one JSON text more strictly than the JSON library does by itself, so
// that a script line cannot say one thing and do another:
// - the text is one value and nothing else: the library takes a NUL byte for
//   the end of its input, which would hide whatever follows it;
// - no object names a field twice: the library keeps the last one, so a reader
//   of the line could believe the first.
// It also keeps, as written, each number that is not a plain integer (1.0,
// 1e3, -9223372036854775809), so that a message can show what was found.

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sim {

class StrictJson {
public:
    struct Refusal {
        std::string message;
    };

    static std::variant<StrictJson, Refusal> parse(std::string_view text);

    const nlohmann::json& value() const { return value_; }

    // The number at this place as written, when the library holds it as a
    // floating-point number; nothing for any other value.
    std::optional<std::string> numberText(const nlohmann::json::json_pointer& place) const;

private:
    nlohmann::json value_;
    std::map<std::string, std::string> numberTexts_;
};

} // namespace sim
