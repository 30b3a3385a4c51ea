// The scene-event forwarder: a scene's launch URLs and activities wait for
// that scene's web host and then reach every web host once; opened URLs and
// continued web pages reach them at once; the last URL is remembered.

#include "platform/SceneEventForwarder.h"
#include "SimulatedPlatform.h"
#include "platform/NSSet.h"
#include "platform/NSURL.h"
#include "platform/NSUserActivity.h"
#include "platform/UIOpenURLContext.h"
#include "platform/UIScene.h"
#include "platform/UISceneConnectionOptions.h"
#include "platform/UISceneSession.h"
#include "platform/UIWindow.h"
#include "platform/WebHostViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Delivery = std::pair<std::string, std::string>; // the web host's scene, the URL

// The session points back to its scene, so scene->session() and the session's scene agree. The
// identifier is what records report as the web host's "scene".
std::shared_ptr<UIWindowScene> makeScene(const std::string& identifier)
{
    auto session = std::make_shared<UISceneSession>(identifier, UIWindowSceneSessionRoleApplication);
    auto scene = std::make_shared<UIWindowScene>(session);
    session->setScene(scene);
    return scene;
}

// An empty source application leaves the option unset, so the web app's record shows empty options
// for such a URL.
std::shared_ptr<UIOpenURLContext> contextFor(const std::string& url, const std::string& sourceApplication = {})
{
    auto options = std::make_shared<UISceneOpenURLOptions>();
    if (!sourceApplication.empty())
        options->sourceApplication = sourceApplication;
    return std::make_shared<UIOpenURLContext>(NSURL::URLWithString(url), options);
}

// An empty URL leaves webpageURL unset, unlike a URL given as an empty string.
std::shared_ptr<NSUserActivity> activityFor(const std::string& type, const std::string& url = {})
{
    auto activity = alloc<NSUserActivity>()->initWithActivityType(type);
    if (!url.empty())
        activity->setWebpageURL(NSURL::URLWithString(url));
    return activity;
}

// Empty vectors become empty sets, not null ones; the test for launches with nothing uses all
// three forms.
std::shared_ptr<UISceneConnectionOptions> launchOptions(const std::vector<std::shared_ptr<UIOpenURLContext>>& contexts,
    const std::vector<std::shared_ptr<NSUserActivity>>& activities = {})
{
    return std::make_shared<UISceneConnectionOptions>(
        std::make_shared<NSSet<UIOpenURLContext>>(contexts), std::make_shared<NSSet<NSUserActivity>>(activities));
}

class SceneEventForwarderTest : public testing::Test {
protected:
    // A window on the scene with a web host as its root, shown on the run loop's next turn.
    std::shared_ptr<UIWindow> showWebHost(const std::shared_ptr<UIWindowScene>& scene)
    {
        auto window = alloc<UIWindow>()->initWithWindowScene(scene);
        window->setRootViewController(alloc<WebHostViewController>()->init());
        // The web host appears only on the next run loop turn, and that appearance is what
        // releases a scene's waiting launch events in these tests.
        window->makeKeyAndVisible();
        platform.device.turnRunLoop();
        // Holding the scene and window keeps the web host alive; clearing windows lets a host go
        // away.
        scenes.push_back(scene);
        windows.push_back(window);
        return window;
    }

    void connect(const std::shared_ptr<UIWindowScene>& scene, const std::shared_ptr<UISceneConnectionOptions>& options)
    {
        forwarder->scene_willConnectToSession_options(scene, scene->session(), options);
    }

    // What the web application has been told of opened URLs, in order.
    std::vector<Delivery> deliveries() const
    {
        std::vector<Delivery> found;
        for (const auto& record : platform.recordsNamed("webApp.urlOpen"))
            found.emplace_back(record["scene"].get<std::string>(), record["url"].get<std::string>());
        return found;
    }

    std::string lastOpened() const
    {
        // "<nothing>" stands for no remembered URL, so a missing URL can be compared as a string.
        const auto& url = forwarder->lastOpenedURL();
        return url ? url->absoluteString() : "<nothing>";
    }

    test::SimulatedPlatform platform;
    // Declared after platform, so the simulated platform already exists when shared() is first
    // called.
    std::shared_ptr<SceneEventForwarder> forwarder = SceneEventForwarder::shared();
    // The system keeps the scenes and windows shown.
    std::vector<std::shared_ptr<UIWindowScene>> scenes;
    std::vector<std::shared_ptr<UIWindow>> windows;
};

TEST_F(SceneEventForwarderTest, IsTheDevicesOwn)
{
    ASSERT_NE(forwarder, nullptr);
    // Every call to shared() returns the same instance.
    EXPECT_EQ(SceneEventForwarder::shared(), forwarder);
}

