// What apphost does with input it cannot use. A script line it refuses is
// reported as FILE:LINE: message, changes nothing, and every other line still
// runs (exit 1). A bundle or command line it cannot use stops the run before
// anything is delivered, with a message naming the file (exit 2).

#include "Printable.h"
#include "RunApphost.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Joins the lines with `lineEnd` after every one of them, the last included, so an empty list
// gives an empty script. For example, {"a","b"} with "\r\n" gives "a\r\nb\r\n".
std::string script(const std::vector<std::string>& lines, const std::string& lineEnd = "\n")
{
    std::string text;
    for (const auto& line : lines)
        text += line + lineEnd;
    return text;
}

// Splits output on '\n' only, so a '\r' stays at the end of its line and a blank line in the
// middle gives an empty entry. A final '\n' adds no empty last entry, because the loop stops once
// `start` reaches the size. For example, "a\n\nb\n" gives {"a", "", "b"}, and "" gives no lines.
// This lets a single message ending in a newline count as one line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // `find` returns npos when no '\n' is left; `min` clamps that to the size, so a last line
        // without a line end is still taken whole.
        const auto end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// True when `part` occurs anywhere in `text`; an empty `part` always matches.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// ---------------------------------------------------------------------------
// Refused script lines, each between valid lines.

const std::string connectMain = R"({"event":"connect","scene":"main"})";
// Runs after the refused line; its URL shows that it did.
const std::string lineAfter = R"({"event":"open","scene":"main","urls":["sample://after-the-refused-line"]})";

// The state string alone is 70000 bytes, so the whole line is far past the 65536-byte bound the
// row's message names, whatever the prefix adds.
std::string tooLongLine()
{
    return R"({"event":"signIn","state":")" + std::string(70000, 'x') + R"("})";
}

// Seventeen lists nested inside one another as the value of "urls", one more than the 16 levels
// the refusal names. The brackets are balanced, so the only thing wrong is the depth.
std::string nestedTooDeep()
{
    return R"({"event":"open","scene":"main","urls":)" + std::string(17, '[') + std::string(17, ']') + "}";
}

// One row of the parameterized script test: a line that must be refused and the message it must
// draw.
struct RefusedLine {
    // Also becomes the test's name suffix through the name generator, so each row's name must be
    // unique and hold only letters, digits or underscores.
    std::string name;
    // Raw text of the refused line, written as it stands. It may hold a NUL or bytes outside
    // ASCII, which is why `withNul` and escaped literals build some rows.
    std::string line;
    // How the message starts, after "FILE:LINE: ".
    std::string message;
    // The valid lines before it, which set the stage.
    std::vector<std::string> before = {connectMain};
};

// Lets googletest print a failing row by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const RefusedLine& refused)
{
    return out << refused.name;
}

// Stage for rows that need a scene that exists but is disconnected: "main" stays connected, while
// "side" is connected and then disconnected.
const std::vector<std::string> sideDisconnected
    = {connectMain, R"({"event":"connect","scene":"side"})", R"({"event":"disconnect","scene":"side"})"};

// The JSON library takes a NUL byte for the end of its input.
std::string withNul(const std::string& before, const std::string& after)
{
    // Building the NUL with std::string(1, '\0') keeps it in the string; a "\0" in a literal would
    // end the literal as a C string. Byte positions in the expected messages count from 1. The
    // open object before it is 53 bytes, so its NUL is byte 54; `{"event":"terminate"}` is 21
    // bytes, so its NUL is byte 22.
    return before + std::string(1, '\0') + after;
}

