// Why a text is not a URL: every text that NSURL refuses for its syntax gets
// a reason naming what was found where, and only those do.

#include "Foundation/URLSyntax.h"
#include "platform/NSURL.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

TEST(URLSyntaxFault, NamesWhatNSURLRefusesAndWhere)
{
    const std::pair<std::string, std::string> cases[] = {
        {"http://exa mple.com", "has a space at byte 11; a URL holds it only percent-encoded, as %20"},
        {"https://example.com/\xff",
            "has \\xff, a byte outside ASCII, at byte 21; a URL holds it only "
            "percent-encoded, as %FF"},
        {"http://example.com/\n",
            "has the control character \\x0a at byte 20; a URL holds it only "
            "percent-encoded, as %0A"},
        {"https://example.com/\0evil"s, "has the control character \\x00 at byte 21"},
        {"x:/a\"b", "has the character \"\\\"\" at byte 5; a URL holds it only percent-encoded, as %22"},
        {"x:/a{b}", "has the character \"{\" at byte 5"},
        {"http://example.com/%zz",
            "has \"%zz\" at byte 20, which is not a percent escape: \"%\" must come before "
            "two hexadecimal digits"},
        {"http://example.com/%4", "has \"%4\" at byte 20, which is not a percent escape"},
        {"http://exa%2mple.com/", "has \"%2m\" at byte 11, which is not a percent escape"},
        {"http://example.com:port/", "has \"/\" at byte 24, where a URL cannot have it"},
        {"x://h/p?q[0]=1", "has \"[\" at byte 10, where a URL cannot have it"},
        {"http://[::1", "ends before it is complete"},
    };
    for (const auto& [text, fault] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(NSURL::URLWithString(text), nullptr);
        const auto found = sim::urlSyntaxFault(text);
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(found->starts_with(fault)) << *found;
    }
}

TEST(URLSyntaxFault, FindsNoneInAURLOrInTextWithoutAScheme)
{
    for (const auto& text : {"https://user:pw@Example.com:8443/a/b?x=1&y=%2F#frag"s, "com.example.app:/oauth2redirect"s,
             "com.example.app:///oauth2redirect"s, "http://[::1]:8080/x"s, "a:"s,
             // Relative references: not URLs, but nothing wrong with their syntax.
             "offers/42"s, "//example.com/x"s, ""s, "?q=1"s,
             // No scheme: what follows the colon is not read as a URL.
             ":no-scheme"s, "1http://starts.with.a.digit"s}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(sim::urlSyntaxFault(text), std::nullopt);
    }
}

} // namespace
