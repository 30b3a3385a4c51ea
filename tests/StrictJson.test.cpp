// The strict JSON reader: the same value as the JSON library reads, but a text
// is one value and nothing else, no object names a field twice, and numbers
// the library holds as doubles keep the text they were written as.

#include "OS/StrictJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::json;
using namespace std::string_literals;

// Returns the parsed value; on a refusal it records a failure and returns a parsed null, so the
// test goes on and its value comparison fails too.
sim::StrictJson accepted(const std::string& text)
{
    auto result = sim::StrictJson::parse(text);
    if (const auto* refusal = std::get_if<sim::StrictJson::Refusal>(&result)) {
        ADD_FAILURE() << "refused: " << refusal->message;
        return std::get<sim::StrictJson>(sim::StrictJson::parse("null"));
    }
    return std::get<sim::StrictJson>(std::move(result));
}

// Returns the refusal's message; on acceptance it records a failure and returns an empty string,
// which fails the caller's starts_with check for any non-empty expected message.
std::string refused(const std::string& text)
{
    const auto result = sim::StrictJson::parse(text);
    if (const auto* refusal = std::get_if<sim::StrictJson::Refusal>(&result))
        return refusal->message;
    ADD_FAILURE() << "accepted";
    return {};
}

// The cases include the largest unsigned 64-bit value, white space around a value, and keys that
// differ only in case or by a trailing space, which must not count as duplicates.
TEST(StrictJson, ReadsTheValueTheLibraryReads)
{
    for (const auto& text : {
             R"({"a":[1,-2,3.5,"x",true,false,null,{},[]],"b":{"c":{"d":[[{"e":"\u00e9\n"}]]}},"":0})"s,
             R"([{"a":1},{"a":2},[{"a":3}]])"s,
             R"("just a string")"s,
             "18446744073709551615"s,
             "  -0.0e-1\t"s,
             R"({"a":1,"A":2,"a ":3})"s,
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(accepted(text).value(), Json::parse(text));
    }
}

TEST(StrictJson, RefusesAFieldNamedTwiceNamingIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a":1,"b":2,"a":3})", "the field \"a\" appears more than once; each field may appear only once"},
        {R"({"a":1,"\u0061":1})", "the field \"a\" appears more than once"},
        {R"({"list":[0,{"x":1},{"x":1,"y":{"z":[],"z":null}}]})", "the field list[2].y.z appears more than once"},
        {R"([[{}],[{"k":1,"k":2}]])", "the field [1][0].k appears more than once"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(refused(text).starts_with(message)) << refused(text);
    }
}

// NUL positions are counted from 1: in "{}\0{}" the NUL sits at index 2 and is reported as byte 3;
// a number too large for a double has its own message.
TEST(StrictJson, RefusesAnythingButWhiteSpaceAfterTheValue)
{
    const std::pair<std::string, std::string> cases[] = {
        {"{}\0{}"s, "not valid JSON: a NUL byte at byte 3, which JSON writes only as \\u0000 inside a string"},
        {"1\0"s, "not valid JSON: a NUL byte at byte 2"},
        {"[\"a\0\"]"s, "not valid JSON: a NUL byte at byte 4"},
        {"{} {}", "not valid JSON: "},
        {"1 2", "not valid JSON: "},
        {"", "not valid JSON: "},
        {"1e400", "a number is out of range: "},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_TRUE(refused(text).starts_with(message)) << refused(text);
    }
}

// Only numbers held as doubles keep their text: 1.0, 2.50 and -1E+2, and -9223372036854775809,
// which is below the smallest signed 64-bit value; integers, strings and missing pointers give
// nullopt.
TEST(StrictJson, KeepsTheTextOfNumbersHeldAsDoubles)
{
    const auto json = accepted(R"({"a":1.0,"b":[7,2.50,[-1E+2]],"c":-9223372036854775809,"d":3,"e":"1.0"})");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/a", "1.0"},
        {"/b/1", "2.50"},
        {"/b/2/0", "-1E+2"},
        {"/c", "-9223372036854775809"},
        {"/b/0", std::nullopt},
        {"/d", std::nullopt},
        {"/e", std::nullopt},
        {"/z", std::nullopt},
    };
    for (const auto& [place, text] : cases) {
        SCOPED_TRACE(place);
        EXPECT_EQ(json.numberText(Json::json_pointer(place)), text);
    }
}

} // namespace