// Each row's line goes right after its `before` lines, so it is line `before.size() + 1` of the
// script. The expected message is matched only as a prefix, so a row can stop before a list of
// choices or a trailing detail. Indices such as urls[1] count from 0, and byte positions inside
// URLs count from 1.
std::vector<RefusedLine> refusedLines()
{
    // Rows near the end are well-formed but depend on scene state set up by `before`: unknown,
    // disconnected, destroyed, or connected earlier with another kind or role.
    return {
        // Not an event at all.
        {"MalformedJson", R"({"event":"open","scene":"main",)", "not valid JSON: "},
        {"TextAfterTheObject", R"({"event":"terminate"} and then some)", "not valid JSON: "},
        {"TextAfterANul", withNul(R"({"event":"open","scene":"main","urls":["sample://x"]})", " JUNK]]]"),
            "not valid JSON: a NUL byte at byte 54"},
        {"ANulAfterTheObject", withNul(R"({"event":"terminate"})", ""), "not valid JSON: a NUL byte at byte 22"},
        {"RepeatedEventField", R"({"event":"terminate","event":"connect","scene":"dup"})",
            R"(the field "event" appears more than once)"},
        {"RepeatedFieldInAUrlObject",
            R"({"event":"open","scene":"main","urls":["sample://x",{"url":"sample://a","url":"sample://b"}]})",
            "the field urls[1].url appears more than once"},
        {"RepeatedFieldInAnActivity",
            R"({"event":"continue","scene":"main","activity":{"type":"x","webpageURL":"https://a.example/",)"
            R"("type":"NSUserActivityTypeBrowsingWeb"}})",
            "the field activity.type appears more than once"},
        {"RepeatedFieldInAnError",
            R"({"event":"registrationFailed","error":{"domain":"d","code":1,"description":"x","code":2}})",
            "the field error.code appears more than once"},
        {"AList", R"(["connect","main"])", R"(expected a JSON object with an "event" field, found a list)"},
        {"ANumber", "42", R"(expected a JSON object with an "event" field, found a number)"},
        {"AString", R"("connect")", R"(expected a JSON object with an "event" field, found a string)"},
        {"Null", "null", R"(expected a JSON object with an "event" field, found null)"},
        {"NestedTooDeep", nestedTooDeep(), "nested deeper than 16 levels"},
        {"LongerThanTheLimit", tooLongLine(), "the line is longer than 65536 bytes"},
        {"WithoutEvent", R"({"scene":"main"})", R"(missing the field "event")"},
        {"EventNotAString", R"({"event":["open"]})", R"("event" must be a string, found a list)"},
        {"UnknownEvent", R"({"event":"launch"})", R"(unknown event "launch"; expected connect, open,)"},
        {"UnknownField", R"({"event":"open","scene":"main","urls":[],"url":"sample://x"})",
            R"(unknown field "url" for event "open")"},
        {"UnknownFieldOfTerminate", R"({"event":"terminate","now":true})",
            R"(unknown field "now" for event "terminate"; expected no other field)"},

        // connect
        {"ConnectWithoutScene", R"({"event":"connect"})", R"(event "connect" needs the field "scene")"},
        {"ConnectSceneNotAString", R"({"event":"connect","scene":1})", R"("scene" must be a string, found a number)"},
        {"ConnectSceneEmpty", R"({"event":"connect","scene":""})", R"("scene" must not be empty)"},
        {"ConnectUrlsNotAList", R"({"event":"connect","scene":"side","urls":"sample://x"})",
            R"("urls" must be a list of URLs, found a string)"},
        {"ConnectUrlOfWrongType", R"({"event":"connect","scene":"side","urls":["sample://fine",7]})",
            R"(urls[1] must be a URL string or an object with "url", found a number)"},
        {"ConnectUrlObjectWithoutUrl",
            R"({"event":"connect","scene":"side","urls":[{"sourceApplication":"com.apple.mobilesafari"}]})",
            R"(urls[0] needs the field "url")"},
        {"ConnectSourceApplicationNotAString",
            R"({"event":"connect","scene":"side","urls":[{"url":"sample://x","sourceApplication":1}]})",
            "urls[0].sourceApplication must be a string, found a number"},
        {"ConnectOpenInPlaceNotABoolean",
            R"({"event":"connect","scene":"side","urls":[{"url":"sample://x","openInPlace":"yes"}]})",
            "urls[0].openInPlace must be true or false, found a string"},
        {"ConnectActivitiesNotAList", R"({"event":"connect","scene":"side","activities":{"type":"x"}})",
            R"("activities" must be a list, found an object)"},
        {"ConnectActivityNotAnObject",
            R"({"event":"connect","scene":"side","activities":["NSUserActivityTypeBrowsingWeb"]})",
            R"(activities[0] must be an object with "type", found a string)"},
        {"ConnectActivityWithoutType",
            R"({"event":"connect","scene":"side","activities":[{"webpageURL":"https://app.example.com/"}]})",
            R"(activities[0] needs the field "type")"},
        {"ConnectKindUnknown", R"({"event":"connect","scene":"side","kind":"car"})",
            R"("kind" must be "window" or "other", found "car")"},
        {"ConnectKindNotAString", R"({"event":"connect","scene":"side","kind":true})",
            R"("kind" must be a string, found a boolean)"},
        {"ConnectRoleEmpty", R"({"event":"connect","scene":"side","role":""})", R"("role" must not be empty)"},

        // open
        {"OpenWithoutScene", R"({"event":"open","urls":[]})", R"(event "open" needs the field "scene")"},
        {"OpenSceneNotAString", R"({"event":"open","scene":["main"],"urls":[]})",
            R"("scene" must be a string, found a list)"},
        {"OpenWithoutUrls", R"({"event":"open","scene":"main"})", R"(event "open" needs the field "urls")"},
        {"OpenUrlsNotAList", R"({"event":"open","scene":"main","urls":{"url":"sample://x"}})",
            R"("urls" must be a list of URLs, found an object)"},
        {"OpenUrlNull", R"({"event":"open","scene":"main","urls":["sample://fine",null]})",
            R"(urls[1] must be a URL string or an object with "url", found null)"},
        {"OpenUrlObjectUrlNotAString", R"({"event":"open","scene":"main","urls":[{"url":42}]})",
            "urls[0].url must be a string, found a number"},
        {"OpenUrlObjectUnknownField", R"({"event":"open","scene":"main","urls":[{"url":"sample://x","from":"mail"}]})",
            R"(unknown field "from" in urls[0])"},
        {"OpenRelativeUrl", R"({"event":"open","scene":"main","urls":["offers/42"]})",
            R"(urls[0] must be an absolute URL, found "offers/42")"},
        {"OpenRootRelativeUrl", R"({"event":"open","scene":"main","urls":["//app.example.com/offers/42"]})",
            R"(urls[0] must be an absolute URL, found "//app.example.com/offers/42")"},
        {"OpenUrlWithASpace", R"({"event":"open","scene":"main","urls":["sample://exa mple/x"]})",
            R"(urls[0] is not a URL: "sample://exa mple/x" has a space at byte 13; a URL holds it only )"
            "percent-encoded, as %20"},
        {"OpenUrlWithABadEscape", R"({"event":"open","scene":"main","urls":[{"url":"sample://x/%zz"}]})",
            R"(urls[0].url is not a URL: "sample://x/%zz" has "%zz" at byte 12, which is not a percent escape)"},
        {"OpenUrlWithAnUnclosedHost", R"({"event":"open","scene":"main","urls":["http://[::1/x"]})",
            R"(urls[0] is not a URL: "http://[::1/x" has "/" at byte 12, where a URL cannot have it)"},

        // continue
        {"ContinueWithoutScene", R"({"event":"continue","activity":{"type":"x"}})",
            R"(event "continue" needs the field "scene")"},
        {"ContinueSceneEmpty", R"({"event":"continue","scene":"","activity":{"type":"x"}})",
            R"("scene" must not be empty)"},
        {"ContinueWithoutActivity", R"({"event":"continue","scene":"main"})",
            R"(event "continue" needs the field "activity")"},
        {"ContinueActivityNotAnObject",
            R"({"event":"continue","scene":"main","activity":"NSUserActivityTypeBrowsingWeb"})",
            R"(activity must be an object with "type", found a string)"},
        {"ContinueActivityTypeNotAString", R"({"event":"continue","scene":"main","activity":{"type":1}})",
            R"(activity.type must be a string, found a number)"},
        {"ContinueRelativeWebpageURL",
            R"({"event":"continue","scene":"main","activity":{"type":"NSUserActivityTypeBrowsingWeb","webpageURL":"offers/42"}})",
            R"(activity.webpageURL must be an absolute URL, found "offers/42", which has no scheme)"},
        {"ContinueWebpageURLOutsideAscii",
            "{\"event\":\"continue\",\"scene\":\"main\",\"activity\":{\"type\":\"NSUserActivityTypeBrowsingWeb\","
            "\"webpageURL\":\"https://app.example.com/caf\xc3\xa9\"}}",
            R"(activity.webpageURL is not a URL: "https://app.example.com/caf\u00e9" has \xc3, a byte outside ASCII, )"
            "at byte 28; a URL holds it only percent-encoded, as %C3"},

        // registered
        {"RegisteredWithoutToken", R"({"event":"registered"})", R"(event "registered" needs the field "token")"},
        {"RegisteredTokenNotAString", R"({"event":"registered","token":1234})",
            R"("token" must be a string, found a number)"},
        {"RegisteredTokenOfOddLength", R"({"event":"registered","token":"abc"})",
            R"("token" must be hexadecimal digits in pairs, found "abc")"},
        {"RegisteredTokenNotHex", R"({"event":"registered","token":"zz12"})",
            R"("token" must be hexadecimal digits in pairs, found "zz12")"},

        // registrationFailed
        {"FailedWithoutError", R"({"event":"registrationFailed"})",
            R"(event "registrationFailed" needs the field "error")"},
        {"FailedErrorNotAnObject", R"({"event":"registrationFailed","error":"boom"})",
            R"("error" must be an object with domain, code and description, found a string)"},
        {"FailedWithoutDomain", R"({"event":"registrationFailed","error":{"code":1,"description":"x"}})",
            R"("error" needs the field "domain")"},
        {"FailedWithoutCode", R"({"event":"registrationFailed","error":{"domain":"d","description":"x"}})",
            R"("error" needs the field "code")"},
        {"FailedWithoutDescription", R"({"event":"registrationFailed","error":{"domain":"d","code":1}})",
            R"("error" needs the field "description")"},
        {"FailedCodeNotWhole", R"({"event":"registrationFailed","error":{"domain":"d","code":1.5,"description":"x"}})",
            "error.code must be a whole number, found 1.5, which is written with a fraction part"},
        {"FailedCodeWithAnExponent",
            R"({"event":"registrationFailed","error":{"domain":"d","code":3e3,"description":"x"}})",
            "error.code must be a whole number, found 3e3, which is written with an exponent"},
        {"FailedCodeBelowTheRange",
            R"({"event":"registrationFailed","error":{"domain":"d","code":-9223372036854775809,"description":"x"}})",
            "error.code is out of range: found -9223372036854775809; a code is a 64-bit whole number, from "
            "-9223372036854775808 to 9223372036854775807"},
        {"FailedCodeAString",
            R"({"event":"registrationFailed","error":{"domain":"d","code":"3010","description":"x"}})",
            "error.code must be a whole number, found a string"},
        {"FailedUnknownErrorField",
            R"({"event":"registrationFailed","error":{"domain":"d","code":1,"description":"x","reason":"y"}})",
            R"(unknown field "reason" in "error")"},

        // signIn, disconnect, destroy
        {"SignInStateNotAString", R"({"event":"signIn","state":7})", R"("state" must be a string, found a number)"},
        {"SignInStateEmpty", R"({"event":"signIn","state":""})", R"("state" must not be empty)"},
        {"DisconnectWithoutScene", R"({"event":"disconnect"})", R"(event "disconnect" needs the field "scene")"},
        {"DestroySceneNotAString", R"({"event":"destroy","scene":false})",
            R"("scene" must be a string, found a boolean)"},

        // Well-formed events the system cannot deliver.
        {"OpenOnAnUnknownScene", R"({"event":"open","scene":"nowhere","urls":["sample://x"]})",
            R"(no scene "nowhere" is connected; connect it first)"},
        {"ContinueOnAnUnknownScene", R"({"event":"continue","scene":"nowhere","activity":{"type":"x"}})",
            R"(no scene "nowhere" is connected)"},
        {"DisconnectAnUnknownScene", R"({"event":"disconnect","scene":"nowhere"})",
            R"(no scene "nowhere" is connected)"},
        {"DestroyAnUnknownScene", R"({"event":"destroy","scene":"nowhere"})", R"(no scene "nowhere" exists)"},
        {"OpenOnADisconnectedScene", R"({"event":"open","scene":"side","urls":["sample://x"]})",
            R"(the scene "side" is disconnected; connect it again first)", sideDisconnected},
        {"ContinueOnADisconnectedScene", R"({"event":"continue","scene":"side","activity":{"type":"x"}})",
            R"(the scene "side" is disconnected)", sideDisconnected},
        {"DisconnectADisconnectedScene", R"({"event":"disconnect","scene":"side"})",
            R"(the scene "side" is disconnected)", sideDisconnected},
        {"OpenOnADestroyedScene", R"({"event":"open","scene":"side","urls":["sample://x"]})",
            R"(no scene "side" is connected)",
            {connectMain, R"({"event":"connect","scene":"side"})", R"({"event":"destroy","scene":"side"})"}},
        {"ReconnectAWindowSceneAsAnother", R"({"event":"connect","scene":"side","kind":"other"})",
            R"(the scene "side" is a window scene; it cannot connect again as kind "other")", sideDisconnected},
        {"ReconnectAnotherSceneAsAWindow", R"({"event":"connect","scene":"car","kind":"window"})",
            R"(the scene "car" is not a window scene; it cannot connect again as kind "window")",
            {connectMain, R"({"event":"connect","scene":"car","kind":"other"})",
                R"({"event":"disconnect","scene":"car"})"}},
        {"ReconnectWithAnotherRole",
            R"({"event":"connect","scene":"side","role":"CPTemplateApplicationSceneSessionRoleApplication"})",
            R"(the scene "side" already has the role "UIWindowSceneSessionRoleApplication")", sideDisconnected},
    };
}

// Fixture that runs `IsReportedWhereItIsAndChangesNothing` once per `refusedLines()` row.
class RefusedLineRun : public testing::TestWithParam<RefusedLine> { };

// Runs the script with the refused line between its stage and `lineAfter`, then compares standard
// output with a second run that leaves the refused line out.
TEST_P(RefusedLineRun, IsReportedWhereItIsAndChangesNothing)
{
    const RefusedLine& refused = GetParam();
    test::ScratchFolder scratch;
    // Copies the stage so the shared parameter is never changed between rows.
    auto lines = refused.before;
    lines.push_back(refused.line);
    lines.push_back(lineAfter);
    // The script is read from a file here, so the reported location starts with that file's path
    // rather than "-".
    const auto file = scratch.write("script.jsonl", script(lines)).string();
    const auto lineNumber = std::to_string(refused.before.size() + 1);

    const auto run = test::runApphost({"--events", file});
    EXPECT_EQ(run.status, 1);
    // Only a prefix is checked, in the form "FILE:LINE: message", so the message may carry more
    // detail after the expected text.
    EXPECT_TRUE(run.err.starts_with(file + ":" + lineNumber + ": " + refused.message)) << run.err;
    // Exactly one line on standard error: the stage lines and `lineAfter` must draw no message of
    // their own.
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;

    // The same trace as without the refused line: nothing of it was delivered,
    // and the lines before and after it all ran.
    auto withoutIt = refused.before;
    // The reference script keeps the same stage and the same following line, differing only by the
    // refused line.
    withoutIt.push_back(lineAfter);
    // Fed on standard input with no arguments, because only standard output is compared and the
    // script's name does not matter here.
    const auto expected = test::runApphost({}, script(withoutIt));
    // Stops here if the reference itself fails, since comparing against a broken run would prove
    // nothing.
    ASSERT_EQ(expected.status, 0) << expected.err;
    EXPECT_EQ(run.out, expected.out);
    // Guards against both runs stopping early with the same output, which would make their
    // equality meaningless.
    EXPECT_TRUE(contains(run.out, "sample://after-the-refused-line"));
}

// The generator uses each row's `name` as the test name, which is why those names must stay valid
// and unique.
INSTANTIATE_TEST_SUITE_P(EveryKind, RefusedLineRun, testing::ValuesIn(refusedLines()),
    [](const testing::TestParamInfo<RefusedLine>& info) { return info.param.name; });

TEST(RefusedLines, AreNumberedAsTheyStandWhateverTheLineEndsAndSource)
{
    // Blank lines count, and the last line needs no line end.
    const std::vector<std::string> lines = {
        connectMain,
        "",
        R"({"event":"open","scene":"main","urls":["sample://one"],})",
        R"({"event":"open","scene":"main","urls":["sample://two"]})",
        "   ",
        R"({"event":"launch"})",
        R"({"event":"open","scene":"ghost","urls":["sample://lost"]})",
    };
    const std::string last = R"({"event":"open","scene":"main","urls":["sample://three"]})";
    // The same text is checked with LF ends, with CRLF ends, and on standard input. The reported
    // line numbers must not change with any of them.
    const struct {
        const char* name;
        std::string lineEnd;
        bool fromStandardInput;
    } variants[] = {
        {"file, LF", "\n", false},
        {"file, CRLF", "\r\n", false},
        {"standard input, LF", "\n", true},
    };
    // Each variant gets a fresh scratch folder, so the script file of one cannot be seen by
    // another.
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.name);
        test::ScratchFolder scratch;
        const std::string text = script(lines, variant.lineEnd) + last;
        // Standard input is reported under the name "-", so the expected prefixes use "-" in that
        // variant.
        const std::string name = variant.fromStandardInput ? "-" : scratch.write("lines.jsonl", text).string();
        // The file variants pass `--events` and no input; the standard-input variant passes the
        // text and no arguments.
        const auto run = variant.fromStandardInput ? test::runApphost({}, text) : test::runApphost({"--events", name});

        EXPECT_EQ(run.status, 1);
        const auto errors = linesOf(run.err);
        // ASSERT rather than EXPECT, so the indexing below never reads past the end of `errors`.
        ASSERT_EQ(errors.size(), 3u) << run.err;
        EXPECT_TRUE(errors[0].starts_with(name + ":3: not valid JSON")) << errors[0];
        EXPECT_TRUE(errors[1].starts_with(name + ":6: unknown event \"launch\"")) << errors[1];
        EXPECT_TRUE(errors[2].starts_with(name + ":7: no scene \"ghost\" is connected")) << errors[2];
        EXPECT_FALSE(contains(run.out, "sample://one"));
        EXPECT_TRUE(contains(run.out, "sample://two"));
        EXPECT_TRUE(contains(run.out, "sample://three"));
        EXPECT_FALSE(contains(run.out, "sample://lost"));
    }
}

// The limit is 65536 bytes of line content: a line of exactly that length passes even with its
// '\n' after it, and one byte more is refused whether or not a line end follows.
TEST(RefusedLines, LengthLimitCountsTheLineWithoutItsEnd)
{
    const std::string prefix = R"({"event":"signIn","state":")";
    const std::string suffix = R"("})";
    // Builds a line of exactly `length` bytes. The prefix is 27 bytes and the suffix 2, so length
    // 65536 gets 65507 'x' bytes. `length` must be at least 29, or the unsigned subtraction wraps.
    const auto lineOf = [&](std::size_t length) {
        return prefix + std::string(length - prefix.size() - suffix.size(), 'x') + suffix;
    };
    // Each row gives the line's length, whether it is the script's last line with no line end, and
    // whether apphost must accept it.
    const struct {
        std::size_t length;
        bool lastWithoutLineEnd;
        bool accepted;
    } cases[] = {
        {65535, false, true},
        {65536, false, true},
        {65537, false, false},
        {65537, true, false},
        {300000, true, false},
    };
    // Each case runs on standard input, so refusals are reported under "-".
    for (const auto& row : cases) {
        SCOPED_TRACE("length " + std::to_string(row.length) + (row.lastWithoutLineEnd ? ", last line" : ""));
        // When the long line is last, neither a line end nor `lineAfter` follows it. Otherwise
        // both do, so the run can show that later lines still ran.
        const std::string text
            = connectMain + "\n" + lineOf(row.length) + (row.lastWithoutLineEnd ? "" : "\n" + lineAfter + "\n");
        const auto run = test::runApphost({}, text);
        EXPECT_EQ(run.status, row.accepted ? 0 : 1) << run.err;
        // The sign-in trace appears only when the signIn line was delivered, so it doubles as the
        // accepted-or-refused check on standard output.
        EXPECT_EQ(contains(run.out, "signIn.presenting"), row.accepted);
        if (!row.accepted) {
            EXPECT_TRUE(run.err.starts_with("-:2: the line is longer than 65536 bytes")) << run.err;
        }
        // Only rows that carry `lineAfter` can check that the line after a refusal still ran.
        if (!row.lastWithoutLineEnd) {
            EXPECT_TRUE(contains(run.out, "sample://after-the-refused-line"));
        }
    }
}

