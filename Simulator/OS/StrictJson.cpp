#include "StrictJson.h"

#include "Printable.h"

#include <vector>

namespace sim {

namespace {

using Json = nlohmann::json;

// The parser's own words, not its exception tag.
std::string parserWords(const std::exception& error)
{
    std::string what = error.what();
    if (const auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
        what.erase(0, tag + 2);
    return what;
}

// Builds the value as the library's own reader would, but stops at the first
// field name that an object repeats.
class Builder : public nlohmann::json_sax<Json> {
public:
    Json value;
    std::map<std::string, std::string> numberTexts;
    std::optional<std::string> refusal;

    bool null() override { return add(nullptr); }
    bool boolean(bool flag) override { return add(flag); }
    bool number_integer(number_integer_t number) override { return add(number); }
    bool number_unsigned(number_unsigned_t number) override { return add(number); }
    bool number_float(number_float_t number, const string_t& text) override
    {
        numberTexts.emplace(placeOfNext().pointer.to_string(), text);
        return add(number);
    }
    bool string(string_t& text) override { return add(std::move(text)); }
    // Only binary formats have these; JSON text has none.
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override
    {
        Frame& frame = open_.back();
        if (frame.container->contains(name)) {
            frame.key = std::move(name);
            const Place place = placeOfNext();
            refusal = "the field " + place.shown + " appears more than once; each field may appear only once";
            return false;
        }
        frame.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception& error) override
    {
        // Well-formed, but a number beyond any double (1e400).
        if (dynamic_cast<const Json::out_of_range*>(&error))
            refusal = "a number is out of range: " + printable(parserWords(error));
        else
            refusal = "not valid JSON: " + printable(parserWords(error));
        return false;
    }

private:
    struct Frame {
        Json* container;
        // In an object, the name of the field whose value comes next.
        std::string key;
    };

    // Where a value is: as a JSON pointer, and as messages name a field
    // ("scene" at the top, urls[0].url below it).
    struct Place {
        Json::json_pointer pointer;
        std::string shown;
    };

    // The place of the value that comes next: in each open container, the
    // member being read, which in an array is its last element, but in the
    // innermost array the one about to be added.
    Place placeOfNext() const
    {
        Place place;
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Frame& frame = open_[i];
            if (frame.container->is_object()) {
                place.pointer /= frame.key;
                path += (path.empty() ? "" : ".") + frame.key;
            } else {
                const std::size_t index = frame.container->size() - (i + 1 < open_.size() ? 1 : 0);
                place.pointer /= index;
                path += "[" + std::to_string(index) + "]";
            }
        }
        place.shown = open_.size() == 1 && open_[0].container->is_object() ? quote(open_[0].key) : printable(path);
        return place;
    }

    // Puts a value into the open container, or makes it the whole value.
    template <class Value> Json* put(Value&& item)
    {
        if (open_.empty()) {
            value = Json(std::forward<Value>(item));
            return &value;
        }
        Frame& frame = open_.back();
        if (frame.container->is_array()) {
            auto& elements = frame.container->get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<Value>(item));
            return &elements.back();
        }
        auto& fields = frame.container->get_ref<Json::object_t&>();
        // The name stays: while this value is open, it names where the reader is.
        return &fields.emplace(frame.key, std::forward<Value>(item)).first->second;
    }

    template <class Value> bool add(Value&& item)
    {
        put(std::forward<Value>(item));
        return true;
    }

    // The container stays where it is while it is open: only the innermost
    // open container grows.
    bool open(Json&& container)
    {
        open_.push_back({put(std::move(container)), {}});
        return true;
    }

    bool close()
    {
        open_.pop_back();
        return true;
    }

    std::vector<Frame> open_;
};

} // namespace

std::variant<StrictJson, StrictJson::Refusal> StrictJson::parse(std::string_view text)
{
    // The library reads a NUL as the end of its input. JSON text never holds
    // one (a string writes it as \u0000), so none can hide what follows.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return Refusal {"not valid JSON: a NUL byte at byte " + std::to_string(nul + 1)
            + ", which JSON writes only as \\u0000 inside a string"};
    }
    Builder builder;
    if (!Json::sax_parse(text, &builder))
        return Refusal {builder.refusal.value_or("not valid JSON")};
    StrictJson parsed;
    parsed.value_ = std::move(builder.value);
    parsed.numberTexts_ = std::move(builder.numberTexts);
    return parsed;
}

std::optional<std::string> StrictJson::numberText(const nlohmann::json::json_pointer& place) const
{
    const auto found = numberTexts_.find(place.to_string());
    if (found == numberTexts_.end())
        return std::nullopt;
    return found->second;
}

} // namespace sim
