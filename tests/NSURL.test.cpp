// NSURL: which texts make a URL, how one splits into its parts, and the
// query lookups the sign-in client relies on.

#include "platform/NSURL.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Each accepted text comes back unchanged from absoluteString, including upper-case scheme and
// host, userinfo, port, fragment, an IPv6 literal, and a one-letter scheme with nothing after the
// colon.
TEST(NSURLParsing, AcceptsAbsoluteURLsAsWritten)
{
    for (const std::string& text : std::vector<std::string> {
             "https://example.com",
             "https://user:pw@Example.com:8443/a/b?x=1&y=2#frag",
             "com.example.app:/oauth2redirect",
             "myapp://callback",
             "mailto:someone@example.com",
             "urn:isbn:0451450523",
             "file:///etc/hosts",
             "http://[::1]:8080/x",
             "HTTP://EXAMPLE.COM/",
             "a:",
         }) {
        SCOPED_TRACE(text);
        const auto url = NSURL::URLWithString(text);
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->absoluteString(), text);
    }
}

// Each of these gives nullptr, not a partial URL: no scheme, a scheme starting with a digit, a
// space, a bad or short percent escape, a port that is not a number, a newline, or a NUL anywhere.
// The s suffix keeps the NUL bytes inside each std::string.
TEST(NSURLParsing, RefusesWhatIsNotAnAbsoluteURL)
{
    for (const auto& text : {
             ""s,
             "relative"s,
             "/an/absolute/path"s,
             "//example.com/network-path"s,
             "?query=only"s,
             "#fragment"s,
             ":no-scheme"s,
             "1http://starts.with.a.digit"s,
             "http://exa mple.com"s,
             "https://example.com/a b"s,
             "http://example.com/%zz"s,
             "http://example.com/%4"s,
             "http://example.com:port/"s,
             "http://example.com/\n"s,
             // A NUL would end the text early for a C parser; what follows must not be lost silently.
             "https://example.com/\0evil"s,
             "\0https://example.com/"s,
             "https://example.com/\0"s,
         }) {
        // PrintToString shows NULs and newlines escaped in the trace line.
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(NSURL::URLWithString(text), nullptr);
    }
}

// Expected parts of one URL. authority and query are optional because absent and empty differ;
// host, port and path are plain strings, empty when absent.
struct Split {
    const char* text;
    const char* scheme;
    std::optional<std::string> authority;
    const char* host;
    const char* port;
    const char* path;
    std::optional<std::string> query;
};

TEST(NSURLParsing, SplitsIntoItsParts)
{
    const Split cases[] = {
        {"https://user:pw@Example.com:8443/a/b?x=1&y=2#frag", "https", "user:pw@Example.com:8443", "Example.com",
            "8443", "/a/b", "x=1&y=2"},
        {"com.example.app:/oauth2redirect?code=1", "com.example.app", std::nullopt, "", "", "/oauth2redirect",
            "code=1"},
        // "//" with nothing after it is an empty authority, not none.
        {"com.example.app:///oauth2redirect", "com.example.app", "", "", "", "/oauth2redirect", std::nullopt},
        {"myapp://callback", "myapp", "callback", "callback", "", "", std::nullopt},
        {"myapp://callback/", "myapp", "callback", "callback", "", "/", std::nullopt},
        {"https://example.com?", "https", "example.com", "example.com", "", "", ""},
        {"https://example.com/#a?b=1", "https", "example.com", "example.com", "", "/", std::nullopt},
        {"https://example.com/p?q=1#f?g", "https", "example.com", "example.com", "", "/p", "q=1"},
        {"https://example.com:/p", "https", "example.com:", "example.com", "", "/p", std::nullopt},
        {"http://[::1]:8080/x", "http", "[::1]:8080", "::1", "8080", "/x", std::nullopt},
        {"file:///etc/hosts", "file", "", "", "", "/etc/hosts", std::nullopt},
        {"mailto:someone@example.com", "mailto", std::nullopt, "", "", "someone@example.com", std::nullopt},
        {"urn:isbn:0451450523", "urn", std::nullopt, "", "", "isbn:0451450523", std::nullopt},
        {"a:", "a", std::nullopt, "", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = NSURL::URLWithString(c.text);
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->authority(), c.authority);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
    }
}