TEST(RefusedLines, NothingIsDeliveredAfterTerminate)
{
    const auto run = test::runApphost({},
        script({
            connectMain,
            R"({"event":"terminate"})",
            "",
            R"({"event":"open","scene":"main","urls":["sample://too-late"]})",
            R"({"event":"terminate"})",
        }));
    EXPECT_EQ(run.status, 1);
    const auto errors = linesOf(run.err);
    ASSERT_EQ(errors.size(), 2u) << run.err;
    EXPECT_TRUE(errors[0].starts_with("-:4: the application has terminated")) << errors[0];
    EXPECT_TRUE(errors[1].starts_with("-:5: the application has terminated")) << errors[1];
    // The trace must hold "app.terminated" exactly once and as its last name. The second terminate
    // must not be delivered, and nothing may follow the first.
    const auto names = run.traceNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "app.terminated"), 1);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "app.terminated");
    // The connect line before terminate still shows in the output, so the refusals did not undo or
    // hide the lines that ran.
    EXPECT_TRUE(contains(run.out, "webHost.appeared"));
}

// ---------------------------------------------------------------------------
// Bundles.

std::string xmlPlist(const std::string& entries)
{
    // Wraps `entries` in an XML property-list header and a top-level dict. The entries must be key
    // and value element pairs, as `plistEntry` writes them.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
)" + entries
        + R"(</dict>
