// The sign-in client claims a URL only when it is the redirect of the flow it
// presents, with that flow's state, and only once. The authorization response
// in a redirect's query never reaches the trace.

#include "platform/SignInClient.h"
#include "SimulatedPlatform.h"
#include "platform/NSURL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The redirect registered for the fixture's client; tests append a query or fragment to it to
// build the responses they hand over.
constexpr const char* redirect = "myapp://auth.example.com/callback";

// Each test gets a fresh simulated platform and a client registered with redirect; tests that need
// another registered URI assign a new client, which records into the same platform.
class SignInClientTest : public testing::Test {
protected:
    // Parses the text first and flags any text NSURL refuses, so a refused parse shows as a
    // failure rather than as a quiet null passed to handleURL; the result is whether the client
    // claimed the URL.
    bool handle(const std::string& text)
    {
        const auto url = NSURL::URLWithString(text);
        EXPECT_NE(url, nullptr) << text;
        return client->handleURL(url);
    }

    // Reads the url field of the newest "signIn.checked" record: "<no check>" when nothing has
    // been checked yet, "<null>" when the field is JSON null, as it is after handleURL(nullptr).
    std::string lastCheckedURL() const
    {
        const auto checked = platform.recordsNamed("signIn.checked");
        if (checked.empty())
            return "<no check>";
        return checked.back()["url"].is_null() ? "<null>" : checked.back()["url"].get<std::string>();
    }

    // Each claimed redirect adds one "signIn.completed" record, so this count is the number of
    // flows finished.
    std::size_t completions() const { return platform.recordsNamed("signIn.completed").size(); }

    // Declared before client, so it is constructed before the client and destroyed after it.
    test::SimulatedPlatform platform;
    std::shared_ptr<SignInClient> client = std::make_shared<SignInClient>(NSURL::URLWithString(redirect));
};

// The shared client is null until app services are configured; after that, repeated calls return
// the same pointer, registered with the app's redirect URI.
TEST(SignInClientShared, ExistsOnlyOnceAppServicesAreConfigured)
{
    test::SimulatedPlatform platform;
    EXPECT_EQ(SignInClient::sharedInstance(), nullptr);
    platform.withAppServices();
    const auto client = SignInClient::sharedInstance();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->redirectURI(), nullptr);
    EXPECT_EQ(client->redirectURI()->absoluteString(), "com.example.app:/oauth2redirect");
    EXPECT_EQ(SignInClient::sharedInstance(), client);
}

// With no flow presented there is no state to match, so even an empty state parameter is refused.
TEST_F(SignInClientTest, ClaimsNothingWhileNotPresenting)
{
    EXPECT_FALSE(client->isPresenting());
    EXPECT_FALSE(handle(std::string(redirect) + "?state=s1&code=c"));
    EXPECT_FALSE(handle(std::string(redirect) + "?state=&code=c"));
    EXPECT_EQ(completions(), 0u);
}

// Presenting records the registered redirect; a claim ends the flow and adds one completion, so
// the identical response afterwards finds no flow and is refused.
TEST_F(SignInClientTest, ClaimsItsRedirectOnceAndStopsPresenting)
{
    client->presentSignIn("s1");
    ASSERT_TRUE(client->isPresenting());
    EXPECT_EQ(platform.recordsNamed("signIn.presenting").at(0)["redirect"], redirect);

    EXPECT_TRUE(handle(std::string(redirect) + "?state=s1&code=c"));
    EXPECT_FALSE(client->isPresenting());
    EXPECT_EQ(completions(), 1u);

    // The same response again is not a flow's any more.
    EXPECT_FALSE(handle(std::string(redirect) + "?state=s1&code=c"));
    EXPECT_EQ(completions(), 1u);
}

// Each case presents again because a claim ends the flow; the cases show that the scheme's case, a
// fragment, percent-encoding in the name or value, and empty query parameters do not stop a match.
TEST_F(SignInClientTest, ClaimsTheRedirectWrittenDifferently)
{
    const char* claimed[] = {
        "myapp://auth.example.com/callback?state=s1",
        "MyApp://auth.example.com/callback?state=s1",
        "myapp://auth.example.com/callback?state=s1#section",
        "myapp://auth.example.com/callback?st%61te=%73%31",
        "myapp://auth.example.com/callback?state=s1&&code=c&",
    };
    for (const auto* text : claimed) {
        SCOPED_TRACE(text);
        client->presentSignIn("s1");
        EXPECT_TRUE(handle(text));
        EXPECT_FALSE(client->isPresenting());
    }
}

// The state is percent-decoded but a plus is not read as a space: "a+b/c+d" stays "a+b/c+d" and
// differs from "a b/c+d", while "%20", "%2F" and "%2B" decode to exactly the presented state.
TEST_F(SignInClientTest, DecodesTheStateBeforeComparing)
{
    client->presentSignIn("a b/c+d");
    EXPECT_FALSE(handle(std::string(redirect) + "?state=a+b/c+d"));
    EXPECT_TRUE(handle(std::string(redirect) + "?state=a%20b%2Fc%2Bd"));
}