// Neither the launch URL nor the launch activity is delivered, or remembered, until the scene's
// own web host appears.
TEST_F(SceneEventForwarderTest, LaunchEventsWaitForTheScenesWebHost)
{
    const auto scene = makeScene("A");
    connect(scene,
        launchOptions({contextFor("myapp://launch", "com.example.mail")},
            {activityFor(NSUserActivityTypeBrowsingWeb, "https://example.com/page")}));
    EXPECT_TRUE(deliveries().empty());
    EXPECT_EQ(lastOpened(), "<nothing>");

    showWebHost(scene);
    EXPECT_THAT(deliveries(),
        testing::UnorderedElementsAre(Delivery {"A", "myapp://launch"}, Delivery {"A", "https://example.com/page"}));
    // A launch URL keeps the options it came with.
    const nlohmann::ordered_json fromMail = {{"sourceApplication", "com.example.mail"}};
    for (const auto& record : platform.recordsNamed("webApp.urlOpen")) {
        SCOPED_TRACE(record.dump());
        const bool launchURL = record["url"] == "myapp://launch";
        // The launch URL carries its source application; the activity's page URL comes with an
        // empty options object.
        EXPECT_EQ(record["options"], launchURL ? fromMail : nlohmann::ordered_json::object());
    }
    // Either URL may be remembered last, since the order of delivery between the two is not fixed.
    EXPECT_THAT(lastOpened(), testing::AnyOf("myapp://launch", "https://example.com/page"));
}

// A second window on the same scene and a direct webHostDidAppear call both leave the single
// delivery alone.
TEST_F(SceneEventForwarderTest, LaunchEventsAreReplayedOnce)
{
    const auto scene = makeScene("A");
    connect(scene, launchOptions({contextFor("myapp://launch")}));
    showWebHost(scene);
    ASSERT_EQ(deliveries().size(), 1u);

    // Another window of the same scene, and the runtime asked again: nothing new.
    showWebHost(scene);
    forwarder->webHostDidAppear(scene);
    EXPECT_EQ(deliveries().size(), 1u);
}

// A's web host appeared first, so when B's appears the launch URL goes to A and then to B.
TEST_F(SceneEventForwarderTest, LaunchEventsReachEveryAppearedWebHost)
{
    const auto first = makeScene("A");
    const auto second = makeScene("B");
    showWebHost(first);

    connect(second, launchOptions({contextFor("myapp://for-b")}));
    EXPECT_TRUE(deliveries().empty()) << "B's web host has not appeared yet";

    showWebHost(second);
    EXPECT_EQ(deliveries(), (std::vector<Delivery> {{"A", "myapp://for-b"}, {"B", "myapp://for-b"}}));
}

// The parameter is how many web hosts are already shown before the new scene connects.
class ManyWebHosts : public SceneEventForwarderTest, public testing::WithParamInterface<int> { };

// With 3 already shown, the expected order is S0, S1, S2 and then "new", each told once.
TEST_P(ManyWebHosts, EachIsToldOnceInTheOrderTheyAppeared)
{
    const int already = GetParam();
    std::vector<Delivery> expected;
    for (int i = 0; i < already; ++i) {
        const auto id = "S" + std::to_string(i);
        showWebHost(makeScene(id));
        expected.emplace_back(id, "myapp://launch");
    }
    const auto scene = makeScene("new");
    connect(scene, launchOptions({contextFor("myapp://launch")}));
    showWebHost(scene);
    expected.emplace_back("new", "myapp://launch");
    EXPECT_EQ(deliveries(), expected);
}

// Zero covers the case where the new scene's own host is the only one.
INSTANTIATE_TEST_SUITE_P(AlreadyShown, ManyWebHosts, testing::Values(0, 3, 4, 5, 9));

// B's web host appearing does not release A's launch URL. Once A's appears, B, which appeared
// first, is told before A.
TEST_F(SceneEventForwarderTest, AnotherScenesWebHostDoesNotReleaseLaunchEvents)
{
    const auto waiting = makeScene("A");
    const auto other = makeScene("B");
    connect(waiting, launchOptions({contextFor("myapp://for-a")}));

    showWebHost(other);
    EXPECT_TRUE(deliveries().empty());

    showWebHost(waiting);
    EXPECT_EQ(deliveries(), (std::vector<Delivery> {{"B", "myapp://for-a"}, {"A", "myapp://for-a"}}));
}