</plist>
)";
}

// Writes one key and a string value with no escaping, so a caller can pass XML character
// references such as &#27; and let the property-list parser decode them.
std::string plistEntry(const std::string& key, const std::string& value)
{
    return "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
}

// A binary property list ("bplist00") of a dictionary with two string
// entries, laid out by hand: header, objects, offset table, trailer.
std::string binaryPlist(
    const std::string& key1, const std::string& value1, const std::string& key2, const std::string& value2)
{
    // Every binary property list starts with the eight-byte magic "bplist00".
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets;
    // The top object: a dictionary of two entries, its keys (objects 1, 2), then its values (3, 4).
    offsets.push_back(bytes.size());
    // 0xd2 is a dictionary marker with a count of 2 in its low half. It is followed by one-byte
    // object references: keys 1 and 2, then values 3 and 4.
    bytes += std::string {'\xd2', 1, 2, 3, 4};
    // Objects are written in reference order: key1, key2, value1, value2. Swapping this order
    // would pair keys with the wrong values.
    for (const auto* text : {&key1, &key2, &value1, &value2}) {
        offsets.push_back(bytes.size());
        // An ASCII string: its length in the marker's low half, or after it as a one-byte integer.
        if (text->size() < 15) {
            // Lengths 0 to 14 fit in the low half of the 0x5 ASCII-string marker.
            bytes.push_back(static_cast<char>(0x50 | text->size()));
        } else {
            // Longer strings use 0x5f, then a one-byte integer (0x10) holding the length. The
            // 25-byte sampleAppID becomes 5f 10 19. A length over 255 would not fit in that byte.
            bytes.push_back('\x5f');
            bytes.push_back('\x10');
            bytes.push_back(static_cast<char>(text->size()));
        }
        bytes += *text;
    }
    const std::size_t offsetTable = bytes.size();
    // With one-byte offsets, every object has to start within the first 256 bytes. EXPECT records
    // the breach but still returns the bytes.
    EXPECT_LT(offsetTable, 256u) << "one-byte offsets only";
    for (const auto offset : offsets)
        bytes.push_back(static_cast<char>(offset));
    // Trailer: six unused bytes, offset size 1, reference size 1, then three big-endian 64-bit
    // numbers: how many objects, the top object's number, and where the offset table starts.
    bytes += std::string(6, '\0') + '\x01' + '\x01';
    // The trailer's numbers are five objects, top object number 0, and the offset-table position.
    // The property-list parser finds everything else from these.
    for (const std::uint64_t number :
        {std::uint64_t {offsets.size()}, std::uint64_t {0}, std::uint64_t {offsetTable}}) {
        // Writes the most significant byte first, as the big-endian trailer requires.
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((number >> shift) & 0xff));
    }
    return bytes;
}

