// The scene delegate connecting scenes: a window showing the web host for a
// window scene, nothing at all for another kind, launch URLs offered to the
// sign-in client and the whole connection forwarded; and the window it keeps.

#include "SceneDelegate.h"
#include "ForwarderCalls.h"
#include "SceneFactory.h"
#include "SimulatedPlatform.h"
#include "platform/SignInClient.h"
#include "platform/UIWindow.h"
#include "platform/WebHostViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAreArray;
using Operation = test::ForwarderCalls::Operation;

// Pulls one string field from each record, keeping record order for the ordered and unordered
// matchers.
std::vector<std::string> stringsOf(const std::vector<sim::Trace::Record>& records, const char* field)
{
    std::vector<std::string> values;
    for (const auto& record : records)
        values.push_back(record[field].get<std::string>());
    return values;
}

// Each test gets a platform with app services configured, a recorder of forwarder calls and a
// fresh delegate. Tests that loop replace the delegate themselves.
class SceneConnection : public testing::Test {
protected:
    SceneConnection() { p.withAppServices(); }

    // Always passes the scene's own session. The session test calls the delegate directly to pass
    // a different one.
    void connect(const std::shared_ptr<UIScene>& scene, const std::shared_ptr<UISceneConnectionOptions>& options)
    {
        delegate->scene_willConnectToSession_options(scene, scene->session(), options);
    }

    // Returns an empty list unless there is exactly one sceneConnected record, so a doubled
    // forwarding fails the URL comparison.
    std::vector<std::string> launchURLsForwarded() const
    {
        const auto records = p.recordsNamed("forwarder.sceneConnected");
        return records.size() == 1 ? records[0]["urls"].get<std::vector<std::string>>() : std::vector<std::string> {};
    }

    // Counts the web hosts the simulated device holds at the moment of the call.
    int webHostCount()
    {
        int hosts = 0;
        p.device.forEachWebHost([&](WebHostViewController&) { ++hosts; });
        return hosts;
    }

    test::SimulatedPlatform p;
    test::ForwarderCalls forwarded;
    std::shared_ptr<SceneDelegate> delegate = alloc<SceneDelegate>()->init();
};

TEST_F(SceneConnection, ASceneThatIsNotAWindowSceneGetsNoWindowAndGoesNowhere)
{
    const auto otherScene = test::makeScene("other");
    const auto earlierWindow = alloc<UIWindow>()->initWithWindowScene(otherScene);
    ASSERT_TRUE(earlierWindow);
    // A presented flow with state st would claim the redirect below if it ever reached sign-in.
    SignInClient::sharedInstance()->presentSignIn("st");
    // Clears the trace so that only records from the connection remain.
    p.trace.clear();

    // First with no window held, then with an existing one. In both cases the delegate must leave
    // what it holds untouched.
    for (const auto& held : {std::shared_ptr<UIWindow>(), earlierWindow}) {
        SCOPED_TRACE(held ? "holding a window" : "holding nothing");
        delegate->setWindow(held);
        // A plain UIScene, not a window scene.
        const auto scene = test::makeScene<UIScene>("s1");
        // Launch events that would each leave a record, had they gone anywhere.
        connect(scene,
            test::makeLaunchOptions(
                test::makeContextSet({"https://example.com/a", "com.example.app:/oauth2redirect?code=x&state=st"}),
                {test::makeActivity(NSUserActivityTypeBrowsingWeb, "https://example.com/page")}));
        // Turning the run loop lets any deferred delivery happen before the checks.
        p.device.turnRunLoop();

        EXPECT_EQ(delegate->window(), held);
        EXPECT_THAT(p.names(), IsEmpty());
        EXPECT_THAT(forwarded.all(), IsEmpty());
        EXPECT_EQ(webHostCount(), 0);
        // Still presenting shows that the redirect never reached the sign-in client.
        EXPECT_TRUE(SignInClient::sharedInstance()->isPresenting());
    }
}

