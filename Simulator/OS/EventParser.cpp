/*
 * Parses one script line as strict JSON and turns it into an Event, or into a ParseError whose
 * message names the field at fault and what was expected. parseEvent first refuses lines nested
 * deeper than maxNestingDepth by scanning brackets, then parses, then hands the object to
 * fromObject, which picks a builder by the "event" name. Each builder wraps the object in Fields,
 * which rejects unknown keys up front, and reads values through stringField, absoluteURL and the
 * other small readers. These readers throw Invalid, and parseEvent is the one place that catches
 * it and turns it into the message.
 */
#include "EventParser.h"

#include "Describe.h"
#include "Foundation/URLSyntax.h"
#include "Printable.h"
#include "StrictJson.h"
#include "platform/UISceneSession.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>

namespace sim {

namespace {

using Json = nlohmann::json;

// Thrown on the first bad value; because only parseEvent catches it, a builder never returns a
// half-filled event.
struct Invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Names a value's kind the way an error message reads it, so signed, unsigned and floating numbers
// all show as "a number".
const char* typeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}

// Finds the deepest bracket nesting in the raw text without parsing it, and skips brackets inside
// strings; for {"a":[{}]} it returns 3.
int nestingDepth(std::string_view line)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : line) {
        if (inString) {
            // A backslash escapes the next character, so \" inside a string does not end it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

class Fields {
public:
    // Checks every key of the object against the allowed names, ignoring "event", and throws on
    // the first key not listed. The message joins the allowed names with commas, or says "no other
    // field" when the list is empty, as it is for terminate.
    Fields(const Json& object, std::string event, std::initializer_list<const char*> allowed)
        : object_(object)
        , event_(std::move(event))
    {
        std::string expected;
        for (const char* name : allowed)
            expected += std::string(expected.empty() ? "" : ", ") + name;
        for (const auto& [key, value] : object.items()) {
            if (key == "event")
                continue;
            bool known = false;
            for (const char* name : allowed)
                known = known || key == name;
            if (!known) {
                throw Invalid("unknown field " + quote(key) + " for event " + quote(event_) + "; expected "
                    + (expected.empty() ? std::string("no other field") : expected));
            }
        }
    }

    // Returns a pointer into the parsed object, or null when the key is absent.
    const Json* find(const char* name) const
    {
        const auto found = object_.find(name);
        return found == object_.end() ? nullptr : &*found;
    }

    // Like find, but a missing field throws with the event's name and a short description of what
    // the field holds.
    const Json& require(const char* name, const char* what) const
    {
        const Json* value = find(name);
        if (!value)
            throw Invalid("event " + quote(event_) + " needs the field " + quote(name) + " (" + what + ")");
        return *value;
    }

private:
    // A reference, so a Fields must not outlive the JSON it reads; here each one lives within a
    // single call of fromObject.
    const Json& object_;
    std::string event_;
};

// Returns a copy of the text. It throws when the value is not a string or, with nonEmpty, when the
// string is empty; where names the field in the message.
std::string stringField(const Json& value, const std::string& where, bool nonEmpty = false)
{
    if (!value.is_string())
        throw Invalid(where + " must be a string, found " + typeName(value));
    const auto& text = value.get_ref<const std::string&>();
    if (nonEmpty && text.empty())
        throw Invalid(where + " must not be empty");
    return text;
}

std::string sceneField(const Fields& fields)
{
    return stringField(fields.require("scene", "the scene's identifier, a string"), "\"scene\"", true);
}

// Accepts only text that NSURL::URLWithString accepts. On a refusal urlSyntaxFault is asked for a
// specific reason; when it has none, the message says the text has no scheme.
std::shared_ptr<NSURL> absoluteURL(const Json& value, const std::string& where)
{
    const std::string text = stringField(value, where);
    auto url = NSURL::URLWithString(text);
    if (url)
        return url;
    if (const auto fault = urlSyntaxFault(text))
        throw Invalid(where + " is not a URL: " + quote(text) + " " + *fault);
    throw Invalid(where + " must be an absolute URL, found " + quote(text) + ", which has no scheme");
}

// An entry is either a bare string, which gives only the url, or an object whose keys may come in
// any order. The url is required, and the other fields keep their defaults when left out.
OpenedURL openedURL(const Json& value, const std::string& where)
{
    OpenedURL opened;
    if (value.is_string()) {
        opened.url = absoluteURL(value, where);
        return opened;
    }
    if (!value.is_object())
        throw Invalid(where + " must be a URL string or an object with \"url\", found " + typeName(value));
    // Each error names the field's path, such as urls[2].annotation.
    for (const auto& [key, item] : value.items()) {
        const std::string field = where + "." + key;
        if (key == "url")
            opened.url = absoluteURL(item, field);
        else if (key == "sourceApplication")
            opened.sourceApplication = stringField(item, field);
        else if (key == "annotation")
            opened.annotation = stringField(item, field);
        else if (key == "openInPlace") {
            if (!item.is_boolean())
                throw Invalid(field + " must be true or false, found " + typeName(item));
            opened.openInPlace = item.get<bool>();
        } else {
            throw Invalid("unknown field " + quote(key) + " in " + where
                + "; expected url, sourceApplication, annotation, openInPlace");
        }
    }
    // Checked after the loop, because "url" may come after the other keys.
    if (!opened.url)
        throw Invalid(where + " needs the field \"url\" (an absolute URL)");
    return opened;
}

// An empty list is accepted and gives no URLs; each entry is labelled with its index, so an error
// reads urls[0], urls[1] and so on.
std::vector<OpenedURL> urlList(const Json& value)
{
    if (!value.is_array())
        throw Invalid(std::string("\"urls\" must be a list of URLs, found ") + typeName(value));
    std::vector<OpenedURL> urls;
    urls.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        urls.push_back(openedURL(value[i], "urls[" + std::to_string(i) + "]"));
    return urls;
}

// type must be a non-empty string; webpageURL is optional and stays null when absent.
Activity activity(const Json& value, const std::string& where)
{
    if (!value.is_object())
        throw Invalid(where + " must be an object with \"type\", found " + typeName(value));
    Activity parsed;
    bool typed = false;
    for (const auto& [key, item] : value.items()) {
        const std::string field = where + "." + key;
        if (key == "type") {
            parsed.type = stringField(item, field, true);
            typed = true;
        } else if (key == "webpageURL") {
            parsed.webpageURL = absoluteURL(item, field);
        } else {
            throw Invalid("unknown field " + quote(key) + " in " + where + "; expected type, webpageURL");
        }
    }
    if (!typed)
        throw Invalid(where + " needs the field \"type\" (the activity type, a string)");
    return parsed;
}

// Only scene is required, and kind, role, urls and activities are read when present. So
// {"event":"connect","scene":"a"} gives an event with no kind, no role and empty lists.
Event connect(const Fields& fields)
{
    ConnectEvent event;
    event.scene = sceneField(fields);
    if (const Json* kind = fields.find("kind")) {
        const std::string text = stringField(*kind, "\"kind\"");
        // Any other kind is refused rather than defaulted to a window.
        if (text != "window" && text != "other")
            throw Invalid("\"kind\" must be \"window\" or \"other\", found " + quote(text));
        event.windowScene = text == "window";
    }
    if (const Json* role = fields.find("role"))
        event.role = stringField(*role, "\"role\"", true);
    if (const Json* urls = fields.find("urls"))
        event.urls = urlList(*urls);
    if (const Json* activities = fields.find("activities")) {
        if (!activities->is_array())
            throw Invalid(std::string("\"activities\" must be a list, found ") + typeName(*activities));
        for (std::size_t i = 0; i < activities->size(); ++i)
            event.activities.push_back(activity((*activities)[i], "activities[" + std::to_string(i) + "]"));
    }
    return event;
}

// A token whose hex fromHex cannot decode is refused, and the message shows the text as written.
Event registered(const Fields& fields)
{
    const std::string hex = stringField(fields.require("token", "the device token in hex"), "\"token\"");
    auto bytes = fromHex(hex);
    if (!bytes)
        throw Invalid("\"token\" must be hexadecimal digits in pairs, found " + quote(hex));
    return RegisteredEvent {std::move(*bytes)};
}

// A code is a 64-bit whole number, written in digits. The JSON library holds
// any other number (1.0, 1e3, -9223372036854775809) as a double; the text it
// was written as tells what is wrong with it.
std::int64_t errorCode(const Json& code, const std::optional<std::string>& written)
{
    const std::string range
        = "; a code is a 64-bit whole number, from " + std::to_string(INT64_MIN) + " to " + std::to_string(INT64_MAX);
    // An unsigned value above INT64_MAX, such as 9223372036854775808, fits 64 unsigned bits but
    // not the signed code.
    if (code.is_number_unsigned() && code.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        throw Invalid("error.code is out of range: found " + code.dump() + range);
    // is_number_integer is also true for unsigned values, so an unsigned value that passed the
    // check above returns here.
    if (code.is_number_integer())
        return code.get<std::int64_t>();
    // Without the written text a double cannot be explained, so it gets the generic message;
    // strings, booleans and null end up here too.
    if (!code.is_number_float() || !written)
        throw Invalid(std::string("error.code must be a whole number, found ") + typeName(code));
    // The checks run in order, so 1.5e3 is reported for its fraction part and 1e3 for its
    // exponent.
    if (written->find('.') != std::string::npos)
        throw Invalid(
            "error.code must be a whole number, found " + *written + ", which is written with a fraction part");
    if (written->find_first_of("eE") != std::string::npos)
        throw Invalid("error.code must be a whole number, found " + *written + ", which is written with an exponent");
    // Digits alone: too many for 64 bits.
    throw Invalid("error.code is out of range: found " + *written + range);
}

// Unknown keys inside "error" are refused before missing ones, and then the three fields are read.
// domain must not be empty, while description may be.
Event registrationFailed(const Fields& fields, const StrictJson& numbers)
{
    const Json& error = fields.require("error", "an object with domain, code and description");
    if (!error.is_object())
        throw Invalid(
            std::string("\"error\" must be an object with domain, code and description, found ") + typeName(error));
    for (const auto& [key, item] : error.items()) {
        if (key != "domain" && key != "code" && key != "description")
            throw Invalid("unknown field " + quote(key) + " in \"error\"; expected domain, code, description");
    }
    RegistrationFailedEvent event;
    for (const char* key : {"domain", "code", "description"}) {
        if (!error.contains(key))
            throw Invalid(std::string("\"error\" needs the field \"") + key + "\"");
    }
    event.domain = stringField(error["domain"], "error.domain", true);
    event.description = stringField(error["description"], "error.description");
    // The pointer is fixed because error is always the top-level "error" field of the line.
    event.code = errorCode(error["code"], numbers.numberText(Json::json_pointer("/error/code")));
    return event;
}

// The "event" name picks the builder. Each builder first builds Fields with that event's allowed
// keys, so an unknown key is reported before a missing or bad one.
Event fromObject(const StrictJson& parsed)
{
    const Json& object = parsed.value();
    const auto found = object.find("event");
    if (found == object.end())
        throw Invalid("missing the field \"event\" (connect, open, continue, registered, registrationFailed, "
                      "signIn, disconnect, destroy or terminate)");
    const std::string name = stringField(*found, "\"event\"");
    if (name == "connect")
        return connect(Fields(object, name, {"scene", "kind", "role", "urls", "activities"}));
    if (name == "open") {
        const Fields fields(object, name, {"scene", "urls"});
        OpenEvent event;
        event.scene = sceneField(fields);
        event.urls = urlList(fields.require("urls", "a list of URLs"));
        return event;
    }
    if (name == "continue") {
        const Fields fields(object, name, {"scene", "activity"});
        ContinueEvent event;
        event.scene = sceneField(fields);
        event.activity = activity(fields.require("activity", "an object with type and webpageURL"), "activity");
        return event;
    }
    if (name == "registered")
        return registered(Fields(object, name, {"token"}));
    if (name == "registrationFailed")
        return registrationFailed(Fields(object, name, {"error"}), parsed);
    if (name == "signIn") {
        const Fields fields(object, name, {"state"});
        SignInEvent event;
        if (const Json* state = fields.find("state"))
            event.state = stringField(*state, "\"state\"", true);
        return event;
    }
    if (name == "disconnect")
        return DisconnectEvent {sceneField(Fields(object, name, {"scene"}))};
    if (name == "destroy")
        return DestroyEvent {sceneField(Fields(object, name, {"scene"}))};
    if (name == "terminate") {
        // Fields is built here only to refuse any field besides "event".
        const Fields fields(object, name, {});
        return TerminateEvent {};
    }
    throw Invalid("unknown event " + quote(name)
        + "; expected connect, open, continue, registered, registrationFailed, signIn, disconnect, "
          "destroy or terminate");
}

} // namespace

// The depth check runs on the raw text, so a deeply nested line is refused before StrictJson ever
// parses it. Errors come back as a ParseError in three ways: a refusal from StrictJson, a top
// level that is not an object, or an Invalid thrown while the event is built.
std::variant<Event, ParseError> parseEvent(std::string_view line)
{
    if (nestingDepth(line) > maxNestingDepth)
        return ParseError {"nested deeper than " + std::to_string(maxNestingDepth) + " levels, which no event needs"};
    auto parsed = StrictJson::parse(line);
    if (const auto* refusal = std::get_if<StrictJson::Refusal>(&parsed))
        return ParseError {refusal->message};
    const auto& json = std::get<StrictJson>(parsed);
    // A line holding an array or a number stops here, before fromObject reads it as an object.
    if (!json.value().is_object())
        return ParseError {
            std::string("expected a JSON object with an \"event\" field, found ") + typeName(json.value())};
    try {
        return fromObject(json);
    } catch (const Invalid& invalid) {
        return ParseError {invalid.what()};
    }
}

} // namespace sim