// Concatenates `text` `times` times; zero times gives an empty string.
std::string repeated(const std::string& text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// A binary property list of nested arrays, one inside the other, as deep as asked:
// each object is an array that holds the next, the last one is empty.
std::string binaryNestedArrays(std::size_t depth)
{
    // Same layout as `binaryPlist`, but with four-byte references and offsets so it can hold tens
    // of thousands of objects.
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets;
    // Object i is a one-element array (0xa1) whose four-byte big-endian reference names object i +
    // 1.
    for (std::size_t i = 0; i + 1 < depth; ++i) {
        offsets.push_back(bytes.size());
        const std::size_t next = i + 1;
        bytes += std::string {'\xa1', static_cast<char>(next >> 24), static_cast<char>(next >> 16),
            static_cast<char>(next >> 8), static_cast<char>(next)};
    }
    // The last object is an empty array (0xa0), which ends the chain; with depth 1 it is the only
    // object.
    offsets.push_back(bytes.size());
    bytes.push_back('\xa0');
    const std::size_t offsetTable = bytes.size();
    // Each offset is written as four big-endian bytes.
    for (const auto offset : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((offset >> shift) & 0xff));
    }
    // Offset size 4 and reference size 4 match the widths written above. For depth 90000: 8 header
    // bytes, 89999 × 5 + 1 object bytes, 360000 offset bytes and 32 trailer bytes give 810036
    // bytes.
    bytes += std::string(6, '\0') + '\x04' + '\x04';
    for (const std::uint64_t number : {std::uint64_t {depth}, std::uint64_t {0}, std::uint64_t {offsetTable}}) {
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((number >> shift) & 0xff));
    }
    return bytes;
}