TEST_F(SceneConnection, AWindowSceneWithoutLaunchURLsShowsTheWebHostInAKeyWindow)
{
    // A null options pointer, options with null sets, and an empty set all mean there is no launch
    // URL.
    const struct {
        const char* what;
        std::shared_ptr<UISceneConnectionOptions> options;
    } cases[] = {
        {"no options", nullptr},
        {"options without sets", std::make_shared<UISceneConnectionOptions>(nullptr, nullptr)},
        {"options with empty sets", test::makeLaunchOptions(test::makeContextSet({}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh delegate for each case, so a window from an earlier case cannot affect this one.
        delegate = alloc<SceneDelegate>()->init();
        p.trace.clear();
        forwarded.clear();
        const auto scene = test::makeScene(c.what);

        connect(scene, c.options);

        const auto window = delegate->window();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isKeyWindow());
        EXPECT_EQ(window->windowScene(), scene);
        EXPECT_EQ(scene->keyWindow(), window);
        const auto host = std::dynamic_pointer_cast<WebHostViewController>(window->rootViewController());
        ASSERT_TRUE(host);
        EXPECT_EQ(host->window(), window);
        // Exactly these two steps, in this order. No signIn.checked appears because there is no
        // URL to check.
        EXPECT_THAT(p.names(), ElementsAre("window.keyAndVisible", "forwarder.sceneConnected"));
        // The root is in place before the window is shown, not set after.
        EXPECT_EQ(p.recordsNamed("window.keyAndVisible")[0]["rootViewController"], "WebHostViewController");

        ASSERT_EQ(forwarded.all().size(), 1u);
        const auto& call = forwarded.all()[0];
        EXPECT_EQ(call.operation, Operation::sceneConnected);
        EXPECT_EQ(call.scene, scene);
        EXPECT_EQ(call.session, scene->session());
        // The options are forwarded as the very same pointer, including a null one.
        EXPECT_EQ(call.options, c.options);

        // The web host appears only once the run loop turns, so the appearance is checked after
        // it.
        p.device.turnRunLoop();
        EXPECT_TRUE(host->hasAppeared());
        const auto appeared = p.recordsNamed("webHost.appeared");
        ASSERT_EQ(appeared.size(), 1u);
        EXPECT_EQ(appeared[0]["scene"], c.what);
    }
}

TEST_F(SceneConnection, LaunchURLsAreAllCheckedBetweenTheWindowAndTheForwarderWhateverTheAnswers)
{
    const std::vector<std::string> urls {"https://example.com/a", "myapp://open/b", "https://example.com/c"};
    for (const bool claimed : {false, true}) {
        SCOPED_TRACE(claimed ? "sign-in claims them all" : "sign-in claims none");
        // Fixing the answer tests both outcomes with the same URLs.
        SignInClient::sharedInstance()->setAnswerOverride([claimed](const NSURL&) { return claimed; });
        delegate = alloc<SceneDelegate>()->init();
        p.trace.clear();
        forwarded.clear();
        const auto scene = test::makeScene(claimed ? "claimed" : "unclaimed");
        const auto options = test::makeLaunchOptions(test::makeContextSet(urls));

        connect(scene, options);

        // The order is the same whatever the answer: the window shown, one check per URL, then the
        // forwarding.
        EXPECT_THAT(p.names(),
            ElementsAre("window.keyAndVisible", "signIn.checked", "signIn.checked", "signIn.checked",
                "forwarder.sceneConnected"));
        // Unordered, because the order of a set's contexts is not fixed.
        EXPECT_THAT(stringsOf(p.recordsNamed("signIn.checked"), "url"), UnorderedElementsAreArray(urls));
        for (const auto& check : p.recordsNamed("signIn.checked"))
            EXPECT_EQ(check["claimed"], claimed);
        // Claimed URLs are still forwarded at launch.
        EXPECT_THAT(launchURLsForwarded(), UnorderedElementsAreArray(urls));
        // The connection goes on as it came: the very options and URL contexts.
        ASSERT_EQ(forwarded.all().size(), 1u);
        EXPECT_EQ(forwarded.all()[0].options, options);
        EXPECT_EQ(forwarded.all()[0].options->URLContexts(), options->URLContexts());

        // Clears the trace so that only records from the run loop are compared.
        p.trace.clear();
        p.device.turnRunLoop();
        // Every launch URL reaches the web app, claimed or not.
        EXPECT_THAT(stringsOf(p.recordsNamed("webApp.urlOpen"), "url"), UnorderedElementsAreArray(urls));
    }
}

TEST_F(SceneConnection, ALaunchRedirectClaimedBySignInCompletesTheFlowAndStillReachesTheWebApp)
{
    const auto signIn = SignInClient::sharedInstance();
    // Presents a flow whose state matches the redirect's state=st.
    signIn->presentSignIn("st");
    p.trace.clear();
    const std::string redirect = "com.example.app:/oauth2redirect?code=x&state=st";
    const auto scene = test::makeScene("s1");

    connect(scene, test::makeLaunchOptions(test::makeContextSet({redirect, "https://example.com/a"})));

    // The flow completes exactly once and is no longer presented.
    EXPECT_EQ(p.recordsNamed("signIn.completed").size(), 1u);
    EXPECT_FALSE(signIn->isPresenting());
    // The claimed redirect is still forwarded alongside the other URL.
    EXPECT_THAT(launchURLsForwarded(), UnorderedElementsAreArray({redirect, std::string("https://example.com/a")}));

    p.device.turnRunLoop();
    // Contains, not exact matching, because the check is only that the redirect also reaches the
    // web app.
    EXPECT_THAT(stringsOf(p.recordsNamed("webApp.urlOpen"), "url"), Contains(redirect));
}

TEST_F(SceneConnection, AWebPageActivityAtLaunchGoesToTheForwarderUncheckedAndOnToTheWebApp)
{
    // Were it asked, the sign-in client would claim anything.
    SignInClient::sharedInstance()->setAnswerOverride([](const NSURL&) { return true; });
    const auto activity = test::makeActivity(NSUserActivityTypeBrowsingWeb, "https://example.com/page");
    const auto scene = test::makeScene("s1");

    // No URL contexts, only one web page activity.
    connect(scene, test::makeLaunchOptions(nullptr, {activity}));

    // There is no signIn.checked record: the activity's URL is never offered to sign-in.
    EXPECT_THAT(p.names(), ElementsAre("window.keyAndVisible", "forwarder.sceneConnected"));
    const auto connected = p.recordsNamed("forwarder.sceneConnected");
    ASSERT_EQ(connected.size(), 1u);
    // The forwarder's record counts the activities it was given.
    EXPECT_EQ(connected[0]["activities"], 1);
    ASSERT_EQ(forwarded.all().size(), 1u);
    ASSERT_TRUE(forwarded.all()[0].options);
    ASSERT_TRUE(forwarded.all()[0].options->userActivities());
    EXPECT_TRUE(forwarded.all()[0].options->userActivities()->containsObject(activity));

    p.device.turnRunLoop();
    EXPECT_THAT(stringsOf(p.recordsNamed("webApp.urlOpen"), "url"), ElementsAre("https://example.com/page"));
}

TEST_F(SceneConnection, TheForwarderGetsTheSessionItWasGivenNotTheScenesOwn)
{
    const auto scene = test::makeScene("s1");
    // A session made apart from the scene, under the same name.
    const auto given = std::make_shared<UISceneSession>("s1", UIWindowSceneSessionRoleApplication);
    // Makes sure the two sessions are distinct objects, so the check below can tell them apart.
    ASSERT_NE(given, scene->session());
    const auto options = test::makeLaunchOptions(test::makeContextSet({"https://example.com/a"}));

    delegate->scene_willConnectToSession_options(scene, given, options);

    ASSERT_EQ(forwarded.all().size(), 1u);
    EXPECT_EQ(forwarded.all()[0].scene, scene);
    EXPECT_EQ(forwarded.all()[0].session, given);
    EXPECT_EQ(forwarded.all()[0].options, options);
}

TEST_F(SceneConnection, ASecondConnectionKeepsTheNewWindowAndReleasesTheFirst)
{
    const auto first = test::makeScene("s1");
    const auto second = test::makeScene("s2");
    connect(first, nullptr);
    ASSERT_TRUE(delegate->window());
    // Weak pointers watch for the release without keeping the objects alive.
    const std::weak_ptr<UIWindow> firstWindow = delegate->window();
    const std::weak_ptr<UIViewController> firstHost = delegate->window()->rootViewController();

    connect(second, nullptr);

    ASSERT_TRUE(delegate->window());
    EXPECT_EQ(delegate->window()->windowScene(), second);
    // Both expire only if the delegate held the last strong references to the first window and its
    // host.
    EXPECT_TRUE(firstWindow.expired());
    EXPECT_TRUE(firstHost.expired());
}

TEST_F(SceneConnection, StoringTheStoredWindowKeepsItAndStoringNothingReleasesIt)
{
    connect(test::makeScene("s1"), nullptr);
    const std::weak_ptr<UIWindow> window = delegate->window();

    // Storing the same window again must keep it alive rather than release it.
    delegate->setWindow(delegate->window());
    ASSERT_FALSE(window.expired());
    EXPECT_EQ(delegate->window(), window.lock());

    // Storing null drops the delegate's reference, and with the test holding only a weak pointer,
    // the window is freed.
    delegate->setWindow(nullptr);
    EXPECT_FALSE(delegate->window());
    EXPECT_TRUE(window.expired());
}

TEST_F(SceneConnection, WhenNoWindowCanBeMadeTheLaunchURLsAreStillCheckedAndForwarded)
{
    connect(test::makeScene("s1"), nullptr);
    const std::weak_ptr<UIWindow> earlier = delegate->window();
    ASSERT_FALSE(earlier.expired());
    p.trace.clear();
    forwarded.clear();
    // Makes the next window creation on the simulated device fail.
    p.device.windowCreationFails = true;
    const auto scene = test::makeScene("s2");
    const auto options = test::makeLaunchOptions(test::makeContextSet({"https://example.com/a", "myapp://open/b"}));

    connect(scene, options);

    // The delegate ends with no window; the earlier one is released, not kept as a fallback.
    EXPECT_FALSE(delegate->window());
    EXPECT_TRUE(earlier.expired());
    // There is no window.keyAndVisible, but both URLs are still checked and the connection is
    // still forwarded.
    EXPECT_THAT(p.names(), ElementsAre("signIn.checked", "signIn.checked", "forwarder.sceneConnected"));
    ASSERT_EQ(forwarded.all().size(), 1u);
    EXPECT_EQ(forwarded.all()[0].scene, scene);
    EXPECT_EQ(forwarded.all()[0].options, options);

    p.device.turnRunLoop();
    // With no window there is no web host, so nothing appears after the run loop turns.
    EXPECT_THAT(p.names(), Not(Contains("webHost.appeared")));
    EXPECT_EQ(webHostCount(), 0);
}

TEST_F(SceneConnection, ADelegateWithoutAWindowGoesQuietly)
{
    for (const bool connectedOtherScene : {false, true}) {
        SCOPED_TRACE(connectedOtherScene ? "after a scene that is not a window scene" : "never connected");
        auto quiet = alloc<SceneDelegate>()->init();
        const auto scene = test::makeScene<UIScene>("s1");
        // Connecting a plain UIScene with no options gives the delegate nothing to show.
        if (connectedOtherScene)
            quiet->scene_willConnectToSession_options(scene, scene->session(), nullptr);

        // Destroying the delegate and then turning the run loop must leave no record and make no
        // forwarder call.
        quiet.reset();
        p.device.turnRunLoop();

        EXPECT_THAT(p.names(), IsEmpty());
        EXPECT_THAT(forwarded.all(), IsEmpty());
    }
}

TEST_F(SceneConnection, TheWindowOutlivesTheSceneDisconnectingButNotTheDelegate)
{
    const auto scene = test::makeScene("s1");
    connect(scene, nullptr);
    const std::weak_ptr<UIWindow> window = delegate->window();

    // Disconnecting the scene leaves the delegate's window in place.
    delegate->sceneDidDisconnect(scene);
    ASSERT_FALSE(window.expired());
    EXPECT_EQ(delegate->window(), window.lock());

    // The test holds only a weak pointer, so releasing the delegate frees the window.
    delegate.reset();
    EXPECT_TRUE(window.expired());
}

} // namespace
