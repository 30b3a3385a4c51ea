// The scene delegate while its scene runs: opened URLs pass the sign-in filter
// before the rest goes on to the forwarder, and continued user activities go
// to the forwarder untouched. The scene here shows its web host already, so
// whatever gets through is seen by the web application.

#include "ForwarderCalls.h"
#include "SceneDelegate.h"
#include "SceneFactory.h"
#include "SimulatedPlatform.h"
#include "platform/SignInClient.h"
#include "platform/UIWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;
using Operation = test::ForwarderCalls::Operation;

const std::string pageA = "https://example.com/a";
const std::string pageB = "https://example.com/b";
const std::string customC = "myapp://open/c";

// Collects one string field from each record, keeping the records' order; the field must hold a
// string in every record, since `get<std::string>` is applied to each.
std::vector<std::string> stringsOf(const std::vector<sim::Trace::Record>& records, const char* field)
{
    std::vector<std::string> values;
    for (const auto& record : records)
        values.push_back(record[field].get<std::string>());
    return values;
}

// Fixture for a scene that is already running: the constructor connects the scene with app
// services, lets its web host appear and then wipes every record, so each test sees only the
// events it causes itself.
class RunningScene : public testing::Test {
protected:
    RunningScene()
    {
        // App services are set up before the scene connects; the test without them further down
        // shows opened URLs then reach the forwarder with no sign-in check at all.
        p.withAppServices();
        // No connection options means no launch URLs, so nothing is left waiting to be replayed
        // when the web host appears.
        delegate->scene_willConnectToSession_options(scene, scene->session(), nullptr);
        // One run loop turn lets the window and its web host appear, as the forwarder's own tests
        // do after showing a web host.
        p.device.turnRunLoop();
        // Kept so each test can check that handling a URL or an activity leaves the delegate's
        // window untouched.
        shownWindow = delegate->window();
        // Both the trace and the captured forwarder calls are cleared, so the connection made
        // above counts in neither.
        p.trace.clear();
        forwarded.clear();
    }

    void claimOnly(std::set<std::string> claimed)
    {
        SignInClient::sharedInstance()->setAnswerOverride(
            [claimed = std::move(claimed)](const NSURL& url) { return claimed.contains(url.absoluteString()); });
    }

    // The URLs the web application was told of, in the order the trace records them.
    std::vector<std::string> urlsOpenedInTheWebApp() const
    {
        return stringsOf(p.recordsNamed("webApp.urlOpen"), "url");
    }

    test::SimulatedPlatform p;
    test::ForwarderCalls forwarded;
    // "s1" is the identifier that the forwarder's records report under "scene".
    std::shared_ptr<UIWindowScene> scene = test::makeScene("s1");
    std::shared_ptr<SceneDelegate> delegate = alloc<SceneDelegate>()->init();
    std::shared_ptr<UIWindow> shownWindow;
};