// The AppID written by every plist row and case whose test is about something else.
const std::string sampleAppID = "1:000000000000:ios:sample";

// What a row puts where its path is, besides plain contents.
enum class Make { contents, folder, fifo, linkToItself, unreadable };

// One row of the bundle test: change one path in a copy of the sample bundle and expect the run to
// stop with exit 2 before delivering anything.
struct BrokenBundle {
    // Also the test's name suffix, so it must be unique and use only letters, digits or
    // underscores.
    std::string name;
    // Inside the bundle; empty for the bundle itself.
    std::string path;
    // The file's new contents, or nothing to remove it.
    std::optional<std::string> contents;
    // How standard error starts; BUNDLE stands for the bundle's path, quoted.
    std::string message;
    // Applied after the contents step. `contents` does nothing more, while the other values create
    // a folder, a FIFO, a self-link or an unreadable file at `path`.
    Make make = Make::contents;
};

// Prints a failing row by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const BrokenBundle& bundle)
{
    return out << bundle.name;
}

// Each row breaks exactly one thing, so the message expected first on standard error names that
// file and that reason.
std::vector<BrokenBundle> brokenBundles()
{
    // A valid redirect, used by rows whose fault lies in some other key.
    const std::string redirect = "com.example.app:/oauth2redirect";
    return {
        {"NoBundleFolder", "", std::nullopt, "apphost: the bundle folder BUNDLE does not exist"},
        {"BundleIsAFile", "", "not a folder", "apphost: the bundle BUNDLE is a regular file, not a folder"},
        {"RuntimeMissing", "runtime.json", std::nullopt, "apphost: runtime.json: missing from the bundle BUNDLE"},
        // Looked at, never opened: opening a FIFO waits for a writer.
        {"RuntimeAFifo", "runtime.json", std::nullopt, "apphost: runtime.json: a FIFO, not a regular file", Make::fifo},
        {"RuntimeNestedTooDeep", "runtime.json", R"({"appName":)" + std::string(32, '[') + std::string(32, ']') + "}",
            "apphost: runtime.json: nested deeper than 32 levels"},
        // A message holds the file's text escaped, never as it stands: no
        // control sequence, no second line that looks like a script message.
        {"RuntimeKeyWithControlBytes", "runtime.json",
            R"({"webAssets":"public","\u001b[2J\r\nscript.jsonl:1: forged":"x"})",
            R"(apphost: runtime.json: unknown key "\u001b[2J\r\nscript.jsonl:1: forged"; expected appName)"},
        {"WebAssetsWithANul", "runtime.json", R"({"webAssets":"pub\u0000lic"})",
            R"(apphost: runtime.json: "webAssets" must be a folder inside the bundle, found "pub\u0000lic")"},
        {"RuntimeEmpty", "runtime.json", "", "apphost: runtime.json: the file is empty"},
        {"RuntimeNotJson", "runtime.json", R"({"webAssets": )", "apphost: runtime.json: not valid JSON"},
        {"RuntimeAList", "runtime.json", R"(["public"])", "apphost: runtime.json: expected a JSON object"},
        {"RuntimeUnknownKey", "runtime.json", R"({"appName":"Sample","webAssets":"public","assets":"www"})",
            R"(apphost: runtime.json: unknown key "assets")"},
        {"RuntimeValueNotAString", "runtime.json", R"({"webAssets":7})",
            R"(apphost: runtime.json: "webAssets" must be a string)"},
        {"WebAssetsAboveTheBundle", "runtime.json", R"({"webAssets":".."})",
            R"(apphost: runtime.json: "webAssets" must be a folder inside the bundle, found "..")"},
        {"WebAssetsOutThroughASubfolder", "runtime.json", R"({"webAssets":"public/../../bundle"})",
            R"(apphost: runtime.json: "webAssets" must be a folder inside the bundle)"},
        {"WebAssetsAbsolute", "runtime.json", R"({"webAssets":"/tmp"})",
            R"(apphost: runtime.json: "webAssets" must be a folder inside the bundle)"},
        {"WebAssetsAndServerURL", "runtime.json", R"({"webAssets":"public","serverURL":"https://app.example.com/"})",
            R"(apphost: runtime.json: give either "webAssets" or "serverURL", not both)"},
        {"ServerURLNotHttp", "runtime.json", R"({"serverURL":"ftp://app.example.com/"})",
            R"(apphost: runtime.json: "serverURL" must be an absolute http or https URL)"},
        {"StartPageMissing", "public/index.html", std::nullopt,
            R"(apphost: runtime.json: the web assets have no start page: "public/index.html" is missing)"},
        {"StartPageAFolder", "public/index.html", std::nullopt,
            R"(apphost: runtime.json: the web assets have no start page: "public/index.html" is a folder, not a regular file)",
            Make::folder},
        // Unreadable whoever runs it, root included.
        {"StartPageALinkToItself", "public/index.html", std::nullopt,
            R"(apphost: runtime.json: the web assets have no start page: "public/index.html" cannot be read: Too many levels of symbolic links)",
            Make::linkToItself},
        {"StartPageUnreadable", "public/index.html", std::nullopt,
            R"(apphost: runtime.json: the web assets have no start page: "public/index.html" cannot be read: Permission denied)",
            Make::unreadable},
        {"PlistMissing", "AppServices.plist", std::nullopt,
            "apphost: AppServices.plist: missing from the bundle BUNDLE"},
        {"PlistAFolder", "AppServices.plist", std::nullopt, "apphost: AppServices.plist: a folder, not a regular file",
            Make::folder},
        {"PlistEmpty", "AppServices.plist", "", "apphost: AppServices.plist: the file is empty"},
        {"PlistNotAPlist", "AppServices.plist", "AppID=1\nSignInRedirectURI=" + redirect + "\n",
            "apphost: AppServices.plist: not a property list"},
        {"PlistBinaryCutShort", "AppServices.plist",
            binaryPlist("AppID", sampleAppID, "SignInRedirectURI", redirect).substr(0, 40),
            "apphost: AppServices.plist: not a property list"},
        {"PlistTopLevelNotADictionary", "AppServices.plist",
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><string>x</string></array></plist>)",
            "apphost: AppServices.plist: the top level must be a dictionary"},
        {"PlistWithoutRedirect", "AppServices.plist", xmlPlist(plistEntry("AppID", sampleAppID)),
            R"(apphost: AppServices.plist: missing the key "SignInRedirectURI")"},
        {"PlistWithoutAppID", "AppServices.plist", xmlPlist(plistEntry("SignInRedirectURI", redirect)),
            R"(apphost: AppServices.plist: missing the key "AppID")"},
        {"PlistRedirectNotAString", "AppServices.plist",
            xmlPlist(plistEntry("AppID", sampleAppID) + "\t<key>SignInRedirectURI</key>\n\t<integer>7</integer>\n"),
            R"(apphost: AppServices.plist: "SignInRedirectURI" must be a string)"},
        {"PlistRedirectEmpty", "AppServices.plist",
            xmlPlist(plistEntry("AppID", sampleAppID) + plistEntry("SignInRedirectURI", "")),
            R"(apphost: AppServices.plist: "SignInRedirectURI" is empty)"},
        {"PlistRedirectRelative", "AppServices.plist",
            xmlPlist(plistEntry("AppID", sampleAppID) + plistEntry("SignInRedirectURI", "oauth2redirect")),
            R"(apphost: AppServices.plist: "SignInRedirectURI" must be an absolute URI, found "oauth2redirect")"},
        {"PlistRedirectWithControlBytes", "AppServices.plist",
            xmlPlist(plistEntry("AppID", sampleAppID)
                + plistEntry("SignInRedirectURI", "com.example.app:/x&#27;[31m&#13;&#10;script.jsonl:1: forged")),
            R"(apphost: AppServices.plist: "SignInRedirectURI" must be an absolute URI, found "com.example.app:/x\u001b[31m\r\nscript.jsonl:1: forged")"},
        // Found by fuzzing: the property-list library asserted on reading it back (status 134).
        {"PlistValueWithANul", "AppServices.plist",
            xmlPlist(
                plistEntry("AppID", std::string("1:0\0:ios:sample", 15)) + plistEntry("SignInRedirectURI", redirect)),
            R"(apphost: AppServices.plist: "AppID" must not hold a NUL byte, found "1:0\u0000)"},
        // 810 KB, under the size bound: the property-list library would recurse
        // once per level and overflow the stack.
        {"PlistBinaryNestedTooDeep", "AppServices.plist", binaryNestedArrays(90000),
            "apphost: AppServices.plist: nested deeper than 32 levels"},
        {"PlistXmlNestedTooDeep", "AppServices.plist",
            xmlPlist(plistEntry("AppID", sampleAppID) + plistEntry("SignInRedirectURI", redirect)
                + "\t<key>Deep</key>\n\t" + repeated("<array>", 32) + repeated("</array>", 32) + "\n"),
            "apphost: AppServices.plist: nested deeper than 32 levels"},
    };
}

// A script that would print traces if delivered, so empty standard output shows the bundle check
// stopped the run before any line ran.
const std::string validScript = script({
    R"({"event":"signIn","state":"S"})",
    R"({"event":"connect","scene":"main","urls":["sample://launch"]})",
});

// Fixture that runs `StopsTheRunNamingTheFile` once per `brokenBundles()` row.
class BrokenBundleRun : public testing::TestWithParam<BrokenBundle> { };

// Builds the broken bundle, runs apphost on it with a valid script, and checks the exit status,
// the first message, and that nothing was delivered.
TEST_P(BrokenBundleRun, StopsTheRunNamingTheFile)
{
    const BrokenBundle& broken = GetParam();
    // A process with effective user ID 0 can read files whatever their permission bits, so this
    // row could not fail as expected.
    if (broken.make == Make::unreadable && ::geteuid() == 0)
        GTEST_SKIP() << "running as root, whom file permissions do not stop; StartPageALinkToItself covers a start "
                        "page that cannot be read";
    test::ScratchFolder scratch;
    // Each row gets its own fresh copy of the sample bundle, so no change carries over into
    // another row.
    const auto bundle = scratch.copyOfSampleBundle();
    // An empty `path` stands for the bundle folder itself.
    const auto path = broken.path.empty() ? bundle : bundle / broken.path;
    // To turn the bundle into a file, the folder is removed first so a regular file can be written
    // in its place.
    if (broken.contents && broken.path.empty()) {
        std::filesystem::remove_all(path);
        scratch.write(path, *broken.contents);
    } else if (broken.contents) {
        scratch.write(path, *broken.contents);
    } else if (broken.make != Make::unreadable) {
        std::filesystem::remove_all(path);
    }
    switch (broken.make) {
    case Make::contents:
        break;
    case Make::folder:
        std::filesystem::create_directories(path);
        break;
    case Make::fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
    case Make::linkToItself:
        // The link's target is its own file name, relative to its folder, so resolving it loops
        // until the system reports too many levels of symbolic links.
        std::filesystem::create_symlink(path.filename(), path);
        break;
    case Make::unreadable:
        std::filesystem::permissions(path, std::filesystem::perms::none);
        break;
    }
    // Only the first "BUNDLE" is replaced; its 6 letters become the path as `sim::quote` writes
    // it, which is how apphost names the bundle.
    std::string message = broken.message;
    if (const auto at = message.find("BUNDLE"); at != std::string::npos)
        message.replace(at, 6, sim::quote(bundle.string()));

    // The script arrives on standard input. The bundle is checked before it, so none of its lines
    // may run.
    const auto run = test::runApphost({"--bundle", bundle.string()}, validScript);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with(message)) << run.err;
    // One line of plain text, whatever the bundle holds.
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    // Every byte except one final '\n' must be printable ASCII. A raw control byte from the
    // bundle, copied into the message, would fail here.
    EXPECT_TRUE(std::all_of(run.err.begin(), run.err.end() - (run.err.ends_with('\n') ? 1 : 0), [](unsigned char c) {
        return c >= 0x20 && c < 0x7f;
    })) << sim::printable(run.err);
    // Empty standard output proves that not even the first line of `validScript` was delivered.
    EXPECT_EQ(run.out, "") << "something was delivered";
}

// Names each instantiated test after its row, which is why bundle row names must stay unique.
INSTANTIATE_TEST_SUITE_P(EveryFault, BrokenBundleRun, testing::ValuesIn(brokenBundles()),
    [](const testing::TestParamInfo<BrokenBundle>& info) { return info.param.name; });

// Three bundles that must run: an XML plist, a binary plist built by hand, and a runtime.json that
// points at a server instead of web assets.
TEST(Bundles, RunWithAnXmlOrBinaryPlistOrAServer)
{
    const struct {
        const char* name;
        // `nullopt` keeps the sample bundle's runtime.json, whose start page is public/index.html.
        std::optional<std::string> runtime;
        std::string plist;
        std::string redirect;
        std::string startPage;
    } bundles[] = {
        {"XML property list", std::nullopt,
            xmlPlist(plistEntry("AppID", sampleAppID) + plistEntry("SignInRedirectURI", "org.example.xml:/signed-in")),
            "org.example.xml:/signed-in", "public/index.html"},
        {"binary property list", std::nullopt,
            binaryPlist("AppID", sampleAppID, "SignInRedirectURI", "org.example.binary:/signed-in"),
            "org.example.binary:/signed-in", "public/index.html"},
        {"pages from a server", R"({"appName":"Sample","serverURL":"https://app.example.com/"})",
            xmlPlist(plistEntry("AppID", sampleAppID) + plistEntry("SignInRedirectURI", "org.example.xml:/signed-in")),
            "org.example.xml:/signed-in", "https://app.example.com/"},
    };
    for (const auto& working : bundles) {
        SCOPED_TRACE(working.name);
        test::ScratchFolder scratch;
        const auto bundle = scratch.copyOfSampleBundle();
        // Overwrites the sample's plist, so the redirect checked below comes only from this
        // bundle.
        scratch.write(bundle / "AppServices.plist", working.plist);
        if (working.runtime)
            scratch.write(bundle / "runtime.json", *working.runtime);

        // The redirect the bundle names is the one the sign-in client claims.
        const auto run = test::runApphost({"--bundle", bundle.string()},
            script({
                connectMain,
                R"({"event":"signIn","state":"W"})",
                R"({"event":"open","scene":"main","urls":[")" + working.redirect + R"(?code=c&state=W"]})",
            }));
        EXPECT_EQ(run.status, 0) << run.err;
        // The presenting trace must carry exactly the redirect the plist names, so a binary plist
        // is shown to be read as fully as an XML one.
        EXPECT_TRUE(contains(run.out, R"({"trace":"signIn.presenting","redirect":")" + working.redirect + "\"}"))
            << run.out;
        EXPECT_TRUE(contains(run.out, R"("trace":"signIn.completed")")) << run.out;
        // The redirect URL went to the sign-in and was not also handed to the web app.
        EXPECT_FALSE(contains(run.out, "webApp.urlOpen")) << run.out;
        // The start page is the bundle's own index.html for web assets, and the server URL when
        // one is given.
        EXPECT_TRUE(contains(run.out, R"("start":")" + working.startPage + "\"")) << run.out;
    }
}

