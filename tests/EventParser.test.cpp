// The event parser: every event of a script line with its fields, the
// defaults of what a line leaves out, and messages that say which field is
// wrong and what was expected.

#include "OS/EventParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using sim::Event;
using sim::ParseError;

// Turns a line the parser must accept into its Event. A refusal is recorded as a test failure with
// the parser's message, and a TerminateEvent is returned so the caller's check still runs and
// fails on the event's kind instead of stopping.
Event parsed(const std::string& line)
{
    // sim::parseEvent yields a variant holding either an Event or a ParseError, and which
    // alternative is present decides whether the line was accepted.
    auto result = sim::parseEvent(line);
    if (const auto* error = std::get_if<ParseError>(&result)) {
        ADD_FAILURE() << "refused: " << error->message;
        return sim::TerminateEvent {};
    }
    // Moving out of the variant hands the parsed fields, such as URL pointers and token bytes, to
    // the caller without copying them.
    return std::get<Event>(std::move(result));
}

// The mirror of parsed: returns the refusal message, or records "accepted" as a failure and
// returns an empty string, in which every later search for expected text also fails.
std::string refusal(const std::string& line)
{
    const auto result = sim::parseEvent(line);
    if (const auto* error = std::get_if<ParseError>(&result))
        return error->message;
    ADD_FAILURE() << "accepted";
    return {};
}

// Reads an event as kind T. On a wrong kind the failure shows the variant index, and a
// default-constructed T is returned so a check lambda can still read fields without touching a
// null pointer.
template <class T> const T& as(const Event& event)
{
    // Static, so the returned reference stays valid after the call; T must be
    // default-constructible.
    static const T none {};
    const auto* found = std::get_if<T>(&event);
    // The index is the position of the held alternative in the Event variant, which tells which
    // kind the parser actually produced.
    EXPECT_NE(found, nullptr) << "the event has another kind (index " << event.index() << ")";
    return found ? *found : none;
}

// A missing URL prints as "<nothing>", so comparing it fails with readable text instead of
// dereferencing null.
std::string urlText(const std::shared_ptr<NSURL>& url)
{
    return url ? url->absoluteString() : "<nothing>";
}

// One line the parser must accept, paired with the check that inspects the event it yields.
struct Accepted {
    const char* line;
    std::function<void(const Event&)> check;
};