// A query parameter name and the first value expected for it, nullopt when the name does not
// occur.
struct Lookup {
    const char* text;
    const char* name;
    std::optional<std::string> value;
};

// Names match after decoding, exactly and case-sensitively: "st%61te" matches state, but "statex",
// "xstate" and "A" do not match. In values, + becomes a space, %2B a literal plus, and hex digits
// may be either case. Only the first = splits, a name without = gives "", empty pieces between
// ampersands are skipped, and nothing after # is searched.
TEST(NSURLQuery, FindsTheFirstValueDecoded)
{
    const Lookup cases[] = {
        {"x://h/p?a=1&b=2", "b", "2"},
        {"x://h/p?a=1&a=2", "a", "1"},
        {"x://h/p?statex=1&state=2", "state", "2"},
        {"x://h/p?xstate=1", "state", std::nullopt},
        {"x://h/p?&&a=1", "a", "1"},
        {"x://h/p?redirect=https%3A%2F%2Fexample.com%2F", "redirect", "https://example.com/"},
        {"x://h/p?q=a+b", "q", "a b"},
        {"x://h/p?q=a%2Bb", "q", "a+b"},
        {"x://h/p?st%61te=x", "state", "x"},
        {"x://h/p?a=%41", "a", "A"},
        {"x://h/p?a=%4a%4A", "a", "JJ"},
        {"x://h/p?a=b=c", "a", "b=c"},
        {"x://h/p?flag&a=1", "flag", ""},
        {"x://h/p?a=", "a", ""},
        {"x://h/p?state=abc#state=fragment", "state", "abc"},
        {"x://h/p#state=fragment", "state", std::nullopt},
        {"x://h/p?", "a", std::nullopt},
        {"x://h/p", "a", std::nullopt},
        {"x://h/p?a=1", "A", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " [" + c.name + "]");
        const auto url = NSURL::URLWithString(c.text);
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->queryValue(c.name), c.value);
    }
}

// queryItems keeps every pair in order, duplicates included, decoded as queryValue decodes them;
// empty pieces are skipped, yet "=v" stays as a pair with an empty name.
TEST(NSURLQuery, ListsEveryParameterDecodedInOrder)
{
    using Items = std::vector<std::pair<std::string, std::string>>;
    const std::pair<const char*, Items> cases[] = {
        {"x://h/p?b=2&a=1&b=3", {{"b", "2"}, {"a", "1"}, {"b", "3"}}},
        {"x://h/p?st%61te=s%31&state=s+1", {{"state", "s1"}, {"state", "s 1"}}},
        {"x://h/p?&&flag&=v&a=b=c&", {{"flag", ""}, {"", "v"}, {"a", "b=c"}}},
        {"x://h/p?a=1#b=2", {{"a", "1"}}},
        {"x://h/p?", {}},
        {"x://h/p", {}},
    };
    for (const auto& [text, items] : cases) {
        SCOPED_TRACE(text);
        const auto url = NSURL::URLWithString(text);
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->queryItems(), items);
    }
}

// withoutQuery cuts at the first ? or #, whichever comes first, and keeps userinfo, port, path
// parameters and the original case of scheme and host.
TEST(NSURLQuery, WithoutQueryDropsQueryAndFragmentOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/p?x=1#f", "https://h/p"},
        {"https://h/p#f?x=1", "https://h/p"},
        {"https://h/p?", "https://h/p"},
        {"https://h/p", "https://h/p"},
        {"https://user:pw@h:81/a/b;c", "https://user:pw@h:81/a/b;c"},
        {"com.example.app:/oauth2redirect?code=secret&state=s", "com.example.app:/oauth2redirect"},
        {"MyApp://Callback?code=secret", "MyApp://Callback"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto url = NSURL::URLWithString(text);
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->withoutQuery(), expected);
    }
}

} // namespace