TEST_F(SceneEventForwarderTest, AWebHostThatWentAwayIsNotTold)
{
    const auto gone = makeScene("A");
    const auto staying = makeScene("B");
    showWebHost(gone);
    // Dropping the test's window references lets A's web host go away before B is shown.
    windows.clear();
    showWebHost(staying);

    // An opened URL goes at once to every web host still present, here only B's.
    forwarder->scene_openURLContexts(staying,
        std::make_shared<NSSet<UIOpenURLContext>>(
            std::vector<std::shared_ptr<UIOpenURLContext>> {contextFor("myapp://x")}));
    EXPECT_EQ(deliveries(), (std::vector<Delivery> {{"B", "myapp://x"}}));
}

// A second connection adds to the waiting launch events rather than replacing them, so all three
// are delivered.
TEST_F(SceneEventForwarderTest, AScenesConnectingTwiceBeforeItsWebHostLosesNothing)
{
    const auto scene = makeScene("A");
    connect(scene, launchOptions({contextFor("myapp://first")}));
    connect(scene,
        launchOptions(
            {contextFor("myapp://second")}, {activityFor(NSUserActivityTypeBrowsingWeb, "https://example.com/third")}));

    showWebHost(scene);
    EXPECT_THAT(deliveries(),
        testing::UnorderedElementsAre(Delivery {"A", "myapp://first"}, Delivery {"A", "myapp://second"},
            Delivery {"A", "https://example.com/third"}));
}

// Null options, options holding null sets, and empty sets all leave nothing waiting and nothing
// remembered.
TEST_F(SceneEventForwarderTest, ALaunchWithNothingLeavesNothingWaiting)
{
    const auto scene = makeScene("A");
    connect(scene, nullptr);
    connect(scene, std::make_shared<UISceneConnectionOptions>(nullptr, nullptr));
    connect(scene, launchOptions({}));
    showWebHost(scene);
    EXPECT_TRUE(deliveries().empty());
    EXPECT_EQ(lastOpened(), "<nothing>");
}

// Unlike launch events, a URL opened before any web host is not replayed when one appears; it only
// becomes the last opened URL.
TEST_F(SceneEventForwarderTest, OpenedURLsGoAtOnceAndDoNotWait)
{
    const auto scene = makeScene("A");
    const auto opened = [&](const std::string& url) {
        forwarder->scene_openURLContexts(scene,
            std::make_shared<NSSet<UIOpenURLContext>>(
                std::vector<std::shared_ptr<UIOpenURLContext>> {contextFor(url)}));
    };

    // With no web host yet, an opened URL is remembered only.
    opened("myapp://early");
    EXPECT_EQ(lastOpened(), "myapp://early");
    showWebHost(scene);
    EXPECT_TRUE(deliveries().empty());

    opened("myapp://later");
    EXPECT_EQ(deliveries(), (std::vector<Delivery> {{"A", "myapp://later"}}));
    EXPECT_EQ(lastOpened(), "myapp://later");
}

TEST_F(SceneEventForwarderTest, OpenedContextsWithTheSameURLAreEachDelivered)
{
    const auto scene = makeScene("A");
    showWebHost(scene);
    const auto url = NSURL::URLWithString("myapp://twice");
    const auto contexts = std::make_shared<NSSet<UIOpenURLContext>>(std::vector<std::shared_ptr<UIOpenURLContext>> {
        std::make_shared<UIOpenURLContext>(url, nullptr), std::make_shared<UIOpenURLContext>(url, nullptr)});

    forwarder->scene_openURLContexts(scene, contexts);
    EXPECT_EQ(deliveries(), (std::vector<Delivery> {{"A", "myapp://twice"}, {"A", "myapp://twice"}}));
    // The remembered URL is the very NSURL object that was opened, not merely an equal one.
    EXPECT_EQ(forwarder->lastOpenedURL(), url);
}

TEST_F(SceneEventForwarderTest, OpenedNothingDoesNothing)
{
    const auto scene = makeScene("A");
    showWebHost(scene);
    // A null set, an empty set and a context with a null URL are each ignored: nothing is
    // delivered or remembered.
    forwarder->scene_openURLContexts(scene, nullptr);
    forwarder->scene_openURLContexts(scene, std::make_shared<NSSet<UIOpenURLContext>>());
    forwarder->scene_openURLContexts(scene,
        std::make_shared<NSSet<UIOpenURLContext>>(
            std::vector<std::shared_ptr<UIOpenURLContext>> {std::make_shared<UIOpenURLContext>(nullptr, nullptr)}));
    EXPECT_TRUE(deliveries().empty());
    EXPECT_EQ(lastOpened(), "<nothing>");
}

struct ActivityCase {
    const char* name;
    std::string type;
    std::string url;
    // Whether continuing, or launching with, this activity reaches the web app.
    bool forwarded;
};

// Lets the test framework print a case by its name in failure output.
void PrintTo(const ActivityCase& c, std::ostream* out)
{
    *out << c.name;
}