TEST(EventParserAccepts, EveryEventWithItsFields)
{
    // The first case is the smallest connect, and its check fixes the defaults for everything left
    // out: no kind, no role, no URLs and no activities.
    const Accepted cases[] = {
        {R"({"event":"connect","scene":"A"})",
            [](const Event& e) {
                const auto& c = as<sim::ConnectEvent>(e);
                EXPECT_EQ(c.scene, "A");
                // windowScene is optional and stays empty when "kind" is absent; "window" gives
                // true and "other" gives false, as the next two cases show.
                EXPECT_FALSE(c.windowScene.has_value());
                EXPECT_FALSE(c.role.has_value());
                EXPECT_TRUE(c.urls.empty());
                EXPECT_TRUE(c.activities.empty());
            }},
        {R"({"event":"connect","scene":"A","kind":"window","role":"R","urls":["myapp://one",)"
         R"({"url":"https://example.com/two","sourceApplication":"com.example.mail","annotation":"note",)"
         R"("openInPlace":true}],"activities":[{"type":"NSUserActivityTypeBrowsingWeb",)"
         R"("webpageURL":"https://example.com/page"},{"type":"com.example.custom"}]})",
            [](const Event& e) {
                const auto& c = as<sim::ConnectEvent>(e);
                EXPECT_EQ(c.scene, "A");
                EXPECT_EQ(c.windowScene, true);
                EXPECT_EQ(c.role, "R");
                ASSERT_EQ(c.urls.size(), 2u);
                // A URL may be a bare string or an object; the bare form gets no source
                // application, no annotation and openInPlace false.
                EXPECT_EQ(urlText(c.urls[0].url), "myapp://one");
                EXPECT_FALSE(c.urls[0].sourceApplication.has_value());
                EXPECT_FALSE(c.urls[0].annotation.has_value());
                EXPECT_FALSE(c.urls[0].openInPlace);
                EXPECT_EQ(urlText(c.urls[1].url), "https://example.com/two");
                EXPECT_EQ(c.urls[1].sourceApplication, "com.example.mail");
                EXPECT_EQ(c.urls[1].annotation, "note");
                // openInPlace is true only where the object form sets it.
                EXPECT_TRUE(c.urls[1].openInPlace);
                ASSERT_EQ(c.activities.size(), 2u);
                EXPECT_EQ(c.activities[0].type, "NSUserActivityTypeBrowsingWeb");
                EXPECT_EQ(urlText(c.activities[0].webpageURL), "https://example.com/page");
                EXPECT_EQ(c.activities[1].type, "com.example.custom");
                // An activity without webpageURL holds a null pointer, not an empty URL.
                EXPECT_EQ(c.activities[1].webpageURL, nullptr);
            }},
        {R"({"event":"connect","scene":"B","kind":"other","urls":[],"activities":[]})",
            [](const Event& e) {
                const auto& c = as<sim::ConnectEvent>(e);
                EXPECT_EQ(c.scene, "B");
                // "kind":"other" is stored as false, which is distinct from the empty optional of
                // a missing kind.
                EXPECT_EQ(c.windowScene, false);
            }},
        {R"({"event":"open","scene":"A","urls":[{"url":"myapp://x","openInPlace":false},"myapp://y"]})",
            [](const Event& e) {
                // Object and bare-string URLs may be mixed in one list, and they keep their order.
                const auto& o = as<sim::OpenEvent>(e);
                EXPECT_EQ(o.scene, "A");
                ASSERT_EQ(o.urls.size(), 2u);
                EXPECT_EQ(urlText(o.urls[0].url), "myapp://x");
                EXPECT_FALSE(o.urls[0].openInPlace);
                EXPECT_EQ(urlText(o.urls[1].url), "myapp://y");
            }},
        {R"({"event":"open","scene":"A","urls":[]})",
            [](const Event& e) { EXPECT_TRUE(as<sim::OpenEvent>(e).urls.empty()); }},
        {R"({"scene":"A","event":"continue","activity":{"webpageURL":"https://example.com/a","type":"T"}})",
            [](const Event& e) {
                // Field order in the object does not matter: here "scene" comes before "event".
                const auto& c = as<sim::ContinueEvent>(e);
                EXPECT_EQ(c.scene, "A");
                EXPECT_EQ(c.activity.type, "T");
                EXPECT_EQ(urlText(c.activity.webpageURL), "https://example.com/a");
            }},
        {R"({"event":"registered","token":"00ff10Ab"})",
            [](const Event& e) {
                // The token is hex text read two digits per byte in either letter case, so
                // "00ff10Ab" gives 0x00, 0xff, 0x10, 0xab.
                EXPECT_EQ(as<sim::RegisteredEvent>(e).token, (std::vector<std::uint8_t> {0x00, 0xff, 0x10, 0xab}));
            }},
        {R"({"event":"registered","token":""})",
            [](const Event& e) { EXPECT_TRUE(as<sim::RegisteredEvent>(e).token.empty()); }},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":-3,"description":"went wrong"}})",
            [](const Event& e) {
                // The error object's three fields map straight onto the event, and a negative code
                // is kept as written.
                const auto& f = as<sim::RegistrationFailedEvent>(e);
                EXPECT_EQ(f.domain, "D");
                EXPECT_EQ(f.code, -3);
                EXPECT_EQ(f.description, "went wrong");
            }},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":9223372036854775807,"description":""}})",
            [](const Event& e) {
                // The largest 64-bit code is accepted, and an empty description is allowed, unlike
                // the empty scene, role, type, domain and state refused further down.
                const auto& f = as<sim::RegistrationFailedEvent>(e);
                EXPECT_EQ(f.code, INT64_MAX);
                EXPECT_EQ(f.description, "");
            }},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":-9223372036854775808,"description":"x"}})",
            [](const Event& e) { EXPECT_EQ(as<sim::RegistrationFailedEvent>(e).code, INT64_MIN); }},
        {R"({"event":"signIn","state":"s-1"})",
            [](const Event& e) { EXPECT_EQ(as<sim::SignInEvent>(e).state, "s-1"); }},
        {R"({"event":"signIn"})", [](const Event& e) { EXPECT_FALSE(as<sim::SignInEvent>(e).state.has_value()); }},
        {R"({"event":"disconnect","scene":"A"})",
            [](const Event& e) { EXPECT_EQ(as<sim::DisconnectEvent>(e).scene, "A"); }},
        {R"({"event":"destroy","scene":"A"})", [](const Event& e) { EXPECT_EQ(as<sim::DestroyEvent>(e).scene, "A"); }},
        {R"({"event":"terminate"})", [](const Event& e) { as<sim::TerminateEvent>(e); }},
        {R"(  {"event" : "terminate"}  )", [](const Event& e) { as<sim::TerminateEvent>(e); }},
        // Brackets inside strings are text, not nesting.
        {R"({"event":"signIn","state":"[[[[[[[[[[[[[[[[[[[[{{{{{{{{{{{{{{{{{{"})",
            [](const Event& e) { EXPECT_EQ(as<sim::SignInEvent>(e).state->size(), 38u); }},
        {R"({"event":"signIn","state":"\"[[[[[[[[[[[[[[[[[[[[\\"})",
            [](const Event& e) { EXPECT_EQ(as<sim::SignInEvent>(e).state, R"("[[[[[[[[[[[[[[[[[[[[\)"); }},
    };
    // Each line is traced so that a failing check names the JSON that produced it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // If the line is refused, parsed has already failed the test and hands over a
        // TerminateEvent, so the check still runs and also reports the kind mismatch.
        c.check(parsed(c.line));
    }
}

// A line the parser must refuse, with fragments that must each appear somewhere in its message, in
// any order.
struct Refused {
    const char* line;
    std::vector<std::string> saying;
};

void expectRefusals(const std::vector<Refused>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // An accepted line yields an empty message, so every fragment below is reported missing
        // alongside the "accepted" failure.
        const auto message = refusal(c.line);
        for (const auto& part : c.saying)
            EXPECT_NE(message.find(part), std::string::npos) << "missing " << part << " in: " << message;
    }
}

// Covers text that is not a JSON object with an "event" string. The message names the JSON kind
// found, and for a missing or unknown event it lists the known ones; "Connect" shows that event
// names are case-sensitive.
TEST(EventParserRefuses, WhatIsNotAnEventObject)
{
    // A lone "{" and an object followed by a second value are both bad JSON, not events carrying
    // extra text.
    expectRefusals({
        {"", {"not valid JSON"}},
        {"{", {"not valid JSON"}},
        {R"({"event":"terminate"} {})", {"not valid JSON"}},
        {"[1]", {"expected a JSON object with an \"event\" field, found a list"}},
        {R"("connect")", {"expected a JSON object", "found a string"}},
        {"null", {"found null"}},
        {"{}", {"missing the field \"event\"", "connect", "terminate"}},
        {R"({"event":3})", {"\"event\" must be a string, found a number"}},
        {R"({"event":"explode"})", {"unknown event \"explode\"", "expected connect", "terminate"}},
        {R"({"event":"Connect","scene":"A"})", {"unknown event \"Connect\""}},
    });
}

// Fields outside an event's known set are refused, both at the top level and inside URL, activity
// and error objects, and the message lists the names expected at that place; "State" shows that
// field names are matched case-sensitively.
TEST(EventParserRefuses, FieldsThatDoNotBelong)
{
    expectRefusals({
        {R"({"event":"connect","scene":"A","colour":1})",
            {"unknown field \"colour\" for event \"connect\"", "expected scene, kind, role, urls, activities"}},
        {R"({"event":"open","scene":"A","urls":[],"activities":[]})",
            {"unknown field \"activities\" for event \"open\"", "expected scene, urls"}},
        {R"({"event":"terminate","scene":"A"})",
            {"unknown field \"scene\" for event \"terminate\"", "expected no other field"}},
        {R"({"event":"signIn","State":"s"})", {"unknown field \"State\" for event \"signIn\"", "expected state"}},
        {R"({"event":"connect","scene":"A","urls":[{"url":"myapp://x","extra":1}]})",
            {"unknown field \"extra\" in urls[0]", "expected url, sourceApplication, annotation, openInPlace"}},
        {R"({"event":"continue","scene":"A","activity":{"type":"T","url":"https://e.com"}})",
            {"unknown field \"url\" in ", "activity", "expected type, webpageURL"}},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":1,"description":"x","reason":"y"}})",
            {"unknown field \"reason\" in \"error\"", "expected domain, code, description"}},
    });
}

// Each required field is named together with the event or object that needs it and a hint of its
// form, such as "a list of URLs" or "hex".
TEST(EventParserRefuses, MissingFields)
{
    expectRefusals({
        {R"({"event":"connect"})", {"event \"connect\" needs the field \"scene\"", "a string"}},
        {R"({"event":"open","urls":[]})", {"event \"open\" needs the field \"scene\""}},
        {R"({"event":"open","scene":"A"})", {"event \"open\" needs the field \"urls\"", "a list of URLs"}},
        {R"({"event":"continue","scene":"A"})", {"event \"continue\" needs the field \"activity\"", "type"}},
        {R"({"event":"disconnect"})", {"event \"disconnect\" needs the field \"scene\""}},
        {R"({"event":"destroy"})", {"event \"destroy\" needs the field \"scene\""}},
        {R"({"event":"registered"})", {"event \"registered\" needs the field \"token\"", "hex"}},
        {R"({"event":"registrationFailed"})",
            {"event \"registrationFailed\" needs the field \"error\"", "domain, code and description"}},
        {R"({"event":"registrationFailed","error":{"code":1,"description":"x"}})",
            {"\"error\" needs the field \"domain\""}},
        {R"({"event":"registrationFailed","error":{"domain":"D","description":"x"}})",
            {"\"error\" needs the field \"code\""}},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":1}})",
            {"\"error\" needs the field \"description\""}},
        {R"({"event":"open","scene":"A","urls":[{"sourceApplication":"x"}]})",
            {"urls[0] needs the field \"url\"", "absolute URL"}},
        {R"({"event":"connect","scene":"A","activities":[{"webpageURL":"https://e.com"}]})",
            {"activities[0] needs the field \"type\""}},
    });
}

// A field present with the wrong JSON kind, or with a value outside its set, is named with what
// was expected and what was found.
TEST(EventParserRefuses, FieldsOfTheWrongKind)
{
    // Paths show where the fault sits: top-level fields appear quoted, and nested ones as urls[1]
    // or error.domain, so an index points into its list.
    expectRefusals({
        {R"({"event":"connect","scene":1})", {"\"scene\" must be a string, found a number"}},
        {R"({"event":"connect","scene":""})", {"\"scene\" must not be empty"}},
        {R"({"event":"connect","scene":"A","kind":"door"})",
            {"\"kind\" must be \"window\" or \"other\", found \"door\""}},
        {R"({"event":"connect","scene":"A","kind":true})", {"\"kind\" must be a string, found a boolean"}},
        {R"({"event":"connect","scene":"A","role":""})", {"\"role\" must not be empty"}},
        {R"({"event":"connect","scene":"A","urls":"myapp://x"})", {"\"urls\" must be a list of URLs, found a string"}},
        {R"({"event":"open","scene":"A","urls":["myapp://x",5]})",
            {"urls[1] must be a URL string or an object with \"url\", found a number"}},
        {R"({"event":"open","scene":"A","urls":["relative/path"]})",
            {"urls[0] must be an absolute URL, found \"relative/path\""}},
        {R"({"event":"open","scene":"A","urls":["myapp://a\u0000b"]})",
            {"urls[0] is not a URL: \"myapp://a\\u0000b\" has the control character \\x00 at byte 10"}},
        {R"({"event":"open","scene":"A","urls":[{"url":null}]})", {"urls[0].url must be a string, found null"}},
        {R"({"event":"open","scene":"A","urls":[{"url":"myapp://x","openInPlace":"yes"}]})",
            {"urls[0].openInPlace must be true or false, found a string"}},
        {R"({"event":"open","scene":"A","urls":[{"url":"myapp://x","sourceApplication":1}]})",
            {"urls[0].sourceApplication must be a string, found a number"}},
        {R"({"event":"open","scene":"A","urls":[{"url":"myapp://x","annotation":{}}]})",
            {"urls[0].annotation must be a string, found an object"}},
        {R"({"event":"connect","scene":"A","activities":{}})", {"\"activities\" must be a list, found an object"}},
        {R"({"event":"connect","scene":"A","activities":["T"]})",
            {"activities[0] must be an object with \"type\", found a string"}},
        {R"({"event":"connect","scene":"A","activities":[{"type":""}]})", {"activities[0].type must not be empty"}},
        {R"({"event":"connect","scene":"A","activities":[{"type":"T","webpageURL":"page"}]})",
            {"activities[0].webpageURL must be an absolute URL, found \"page\""}},
        {R"({"event":"continue","scene":"A","activity":[]})",
            {"activity", "must be an object with \"type\", found a list"}},
        {R"({"event":"registered","token":"abc"})", {"\"token\" must be hexadecimal digits in pairs, found \"abc\""}},
        {R"({"event":"registered","token":"zz"})", {"\"token\" must be hexadecimal digits in pairs, found \"zz\""}},
        {R"({"event":"registered","token":12})", {"\"token\" must be a string, found a number"}},
        {R"({"event":"registrationFailed","error":"boom"})",
            {"\"error\" must be an object with domain, code and description, found a string"}},
        {R"({"event":"registrationFailed","error":{"domain":"","code":1,"description":"x"}})",
            {"error.domain must not be empty"}},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":1.5,"description":"x"}})",
            {"error.code must be a whole number, found 1.5, which is written with a fraction part"}},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":"1","description":"x"}})",
            {"error.code must be a whole number, found a string"}},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":9223372036854775808,"description":"x"}})",
            {"error.code is out of range"}},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":1,"description":false}})",
            {"error.description must be a string, found a boolean"}},
        {R"({"event":"signIn","state":""})", {"\"state\" must not be empty"}},
        {R"({"event":"signIn","state":7})", {"\"state\" must be a string, found a number"}},
    });
}

// Anything after the single JSON value makes the line invalid. A NUL's position is counted from 1:
// the terminate object is 21 bytes, so a NUL right after it is byte 22, and after a space it is
// byte 23.
TEST(EventParserRefuses, AnythingAfterTheValue)
{
    const std::string terminate = R"({"event":"terminate"})";
    // Built with a length because a NUL inside a string literal would end the C string there.
    const std::string nul(1, '\0');
    const std::pair<std::string, std::string> cases[] = {
        {terminate + nul + " JUNK]]]",
            "not valid JSON: a NUL byte at byte 22, which JSON writes only as \\u0000 "
            "inside a string"},
        {terminate + " " + nul, "not valid JSON: a NUL byte at byte 23"},
        {terminate + nul + R"({"event":"connect","scene":"A"})", "not valid JSON: a NUL byte at byte 22"},
        {nul + terminate, "not valid JSON: a NUL byte at byte 1"},
        {R"({"event":"signIn",)" + nul + R"("state":"s"})", "not valid JSON: a NUL byte at byte 19"},
        {terminate + " x", "not valid JSON: "},
        {terminate + "\x1b", "not valid JSON: "},
    };
    for (const auto& [line, message] : cases) {
        // PrintToString shows the NUL and other control bytes escaped in the trace instead of
        // writing them raw.
        SCOPED_TRACE(testing::PrintToString(line));
        // Only the start of the message is compared, so text after the named position may change;
        // the message is computed again for the failure output.
        EXPECT_TRUE(refusal(line).starts_with(message)) << refusal(line);
    }
    // White space after the value is no value.
    as<sim::TerminateEvent>(parsed(terminate + " \t\r"));
}

// A repeated field name is refused wherever it occurs, even in objects no event reads. In the
// first case terminate also has an unknown field, yet the repetition is what gets reported.
TEST(EventParserRefuses, AFieldNamedTwiceAtAnyDepth)
{
    expectRefusals({
        {R"({"event":"terminate","event":"connect","scene":"dup"})",
            {"the field \"event\" appears more than once; each field may appear only once"}},
        // Names compare as the strings they stand for, escapes read.
        {R"({"event":"terminate","ev\u0065nt":"connect"})", {"the field \"event\" appears more than once"}},
        {R"({"event":"connect","scene":"A","role":"R","scene":"A"})", {"the field \"scene\" appears more than once"}},
        {R"({"event":"connect","scene":"A","urls":["myapp://x",{"url":"myapp://y","openInPlace":true,)"
         R"("openInPlace":false}]})",
            {"the field urls[1].openInPlace appears more than once"}},
        {R"({"event":"connect","scene":"A","activities":[{"type":"T"},{"type":"T","webpageURL":"https://e.com/",)"
         R"("webpageURL":"https://evil.example/"}]})",
            {"the field activities[1].webpageURL appears more than once"}},
        {R"({"event":"registrationFailed","error":{"domain":"D","code":1,"domain":"E","description":"x"}})",
            {"the field error.domain appears more than once"}},
        // Even where nothing reads the value, the line is not what it says.
        {R"({"event":"open","scene":"A","urls":[],"x":{"y":[{"z":1,"z":1}]}})",
            {"the field x.y[0].z appears more than once"}},
        {R"({"event":"terminate","\u001b[2J":1,"\u001b[2J":2})", {"the field \"\\u001b[2J\" appears more than once"}},
        {R"({"event":"terminate","a":{"\n":1,"\n":2}})", {"the field a.\\x0a appears more than once"}},
    });
}

TEST(EventParserRefuses, URLsThatAreNotURLsSayingWhy)
{
    // For characters a URL may carry only escaped, the message gives the percent form, for example
    // %20 for a space and %3C for "<".
    const std::pair<const char*, const char*> cases[] = {
        {"myapp://x/a b", R"("myapp://x/a b" has a space at byte 12; a URL holds it only percent-encoded, as %20)"},
        {"myapp://x/\u00e9",
            R"("myapp://x/\u00e9" has \xc3, a byte outside ASCII, at byte 11; a URL holds it only )"
            "percent-encoded, as %C3"},
        {R"(myapp://x/\t)",
            R"("myapp://x/\t" has the control character \x09 at byte 11; a URL holds it only )"
            "percent-encoded, as %09"},
        {"myapp://x/<b>",
            R"("myapp://x/<b>" has the character "<" at byte 11; a URL holds it only )"
            "percent-encoded, as %3C"},
        {"myapp://x/%zz",
            R"("myapp://x/%zz" has "%zz" at byte 11, which is not a percent escape: "%" must come )"
            "before two hexadecimal digits"},
        {"myapp://x/%4", R"("myapp://x/%4" has "%4" at byte 11, which is not a percent escape)"},
        {"myapp://x/%%41", R"("myapp://x/%%41" has "%%4" at byte 11, which is not a percent escape)"},
        {"myapp://x/%41%", R"("myapp://x/%41%" has "%" at byte 14, which is not a percent escape)"},
        {"myapp://x/p#a#b", R"("myapp://x/p#a#b" has "#" at byte 14, where a URL cannot have it)"},
        {"http://[::1", R"("http://[::1" ends before it is complete)"},
    };
    for (const auto& [url, fault] : cases) {
        SCOPED_TRACE(url);
        // The URL is spliced into the JSON unescaped, so JSON escapes in it are read first. The
        // raw \t therefore reaches the URL check as a control character at byte 11.
        const std::string line = std::string(R"({"event":"open","scene":"A","urls":[")") + url + R"("]})";
        EXPECT_TRUE(refusal(line).starts_with(std::string("urls[0] is not a URL: ") + fault)) << refusal(line);
    }
    // Without a scheme the text may be a fine relative reference: it is the wrong kind, not a bad URL.
    EXPECT_EQ(refusal(R"({"event":"open","scene":"A","urls":["a b/c"]})"),
        R"(urls[0] is not a URL: "a b/c" has a space at byte 2; a URL holds it only percent-encoded, as %20)");
    // A leading digit cannot start a scheme, so "1x:/y" reads as schemeless and is refused only
    // for not being absolute. The space case above shows that byte faults in schemeless text are
    // still reported, at byte 2 of "a b/c".
    EXPECT_EQ(refusal(R"({"event":"open","scene":"A","urls":["1x:/y"]})"),
        R"(urls[0] must be an absolute URL, found "1x:/y", which has no scheme)");
}

// The code must be written as a plain integer within the 64-bit range. 1.0 is refused even though
// its value is whole, exponents are refused, and one past either bound gets the range message
// quoting the number as written.
TEST(EventParserRefuses, CodesThatAreNotWholeNumbersSayingWhatWasFound)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.0", "error.code must be a whole number, found 1.0, which is written with a fraction part"},
        {"-0.5e3", "error.code must be a whole number, found -0.5e3, which is written with a fraction part"},
        {"1E3", "error.code must be a whole number, found 1E3, which is written with an exponent"},
        {"-9223372036854775809",
            "error.code is out of range: found -9223372036854775809; a code is a 64-bit whole "
            "number, from -9223372036854775808 to 9223372036854775807"},
        {"9223372036854775808",
            "error.code is out of range: found 9223372036854775808; a code is a 64-bit whole "
            "number, from -9223372036854775808 to 9223372036854775807"},
        {"18446744073709551616", "error.code is out of range: found 18446744073709551616;"},
        {"true", "error.code must be a whole number, found a boolean"},
    };
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        // The code text is spliced in raw as the JSON number, so it reaches the parser exactly as
        // written.
        const auto line = std::string(R"({"event":"registrationFailed","error":{"domain":"D","code":)") + code
            + R"(,"description":"x"}})";
        EXPECT_TRUE(refusal(line).starts_with(message)) << refusal(line);
    }
}

// A line nested past sim::maxNestingDepth is refused with one short message however deep it goes,
// while nesting exactly at the bound is parsed and refused only for not being an object. The
// expected text names 16, so these checks hold only while the bound is 16.
TEST(EventParserRefuses, NestingDeeperThanAnyEventNeeds)
{
    // Depth n gives n opening brackets then n closing ones, so 2 gives "[[]]".
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // One level past the bound is already enough for the refusal.
    EXPECT_EQ(refusal(nested(sim::maxNestingDepth + 1)), "nested deeper than 16 levels, which no event needs");
    EXPECT_EQ(refusal(nested(100000)), "nested deeper than 16 levels, which no event needs");
    // At the bound the line is parsed, and refused for what it is.
    EXPECT_EQ(refusal(nested(sim::maxNestingDepth)), "expected a JSON object with an \"event\" field, found a list");
}

// Whatever bytes the line holds (control characters, bytes outside ASCII, DEL or NUL), the message
// is non-empty and made only of printable ASCII, so quoting the input in a message carries none of
// its raw bytes out.
TEST(EventParserRefuses, WithPlainTextMessagesWhateverTheInput)
{
    // The NUL line needs an explicit length, since std::string("\0") would be empty.
    for (const auto& line : {std::string("\x01"), std::string("{\"event\":\"\xff\xfe\"}"), std::string("\x1b[31m"),
             std::string("{\"event\":\"open\"\x7f}"), std::string("\0", 1), std::string("{\"event\":\"\xc3\xa9\"}")}) {
        SCOPED_TRACE(testing::PrintToString(line));
        const auto message = refusal(line);
        EXPECT_FALSE(message.empty());
        // Reading bytes as unsigned char makes those of 0x80 and above compare as large values
        // rather than negative ones, so they fail the upper bound.
        for (const unsigned char c : message)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(c) << " in: " << message;
    }
}

} // namespace