// Each case replaces the claimed set and clears the trace before opening. For "one of three
// claimed" the expected trace is three signIn.checked, one forwarder.urlsOpened and two
// webApp.urlOpen, in that order.
TEST_F(RunningScene, OpenedURLsAreEachCheckedAndOnlyTheUnclaimedAreForwardedTogether)
{
    const struct {
        const char* what;
        std::optional<std::vector<std::string>> opened; // nothing: no set at all
        std::set<std::string> claimed;
        std::vector<std::string> forwarded;
    } cases[] = {
        {"one of three claimed", std::vector {pageA, pageB, customC}, {pageA}, {pageB, customC}},
        {"none claimed", std::vector {pageA, pageB, customC}, {}, {pageA, pageB, customC}},
        {"all claimed", std::vector {pageA, pageB, customC}, {pageA, pageB, customC}, {}},
        {"an empty set", std::vector<std::string> {}, {}, {}},
        {"no set", std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        claimOnly(c.claimed);
        p.trace.clear();
        // With no set at all this becomes an empty list, so no checks are expected.
        const auto opened = c.opened ? c.opened.value() : std::vector<std::string> {};

        // The "no set" case passes a null pointer instead of an empty set, so both inputs are
        // exercised.
        delegate->scene_openURLContexts(scene, c.opened ? test::makeContextSet(*c.opened) : nullptr);

        // Every check comes first, then one forwarder call for all that is left.
        std::vector<std::string> expected(opened.size(), "signIn.checked");
        // When every URL is claimed, or none was given, no forwarder call is expected at all, not
        // a call with an empty set.
        if (!c.forwarded.empty()) {
            expected.push_back("forwarder.urlsOpened");
            expected.insert(expected.end(), c.forwarded.size(), "webApp.urlOpen");
        }
        EXPECT_EQ(p.names(), expected);
        // Compared unordered, because the contexts come in a set whose iteration order the test
        // does not fix.
        EXPECT_THAT(stringsOf(p.recordsNamed("signIn.checked"), "url"), UnorderedElementsAreArray(opened));
        // This loop runs once or not at all; the exact trace compared above has already fixed the
        // count.
        for (const auto& call : p.recordsNamed("forwarder.urlsOpened")) {
            EXPECT_EQ(call["scene"], "s1");
            EXPECT_THAT(call["urls"].get<std::vector<std::string>>(), UnorderedElementsAreArray(c.forwarded));
        }
        EXPECT_THAT(urlsOpenedInTheWebApp(), UnorderedElementsAreArray(c.forwarded));
        EXPECT_EQ(delegate->window(), shownWindow);
    }
}

// Checks identity rather than URLs: the forwarder must receive the very context objects that were
// opened, minus the claimed one, so this reads the captured calls instead of the trace.
TEST_F(RunningScene, UnclaimedContextsReachTheForwarderAsTheVeryObjectsOpened)
{
    const auto claimedContext = test::makeURLContext(pageA);
    const auto kept = test::makeURLContext(pageB);
    const auto alsoKept = test::makeURLContext(customC);
    claimOnly({pageA});

    delegate->scene_openURLContexts(
        scene, std::make_shared<NSSet<UIOpenURLContext>>(std::vector {claimedContext, kept, alsoKept}));

    const auto calls = forwarded.of(Operation::urlContextsOpened);
    // Asserted rather than expected, so the test stops before indexing calls[0] when there is no
    // call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scene, scene);
    ASSERT_TRUE(calls[0].urlContexts);
    EXPECT_EQ(calls[0].urlContexts->count(), 2u);
    EXPECT_TRUE(calls[0].urlContexts->containsObject(kept));
    EXPECT_TRUE(calls[0].urlContexts->containsObject(alsoKept));
    EXPECT_FALSE(calls[0].urlContexts->containsObject(claimedContext));
}

// The two contexts share a URL and differ only in their source application, so the URL alone
// cannot tell them apart. Only the answer given to each check decides which one is kept.
TEST_F(RunningScene, ContextsWithTheSameURLAreEachKeptOrDroppedByTheirOwnAnswer)
{
    const std::string url = "https://example.com/same";
    // The sign-in client's answer to each check, in the order the checks come.
    const std::vector<bool> answerSets[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    for (const auto& answers : answerSets) {
        SCOPED_TRACE(testing::PrintToString(answers));
        const auto contexts = std::make_shared<NSSet<UIOpenURLContext>>(
            std::vector {test::makeURLContext(url, "first"), test::makeURLContext(url, "second")});
        ASSERT_EQ(contexts->count(), 2u);
        // The counter sits behind a shared pointer so the lambda's copy and the test see the same
        // count. `answers.at` throws if a third check ever comes.
        auto checks = std::make_shared<std::size_t>(0);
        SignInClient::sharedInstance()->setAnswerOverride(
            [answers, checks](const NSURL&) { return answers.at((*checks)++); });
        // A set is checked in the order it iterates; the contexts answered "no" are the ones kept.
        std::vector<std::string> keptSources;
        std::size_t position = 0;
        // For {true, false}, the context this loop visits second is the one kept.
        for (const auto& context : *contexts) {
            if (!answers[position++])
                keptSources.push_back(*context->options()->sourceApplication);
        }
        p.trace.clear();

        delegate->scene_openURLContexts(scene, contexts);

        EXPECT_EQ(*checks, 2u);
        // One forwarder call when any context is kept, and none for {true, true}.
        EXPECT_EQ(p.recordsNamed("forwarder.urlsOpened").size(), keptSources.empty() ? 0u : 1u);
        std::vector<std::string> sourcesSeen;
        for (const auto& open : p.recordsNamed("webApp.urlOpen")) {
            EXPECT_EQ(open["url"], url);
            // An options object without sourceApplication yields "", which then fails to match the
            // expected "first" or "second".
            sourcesSeen.push_back(open["options"].value("sourceApplication", ""));
        }
        EXPECT_THAT(sourcesSeen, UnorderedElementsAreArray(keptSources));
    }
}

// The scene is a plain UIScene, not a window scene: the delegate gets no window from it, yet both
// URLs are still checked and pageB is forwarded under "s2".
TEST_F(RunningScene, URLsOpenedOnASceneThatIsNotAWindowSceneAreFilteredAndForwardedAllTheSame)
{
    const auto otherScene = test::makeScene<UIScene>("s2");
    const auto windowless = alloc<SceneDelegate>()->init();
    windowless->scene_willConnectToSession_options(otherScene, otherScene->session(), nullptr);
    claimOnly({pageA});

    windowless->scene_openURLContexts(otherScene, test::makeContextSet({pageA, pageB}));

    EXPECT_EQ(p.recordsNamed("signIn.checked").size(), 2u);
    const auto calls = p.recordsNamed("forwarder.urlsOpened");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["scene"], "s2");
    EXPECT_THAT(calls[0]["urls"].get<std::vector<std::string>>(), ElementsAre(pageB));
    EXPECT_FALSE(windowless->window());
}

// Sign-in is presented with state "st". While running, the redirect carrying that state is
// claimed, which completes sign-in and stops the URL there. A redirect with another state is not
// claimed, so sign-in goes on presenting and the URL is forwarded. Among the launch URLs the
// claimed redirect still completes sign-in and also reaches the web app.
TEST_F(RunningScene, ARedirectClaimedWhileRunningGoesNoFurtherWhereasAtLaunchItReachesTheWebApp)
{
    const std::string presented = "com.example.app:/oauth2redirect?code=x&state=st";
    const struct {
        const char* what;
        bool atLaunch;
        std::string url;
        bool claimed;
    } cases[] = {
        {"opened while running", false, presented, true},
        {"opened while running, for another flow", false, "com.example.app:/oauth2redirect?code=x&state=old", false},
        {"among the launch URLs", true, presented, true},
    };
    const auto signIn = SignInClient::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Presented again in each case, because a claimed redirect ends the presentation.
        signIn->presentSignIn("st");
        p.trace.clear();
        // A fresh scene and delegate per case; they are used only when the URL comes at launch.
        const auto launched = test::makeScene(c.what);
        const auto launchDelegate = alloc<SceneDelegate>()->init();

        if (c.atLaunch) {
            launchDelegate->scene_willConnectToSession_options(
                launched, launched->session(), test::makeLaunchOptions(test::makeContextSet({c.url})));
        } else {
            delegate->scene_openURLContexts(scene, test::makeContextSet({c.url}));
        }
        // The turn lets the launched scene's web host appear, so its waiting launch URLs can be
        // delivered.
        p.device.turnRunLoop();

        EXPECT_EQ(p.recordsNamed("signIn.completed").size(), c.claimed ? 1u : 0u);
        EXPECT_EQ(signIn->isPresenting(), !c.claimed);
        // At launch the URL always reaches the web app; while running it does so only when
        // unclaimed.
        const bool reachesWebApp = c.atLaunch || !c.claimed;
        EXPECT_EQ(testing::Value(urlsOpenedInTheWebApp(), testing::Contains(c.url)), reachesWebApp);
        // Only a URL opened while running goes through forwarder.urlsOpened; launch URLs come
        // through the connection instead.
        if (!c.atLaunch) {
            EXPECT_EQ(p.recordsNamed("forwarder.urlsOpened").size(), c.claimed ? 0u : 1u);
        }
    }
}