class ActivityForwarding : public SceneEventForwarderTest, public testing::WithParamInterface<ActivityCase> { };

TEST_P(ActivityForwarding, WhenContinued)
{
    const auto& c = GetParam();
    const auto scene = makeScene("A");
    showWebHost(scene);
    // A forwarded web page first, so the test can check that an activity that is not forwarded
    // leaves the remembered URL as it was.
    forwarder->scene_continueUserActivity(scene, activityFor(NSUserActivityTypeBrowsingWeb, "myapp://before"));
    const auto before = forwarder->lastOpenedURL();
    // Clears the trace so the priming delivery does not count among the deliveries.
    platform.trace.clear();

    const auto activity = activityFor(c.type, c.url);
    forwarder->scene_continueUserActivity(scene, activity);
    if (c.forwarded) {
        EXPECT_EQ(deliveries(), (std::vector<Delivery> {{"A", c.url}}));
        EXPECT_EQ(forwarder->lastOpenedURL(), activity->webpageURL());
    } else {
        EXPECT_TRUE(deliveries().empty());
        EXPECT_EQ(forwarder->lastOpenedURL(), before);
    }
}

TEST_P(ActivityForwarding, AtLaunch)
{
    const auto& c = GetParam();
    const auto scene = makeScene("A");
    const auto activity = activityFor(c.type, c.url);
    connect(scene, launchOptions({}, {activity}));
    showWebHost(scene);
    if (c.forwarded) {
        EXPECT_EQ(deliveries(), (std::vector<Delivery> {{"A", c.url}}));
        EXPECT_EQ(forwarder->lastOpenedURL(), activity->webpageURL());
    } else {
        EXPECT_TRUE(deliveries().empty());
        // Nothing was remembered before the launch, so an activity that is not forwarded leaves
        // the last URL null.
        EXPECT_EQ(forwarder->lastOpenedURL(), nullptr);
    }
}

// Only the exact web-browsing type with a URL is forwarded; the lowercase spelling shows the type
// comparison is case-sensitive. Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(Activities, ActivityForwarding,
    testing::Values(ActivityCase {"WebPage", NSUserActivityTypeBrowsingWeb, "https://example.com/page", true},
        ActivityCase {"WebPageWithoutItsURL", NSUserActivityTypeBrowsingWeb, "", false},
        ActivityCase {"AnotherTypeWithAURL", "com.example.app.reading", "https://example.com/page", false},
        ActivityCase {"TheWebTypeInAnotherCase", "nsuseractivitytypebrowsingweb", "https://example.com/page", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneEventForwarderTest, ContinuingNothingDoesNothing)
{
    const auto scene = makeScene("A");
    showWebHost(scene);
    forwarder->scene_continueUserActivity(scene, nullptr);
    EXPECT_TRUE(deliveries().empty());
    EXPECT_EQ(lastOpened(), "<nothing>");
}

TEST_F(SceneEventForwarderTest, TellsItsObserverOfEveryCall)
{
    using Operation = SceneEventForwarder::Call::Operation;
    std::vector<SceneEventForwarder::Call> calls;
    // The observer captures a local vector by reference, and the forwarder is the shared instance,
    // so the observer is removed before that vector goes out of scope.
    forwarder->setCallObserver([&calls](const SceneEventForwarder::Call& call) { calls.push_back(call); });

    const auto scene = makeScene("A");
    const auto options = launchOptions({contextFor("myapp://launch")});
    const auto contexts = std::make_shared<NSSet<UIOpenURLContext>>(
        std::vector<std::shared_ptr<UIOpenURLContext>> {contextFor("myapp://opened")});
    const auto activity = activityFor(NSUserActivityTypeBrowsingWeb, "https://example.com/page");

    connect(scene, options);
    forwarder->scene_openURLContexts(scene, contexts);
    forwarder->scene_continueUserActivity(scene, activity);
    forwarder->setCallObserver(nullptr);

    // One call each for connecting, opening and continuing, each carrying the same objects that
    // were passed in.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, Operation::sceneConnected);
    EXPECT_EQ(calls[0].scene, scene);
    EXPECT_EQ(calls[0].session, scene->session());
    EXPECT_EQ(calls[0].options, options);
    EXPECT_EQ(calls[1].operation, Operation::urlContextsOpened);
    EXPECT_EQ(calls[1].scene, scene);
    EXPECT_EQ(calls[1].urlContexts, contexts);
    EXPECT_EQ(calls[2].operation, Operation::userActivityContinued);
    EXPECT_EQ(calls[2].scene, scene);
    EXPECT_EQ(calls[2].userActivity, activity);
}

} // namespace