// ---------------------------------------------------------------------------
// The command line.

TEST(CommandLine, BadArgumentsStopTheRun)
{
    // One scratch folder serves every case. It doubles as the folder given where a file is
    // expected.
    test::ScratchFolder scratch;
    // Never created, so it names a script that does not exist.
    const auto missingScript = (scratch.path() / "missing.jsonl").string();
    const auto folder = scratch.path().string();
    // Bad option syntax draws this usage line after the "apphost: " prefix that every case starts
    // with.
    const std::string usage = "usage: apphost [--bundle DIR] [--events FILE]";
    // Each case pairs an argument list with text that must appear somewhere on standard error, not
    // necessarily at its start.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"unknown option", {"--verbose"}, usage},
        {"an argument without option", {"tour.jsonl"}, usage},
        {"an option without its value", {"--events"}, usage},
        {"a script that does not exist", {"--events", missingScript},
            "apphost: cannot read the event script " + missingScript},
        {"a script that is a folder", {"--events", folder}, "apphost: cannot read the event script " + folder},
        {"a bundle that does not exist", {"--bundle", folder + "/no-bundle"},
            "apphost: the bundle folder " + sim::quote(folder + "/no-bundle") + " does not exist"},
        {"a bundle that is a file", {"--bundle", scratch.write("bundle.zip", "PK").string()},
            "apphost: the bundle " + sim::quote(folder + "/bundle.zip") + " is a regular file, not a folder"},
        {"a bundle named with control bytes", {"--bundle", folder + "/\x1b[2J\nscript.jsonl:1: forged"},
            "apphost: the bundle folder " + sim::quote(folder + "/\x1b[2J\nscript.jsonl:1: forged")
                + " does not exist\n"},
    };
    // Every case must exit 2 with nothing on standard output, whether the fault is in the options,
    // the script path or the bundle path.
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        // `validScript` is also given on standard input, so a case would print traces if its
        // arguments were wrongly accepted.
        const auto run = test::runApphost(bad.args, validScript);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("apphost: ")) << run.err;
        // For the control-byte path, the expected text ends in " does not exist\n". The first real
        // newline therefore comes after the quoted name, so the newline inside the name must have
        // been escaped.
        EXPECT_TRUE(contains(run.err, bad.message)) << run.err;
        // Empty output shows that a bad command line stops the run before any line is delivered.
        EXPECT_EQ(run.out, "") << "something was delivered";
    }
}

} // namespace