// One presentation covers every case, so each refusal must leave the flow presenting; the cases
// show the host, port, user info and path are compared exactly and case matters for them, the
// state must be in the query, and a parameter named twice is refused.
TEST_F(SignInClientTest, LeavesEveryOtherURLAndKeepsPresenting)
{
    const char* unclaimed[] = {
        // The redirect, without this flow's state.
        "myapp://auth.example.com/callback?state=s2",
        "myapp://auth.example.com/callback?state=S1",
        "myapp://auth.example.com/callback?state=s1x",
        "myapp://auth.example.com/callback?state=",
        "myapp://auth.example.com/callback?code=c",
        "myapp://auth.example.com/callback?",
        "myapp://auth.example.com/callback",
        "myapp://auth.example.com/callback?xstate=s1",
        "myapp://auth.example.com/callback#state=s1",
        "myapp://auth.example.com/callback?code=c#state=s1",
        // This flow's state, in a response that names a parameter twice: which value counts is unclear.
        "myapp://auth.example.com/callback?code=c&state=s1&state=EVIL",
        "myapp://auth.example.com/callback?state=s1&state=s1",
        "myapp://auth.example.com/callback?state=s1&code=a&code=b",
        "myapp://auth.example.com/callback?state=s1&code=a&c%6Fde=b",
        "myapp://auth.example.com/callback?state=s1&flag&flag",
        // This flow's state, somewhere else.
        "myapp://auth.example.com/Callback?state=s1",
        "myapp://auth.example.com/callback/?state=s1",
        "myapp://auth.example.com/callback/more?state=s1",
        "myapp://auth.example.com/callbac?state=s1",
        "myapp://auth.example.com/?state=s1",
        "myapp://auth.example.com?state=s1",
        "myapp://evil.example.com/callback?state=s1",
        "myapp://auth.example.com.evil.example/callback?state=s1",
        "myapp://auth.example.com:8080/callback?state=s1",
        "myapp://AUTH.example.com/callback?state=s1",
        "myapp://user@auth.example.com/callback?state=s1",
        "myapp:/callback?state=s1",
        "myapp:auth.example.com/callback?state=s1",
        "otherapp://auth.example.com/callback?state=s1",
        "myapps://auth.example.com/callback?state=s1",
        "https://auth.example.com/callback?state=s1",
    };
    client->presentSignIn("s1");
    for (const auto* text : unclaimed) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(handle(text));
        EXPECT_TRUE(client->isPresenting());
    }
    EXPECT_FALSE(client->handleURL(nullptr));
    EXPECT_EQ(completions(), 0u);
    // None of those spoilt the flow.
    EXPECT_TRUE(handle(std::string(redirect) + "?state=s1"));
}

// Without an authority, the scheme still matches in any case and the path must be exact; any
// authority, even the empty one in ":///", is refused.
TEST_F(SignInClientTest, MatchesARedirectWithoutAuthorityByPath)
{
    // The registered form of native apps: a reversed domain and a path, no authority.
    client = std::make_shared<SignInClient>(NSURL::URLWithString("com.example.app:/oauth2redirect"));
    const std::pair<const char*, bool> cases[] = {
        {"com.example.app:/oauth2redirect?state=s1", true},
        {"COM.Example.App:/oauth2redirect?state=s1", true},
        {"com.example.app://oauth2redirect?state=s1", false},
        // An authority, even an empty one, where the registered URI has none.
        {"com.example.app:///oauth2redirect?state=s1", false},
        {"COM.EXAMPLE.APP:///oauth2redirect?state=s1", false},
        {"com.example.app:oauth2redirect?state=s1", false},
        {"com.example.app:/oauth2redirect/?state=s1", false},
        {"com.example.app:/?state=s1", false},
    };
    // Presenting again on each case restores the flow that a claimed case ended, so the cases do
    // not depend on one another.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        client->presentSignIn("s1");
        EXPECT_EQ(handle(text), expected);
    }
}

// With an authority registered, a response path of "/" and an empty path both match the registered
// empty path.
TEST_F(SignInClientTest, EmptyPathAndSlashAreTheSameWithAnAuthority)
{
    client = std::make_shared<SignInClient>(NSURL::URLWithString("myapp://auth.example.com"));
    client->presentSignIn("s1");
    EXPECT_TRUE(handle("myapp://auth.example.com/?state=s1"));
    client->presentSignIn("s1");
    EXPECT_TRUE(handle("myapp://auth.example.com?state=s1"));
}

// A second presentation replaces the first state: "first" is refused without ending the flow, and
// only "second" completes it.
TEST_F(SignInClientTest, ANewFlowReplacesTheOld)
{
    client->presentSignIn("first");
    client->presentSignIn("second");
    EXPECT_FALSE(handle(std::string(redirect) + "?state=first"));
    EXPECT_TRUE(client->isPresenting());
    EXPECT_TRUE(handle(std::string(redirect) + "?state=second"));
    EXPECT_FALSE(client->isPresenting());
    EXPECT_EQ(completions(), 1u);
}