// The override claims every URL, so any check would drop the activity. An activity reaching the
// forwarder with no signIn.checked in the trace shows that the sign-in client is never asked.
TEST_F(RunningScene, EveryContinuedActivityGoesToTheForwarderOnceWithoutTheSignInClient)
{
    const struct {
        const char* what;
        std::string type;
        std::string webpageURL;
        bool reachesWebApp;
    } cases[] = {
        {"a web page with its URL", NSUserActivityTypeBrowsingWeb, "https://example.com/page", true},
        {"a web page without a URL", NSUserActivityTypeBrowsingWeb, "", false},
        {"another type carrying a URL", "com.example.app.viewItem", "https://example.com/item", false},
    };
    // Were it asked, the sign-in client would claim anything.
    SignInClient::sharedInstance()->setAnswerOverride([](const NSURL&) { return true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p.trace.clear();
        forwarded.clear();
        const auto activity = test::makeActivity(c.type, c.webpageURL);

        delegate->scene_continueUserActivity(scene, activity);

        // Only the web-browsing type with a URL reaches the web app; another type carrying a URL
        // does not.
        if (c.reachesWebApp) {
            EXPECT_THAT(p.names(), ElementsAre("forwarder.activityContinued", "webApp.urlOpen"));
        } else {
            EXPECT_THAT(p.names(), ElementsAre("forwarder.activityContinued"));
        }
        const auto continued = p.recordsNamed("forwarder.activityContinued");
        ASSERT_EQ(continued.size(), 1u);
        EXPECT_EQ(continued[0]["type"], c.type);
        ASSERT_EQ(forwarded.all().size(), 1u);
        EXPECT_EQ(forwarded.all()[0].operation, Operation::userActivityContinued);
        EXPECT_EQ(forwarded.all()[0].scene, scene);
        // The forwarder receives the same activity object that was continued.
        EXPECT_EQ(forwarded.all()[0].userActivity, activity);
        if (c.reachesWebApp) {
            EXPECT_THAT(urlsOpenedInTheWebApp(), ElementsAre(c.webpageURL));
        }
        EXPECT_EQ(delegate->window(), shownWindow);
    }
}

// The delegate's window belongs to "s1", yet events arriving for "s2" must be forwarded with "s2";
// the captured calls also keep the order in which the events came.
TEST_F(RunningScene, EventsForAnotherSceneGoOnWithThatSceneNotTheOneItsWindowShows)
{
    const auto another = test::makeScene("s2");
    // Asserted first, so a matching scene in the calls below can only come from the event's own
    // argument.
    ASSERT_EQ(delegate->window()->windowScene(), scene);

    delegate->scene_openURLContexts(another, test::makeContextSet({pageA}));
    delegate->scene_continueUserActivity(another, test::makeActivity(NSUserActivityTypeBrowsingWeb, pageB));

    ASSERT_EQ(forwarded.all().size(), 2u);
    EXPECT_EQ(forwarded.all()[0].operation, Operation::urlContextsOpened);
    EXPECT_EQ(forwarded.all()[1].operation, Operation::userActivityContinued);
    for (const auto& call : forwarded.all())
        EXPECT_EQ(call.scene, another);
}

// With no app services, nothing is checked: the trace holds a single forwarder call with both
// URLs, and no web-app open, since no web host was shown.
TEST(SceneDelegateWithoutAppServices, ForwardsEveryOpenedURLUnchecked)
{
    test::SimulatedPlatform p;
    const auto scene = test::makeScene("s1");
    const auto delegate = alloc<SceneDelegate>()->init();

    delegate->scene_openURLContexts(scene, test::makeContextSet({pageA, pageB}));

    EXPECT_THAT(p.names(), ElementsAre("forwarder.urlsOpened"));
    const auto opened = p.recordsNamed("forwarder.urlsOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_THAT(opened[0]["urls"].get<std::vector<std::string>>(), UnorderedElementsAreArray({pageA, pageB}));
}

} // namespace