// While an override is set, its answer is returned in place of the client's own match: the flow's
// own redirect is refused, no completion is recorded and presenting is left as it was.
TEST_F(SignInClientTest, TheAnswerOverrideDecidesAndCompletesNothing)
{
    std::string asked;
    client->setAnswerOverride([&asked](const NSURL& url) {
        asked = url.absoluteString();
        return url.scheme() == "https";
    });
    // Not presenting, and not the redirect: the override alone answers.
    EXPECT_TRUE(handle("https://example.com/anything?x=1"));
    EXPECT_EQ(asked, "https://example.com/anything?x=1");

    client->presentSignIn("s1");
    EXPECT_FALSE(handle(std::string(redirect) + "?state=s1"));
    EXPECT_TRUE(client->isPresenting());
    EXPECT_TRUE(handle("https://example.com/other"));
    EXPECT_TRUE(client->isPresenting());
    EXPECT_EQ(completions(), 0u);

    // A nothing is not put to the override.
    asked.clear();
    // A null URL is refused before the override is asked, so asked stays empty.
    EXPECT_FALSE(client->handleURL(nullptr));
    EXPECT_EQ(asked, "");
}

// Any URL that is the redirect, in whatever scheme case, is traced without its query and fragment,
// whether claimed, refused, or checked after the flow ended; afterwards every record is scanned
// for the secret.
TEST_F(SignInClientTest, TheTraceNeverShowsARedirectsQuery)
{
    const std::string secret = "SECRET-CODE";
    client->presentSignIn("s1");

    // A URL to hand over and the text its check record must show.
    struct Check {
        std::string url;
        std::string shown;
    };
    const Check checks[] = {
        // Refused: not this flow's state.
        {std::string(redirect) + "?state=wrong&code=" + secret, redirect},
        // Refused: the scheme in another case is still the redirect.
        {"MyApp://auth.example.com/callback?code=" + secret, "MyApp://auth.example.com/callback"},
        {std::string(redirect) + "?code=" + secret + "#" + secret, redirect},
        // Claimed.
        {std::string(redirect) + "?state=s1&code=" + secret, redirect},
        // Not presenting any more, and still the redirect.
        {std::string(redirect) + "?state=s1&code=" + secret, redirect},
    };
    for (const auto& check : checks) {
        SCOPED_TRACE(check.url);
        handle(check.url);
        EXPECT_EQ(lastCheckedURL(), check.shown);
    }

    // Whatever an override claims is kept as short.
    client->setAnswerOverride([](const NSURL&) { return true; });
    // The override claims this URL, and its query is left out of the trace as well.
    handle("https://example.com/landing?token=" + secret);
    EXPECT_EQ(lastCheckedURL(), "https://example.com/landing");

    for (const auto& record : platform.trace.records())
        EXPECT_EQ(record.dump().find(secret), std::string::npos) << record.dump();
}

// Responses that differ from the registered redirect only in host case, an empty authority, scheme
// case, or a repeated state are refused, yet their query is still kept out of the trace.
TEST_F(SignInClientTest, TheTraceHidesTheQueryOfAResponseItDoesNotClaim)
{
    // Responses sent to the redirect written a little differently are not
    // claimed, but their query is an authorization response all the same.
    const std::string secret = "SECRET-CODE";
    const struct {
        const char* registered;
        std::string url;
        std::string shown;
    } checks[] = {
        {redirect, std::string(redirect) + "?code=" + secret + "&state=s1&state=s2", redirect},
        {redirect, "myapp://AUTH.EXAMPLE.COM/callback?state=s1&code=" + secret, "myapp://AUTH.EXAMPLE.COM/callback"},
        {"com.example.app:/oauth2redirect", "com.example.app:///oauth2redirect?state=s1&code=" + secret,
            "com.example.app:///oauth2redirect"},
        {"com.example.app:/oauth2redirect", "Com.Example.App:/oauth2redirect?state=s2&code=" + secret,
            "Com.Example.App:/oauth2redirect"},
        {"myapp://auth.example.com", "MYAPP://auth.example.com/?code=" + secret, "MYAPP://auth.example.com/"},
    };
    for (const auto& check : checks) {
        SCOPED_TRACE(check.url);
        // A new client per case, since each case registers a different redirect; the platform is
        // shared, so lastCheckedURL reads the record this case just added.
        client = std::make_shared<SignInClient>(NSURL::URLWithString(check.registered));
        client->presentSignIn("s1");
        EXPECT_FALSE(handle(check.url));
        EXPECT_EQ(lastCheckedURL(), check.shown);
    }
    for (const auto& record : platform.trace.records())
        EXPECT_EQ(record.dump().find(secret), std::string::npos) << record.dump();
}

// A URL that is neither the redirect nor claimed is traced whole, query and fragment included, and
// a null URL is traced as JSON null.
TEST_F(SignInClientTest, TheTraceShowsOtherURLsWhole)
{
    client->presentSignIn("s1");
    handle("https://example.com/page?item=7#top");
    EXPECT_EQ(lastCheckedURL(), "https://example.com/page?item=7#top");
    client->handleURL(nullptr);
    EXPECT_EQ(lastCheckedURL(), "<null>");
}

} // namespace
