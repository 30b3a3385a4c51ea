// The application delegate: launch configures app services before any scene
// connects, every scene session gets a fresh default configuration with the
// scene delegate, and the delegate holds no window of its own.

#include "AppDelegate.h"
#include "LaunchFailure.h"
#include "OS/OperatingSystem.h"
#include "RunApphost.h"
#include "SceneDelegate.h"
#include "SimulatedPlatform.h"
#include "platform/AppServicesClient.h"
#include "platform/NSURL.h"
#include "platform/PushMessagingClient.h"
#include "platform/SignInClient.h"
#include "platform/UIScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Makes the delegate as the system does, from the registered class alone; the cast gives null if
// the class makes something other than an AppDelegate, which the tests then assert on.
std::shared_ptr<AppDelegate> makeDelegate()
{
    return std::dynamic_pointer_cast<AppDelegate>(AppDelegate::class_()->makeInstance());
}

// Links the session to its scene as well as the scene to its session, so windows can be built on
// the scene without going through the operating system.
std::shared_ptr<UIWindowScene> makeWindowScene(const std::string& identifier)
{
    const auto session = std::make_shared<UISceneSession>(identifier, UIWindowSceneSessionRoleApplication);
    auto scene = std::make_shared<UIWindowScene>(session);
    session->setScene(scene);
    return scene;
}

// Designated initialisers would warn of the fields left out.
sim::ConnectEvent connectEvent(std::string scene, bool windowScene = true, std::optional<std::string> role = {})
{
    // Only the scene, the window flag and the role are set; the other fields keep their defaults,
    // so no launch URLs are replayed.
    sim::ConnectEvent event;
    event.scene = std::move(scene);
    event.windowScene = windowScene;
    event.role = std::move(role);
    return event;
}

// Counts exact matches, so a test can tell a single record from a repeated one, e.g. 1 for one
// appServices.configured.
long countNamed(const std::vector<std::string>& names, const std::string& name)
{
    return std::count(names.begin(), names.end(), name);
}

// True as soon as any record name starts with "scene.", which lets a refused launch be checked for
// having reached no scene at all.
bool anySceneRecord(const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("scene."); });
}

// A copy of the sample bundle in its own temporary folder, to spoil at will.
class BundleCopy {
public:
    // mkdtemp fills in the XXXXXX in place and creates the folder; the recursive copy puts the
    // whole sample bundle under it.
    BundleCopy()
    {
        char folder[] = "/tmp/appdelegate-bundle-XXXXXX";
        root_ = mkdtemp(folder);
        std::filesystem::copy(SAMPLE_BUNDLE, root_, std::filesystem::copy_options::recursive);
    }
    // remove_all takes the folder and everything written into it, so each case starts from an
    // untouched copy.
    ~BundleCopy() { std::filesystem::remove_all(root_); }
    // Copying is forbidden so that two objects never remove the same folder.
    BundleCopy(const BundleCopy&) = delete;
    BundleCopy& operator=(const BundleCopy&) = delete;

    // Nothing removes the file.
    void replace(const std::string& name, const std::optional<std::string>& content) const
    {
        // Removed first so that no content leaves the file missing; this remove reports no error
        // when the file is already absent.
        std::filesystem::remove(root_ / name);
        if (content)
            std::ofstream(root_ / name, std::ios::binary) << *content;
    }
    std::string path() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

} // namespace

// --- Launch ---------------------------------------------------------------

TEST(AppDelegateLaunch, ConfiguresAppServicesOnceAndAnswersTrueWhateverTheOptions)
{
    const auto withURL = [] {
        auto options = alloc<NSDictionary>();
        options->setObject_forKey(NSURL::URLWithString("sample://welcome?from=launch"), "url");
        return options;
    };
    const auto withSeveral = [] {
        auto options = alloc<NSDictionary>();
        options->setObject_forKey(NSURL::URLWithString("https://app.example.com/offers/42"), "url");
        options->setObject_forKey(alloc<NSDictionary>(), "remoteNotification");
        return options;
    };
    // Each case builds its options inside the loop, so no dictionary is shared between platforms.
    const struct {
        const char* label;
        std::function<std::shared_ptr<NSDictionary>()> options;
    } cases[] = {
        {"no options", [] { return std::shared_ptr<NSDictionary>(); }},
        {"empty options", [] { return alloc<NSDictionary>(); }},
        {"a URL", withURL},
        {"several entries", withSeveral},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh platform per case, so the clients can be checked as absent from an empty start
        // each time.
        test::SimulatedPlatform platform;
        const auto delegate = makeDelegate();
        ASSERT_TRUE(delegate);
        // Before the launch neither client exists; the launch is what makes them.
        EXPECT_FALSE(SignInClient::sharedInstance());
        EXPECT_FALSE(PushMessagingClient::messaging());

        const auto options = c.options();
        EXPECT_TRUE(delegate->application_didFinishLaunchingWithOptions(UIApplication::sharedApplication(), options));

        // The launch writes exactly one record, whatever the options hold.
        EXPECT_EQ(platform.names(), std::vector<std::string> {"appServices.configured"});
        EXPECT_TRUE(AppServicesClient::isConfigured());
        EXPECT_TRUE(SignInClient::sharedInstance());
        EXPECT_TRUE(PushMessagingClient::messaging());
    }
}

// Covers the other way the delegate is made, alloc then init, and the name-to-class registry
// looked up in both directions.
TEST(AppDelegateLaunch, IsRegisteredByNameAndLaunchesWhenMadeByAllocAndInit)
{
    test::SimulatedPlatform platform;
    const auto delegate = alloc<AppDelegate>()->init();
    ASSERT_TRUE(delegate);
    EXPECT_EQ(NSStringFromClass(AppDelegate::class_()), "AppDelegate");
    EXPECT_EQ(NSClassFromString("AppDelegate"), AppDelegate::class_());
    EXPECT_TRUE(delegate->application_didFinishLaunchingWithOptions(UIApplication::sharedApplication(), nullptr));
    EXPECT_TRUE(PushMessagingClient::messaging());
}

TEST(AppDelegateLaunch, AppServicesAreConfiguredBeforeTheFirstSceneIsConfigured)
{
    test::SimulatedPlatform platform;
    sim::OperatingSystem os(platform.device);
    // Calling class_ registers the name before launch looks AppDelegate up by it.
    AppDelegate::class_();
    os.launch("AppDelegate");
    ASSERT_FALSE(os.deliver(connectEvent("main")));

    // Configured within the launch itself, not on the way to the first scene.
    const auto names = platform.names();
    const auto configured = std::find(names.begin(), names.end(), "appServices.configured");
    const auto launchedRecord = std::find(names.begin(), names.end(), "app.launched");
    const auto sceneConfigured = std::find(names.begin(), names.end(), "scene.configured");
    ASSERT_NE(configured, names.end());
    ASSERT_NE(launchedRecord, names.end());
    ASSERT_NE(sceneConfigured, names.end());
    // Iterators into the same vector compare by position, so these check the order of the first
    // matching records: configured, then launched, then scene configured.
    EXPECT_LT(configured, launchedRecord);
    EXPECT_LT(launchedRecord, sceneConfigured);
    EXPECT_EQ(countNamed(names, "appServices.configured"), 1);

    const auto launched = platform.recordsNamed("app.launched");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0]["result"], true);
    const auto scene = platform.recordsNamed("scene.configured");
    ASSERT_EQ(scene.size(), 1u);
    EXPECT_EQ(scene[0]["name"], "Default Configuration");
    EXPECT_EQ(scene[0]["role"], UIWindowSceneSessionRoleApplication);
    EXPECT_EQ(scene[0]["delegateClass"], "SceneDelegate");
}

TEST(AppDelegateLaunch, BadAppServicesFileStopsTheLaunchNamingTheFile)
{
    const struct {
        const char* label;
        std::optional<std::string> content; // nothing: the file is missing
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"not a property list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>AppID</key>"},
        {"top level not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"no redirect URI",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>AppID</key><string>x</string></dict></plist>"},
    };
    // Each case gets its own bundle copy, so one spoiled file never carries into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BundleCopy bundle;
        bundle.replace("AppServices.plist", c.content);
        {
            test::SimulatedPlatform platform(bundle.path());
            sim::OperatingSystem os(platform.device);
            AppDelegate::class_();
            try {
                os.launch("AppDelegate");
                // Reached only if launch returned normally.
                ADD_FAILURE() << "the launch went through";
            } catch (const sim::LaunchFailure& failure) {
                EXPECT_THAT(failure.what(), HasSubstr("AppServices.plist"));
            }
            // A refused launch leaves every client unconfigured and writes no launched record.
            EXPECT_FALSE(AppServicesClient::isConfigured());
            EXPECT_FALSE(PushMessagingClient::messaging());
            EXPECT_FALSE(SignInClient::sharedInstance());
            EXPECT_EQ(countNamed(platform.names(), "app.launched"), 0);
        }

        // The system does not go on to connect scenes.
        const auto run = test::runApphost({"--bundle", bundle.path()}, "{\"event\":\"connect\",\"scene\":\"main\"}\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr("AppServices.plist"));
        // The trace output is printed on failure to show which scene records appeared.
        EXPECT_FALSE(anySceneRecord(run.traceNames())) << run.out;
    }
}

// --- Scene configuration --------------------------------------------------

TEST(AppDelegateSceneConfiguration, EverySessionGetsAFreshDefaultConfigurationWithTheSceneDelegate)
{
    test::SimulatedPlatform platform;
    const auto delegate = makeDelegate();
    const auto application = UIApplication::sharedApplication();

    const auto launchURL = NSURL::URLWithString("sample://welcome?from=launch");
    auto activity = alloc<NSUserActivity>()->initWithActivityType(NSUserActivityTypeBrowsingWeb);
    activity->setWebpageURL(NSURL::URLWithString("https://app.example.com/offers/42"));
    // Three options cases: none at all, an object with both sets null, and one with a launch URL
    // and a web activity; the answer must not depend on any of them.
    const std::shared_ptr<UISceneConnectionOptions> optionsCases[] = {
        nullptr,
        std::make_shared<UISceneConnectionOptions>(nullptr, nullptr),
        std::make_shared<UISceneConnectionOptions>(
            std::make_shared<NSSet<UIOpenURLContext>>(
                std::vector {std::make_shared<UIOpenURLContext>(launchURL, std::make_shared<UISceneOpenURLOptions>())}),
            std::make_shared<NSSet<NSUserActivity>>(std::vector {activity})),
    };
    // The roles include a non-window role and an empty string, to show that the role is taken from
    // the session as given.
    const UISceneSessionRole roles[] = {
        UIWindowSceneSessionRoleApplication,
        "CPTemplateApplicationSceneSessionRoleApplication",
        "",
    };

    for (const auto& role : roles) {
        const auto session = std::make_shared<UISceneSession>("session", role);
        for (std::size_t i = 0; i < std::size(optionsCases); ++i) {
            SCOPED_TRACE("role \"" + role + "\", options case " + std::to_string(i));
            // Watches the first configuration after both strong pointers are dropped at the
            // closing brace, to catch a delegate that keeps a reference.
            std::weak_ptr<UISceneConfiguration> dropped;
            {
                const auto first = delegate->application_configurationForConnectingSceneSession_options(
                    application, session, optionsCases[i]);
                const auto second = delegate->application_configurationForConnectingSceneSession_options(
                    application, session, optionsCases[i]);
                ASSERT_TRUE(first);
                ASSERT_TRUE(second);
                // Two calls for the same session give different objects, so nothing is cached per
                // session.
                EXPECT_NE(first, second);
                for (const auto& configuration : {first, second}) {
                    EXPECT_EQ(configuration->name(), "Default Configuration");
                    EXPECT_EQ(configuration->role(), role);
                    EXPECT_EQ(configuration->delegateClass(), SceneDelegate::class_());
                    EXPECT_EQ(NSStringFromClass(configuration->delegateClass()), "SceneDelegate");
                }
                // The system makes the scene's delegate from the class alone.
                ASSERT_TRUE(first->delegateClass());
                // makeInstance must give a SceneDelegate for the system to make the scene's
                // delegate from the class.
                EXPECT_TRUE(std::dynamic_pointer_cast<SceneDelegate>(first->delegateClass()->makeInstance()));
                dropped = first;
            }
            EXPECT_TRUE(dropped.expired()) << "the delegate kept the configuration it answered";
        }
    }
    // Configuring sessions never gives the application delegate a window.
    EXPECT_FALSE(delegate->window());
}

// --- Window ---------------------------------------------------------------

TEST(AppDelegateWindow, StaysEmptyThroughInitLaunchAndSceneConnections)
{
    test::SimulatedPlatform platform;
    sim::OperatingSystem os(platform.device);
    AppDelegate::class_();
    // Before launch, a freshly made delegate has no window.
    ASSERT_FALSE(makeDelegate()->window());

    os.launch("AppDelegate");
    // The delegate the system made at launch, not the one made above.
    const auto& delegate = os.applicationDelegate();
    ASSERT_TRUE(std::dynamic_pointer_cast<AppDelegate>(delegate));
    EXPECT_FALSE(delegate->window());

    ASSERT_FALSE(os.deliver(connectEvent("main")));
    os.turnRunLoop();
    ASSERT_FALSE(os.deliver(connectEvent("second")));
    // A non-window scene with another role, and a second connect of main, must leave the
    // application delegate without a window too.
    ASSERT_FALSE(os.deliver(connectEvent("widget", false, "CPTemplateApplicationSceneSessionRoleApplication")));
    ASSERT_FALSE(os.deliver(connectEvent("main")));
    os.turnRunLoop();
    EXPECT_FALSE(delegate->window());

    // The windows exist, with the scenes' delegates.
    for (const char* identifier : {"main", "second"}) {
        SCOPED_TRACE(identifier);
        const auto scene = os.scene(identifier);
        ASSERT_TRUE(scene);
        const auto sceneDelegate = std::dynamic_pointer_cast<SceneDelegate>(scene->delegate());
        ASSERT_TRUE(sceneDelegate);
        EXPECT_TRUE(sceneDelegate->window());
    }
}

// platform is declared first, so it exists when the scene and delegate below are made and is
// destroyed after them; makeWindow builds every window on that one scene.
class AppDelegateWindowStorage : public testing::Test {
protected:
    test::SimulatedPlatform platform;
    std::shared_ptr<UIWindowScene> scene = makeWindowScene("main");
    std::shared_ptr<AppDelegate> delegate = makeDelegate();

    std::shared_ptr<UIWindow> makeWindow() const { return alloc<UIWindow>()->initWithWindowScene(scene); }
};

TEST_F(AppDelegateWindowStorage, StoringTheStoredWindowAgainKeepsItAlive)
{
    auto window = makeWindow();
    ASSERT_TRUE(window);
    // The weak pointer tracks the window without keeping it alive once it is moved into the
    // delegate.
    const std::weak_ptr<UIWindow> weak = window;
    delegate->setWindow(std::move(window));

    // Passing the stored pointer back in must not release the window in between.
    delegate->setWindow(delegate->window());
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(delegate->window(), weak.lock());
}

TEST_F(AppDelegateWindowStorage, ReplacingTheWindowReleasesTheEarlierOne)
{
    const struct {
        const char* label;
        bool withReplacement;
    } cases[] = {{"nothing", false}, {"another window", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto earlier = makeWindow();
        const std::weak_ptr<UIWindow> weakEarlier = earlier;
        delegate->setWindow(std::move(earlier));
        ASSERT_FALSE(weakEarlier.expired());

        // Replacing with null and replacing with another window must both release the earlier one.
        const auto replacement = c.withReplacement ? makeWindow() : nullptr;
        delegate->setWindow(replacement);
        EXPECT_TRUE(weakEarlier.expired());
        EXPECT_EQ(delegate->window(), replacement);
        // Cleared so that the next case starts with no stored window.
        delegate->setWindow(nullptr);
    }
}

TEST_F(AppDelegateWindowStorage, DestroyingTheDelegateReleasesItsWindow)
{
    auto window = makeWindow();
    const std::weak_ptr<UIWindow> weak = window;
    // After the move the test keeps only a weak pointer, so the window lives on only through the
    // delegate.
    delegate->setWindow(std::move(window));
    ASSERT_FALSE(weak.expired());

    delegate.reset();
    EXPECT_TRUE(weak.expired());
}

// --- Termination ----------------------------------------------------------

TEST(AppDelegateTermination, WillTerminateDoesNothing)
{
    // Before launch: no app services to reach for.
    {
        // Its own platform, dropped at the closing brace, so the launched run below starts fresh.
        test::SimulatedPlatform platform;
        const auto delegate = makeDelegate();
        delegate->applicationWillTerminate(UIApplication::sharedApplication());
        // No record and no configuration: before launch the call reaches for nothing.
        EXPECT_TRUE(platform.names().empty());
        EXPECT_FALSE(AppServicesClient::isConfigured());
        EXPECT_FALSE(delegate->window());
    }

    // After a launch and a connected scene, with a window and a token in place.
    test::SimulatedPlatform platform;
    sim::OperatingSystem os(platform.device);
    AppDelegate::class_();
    os.launch("AppDelegate");
    ASSERT_FALSE(os.deliver(connectEvent("main")));
    os.turnRunLoop();
    const auto& delegate = os.applicationDelegate();
    // A window on a spare scene gives termination something it could release.
    const auto window = alloc<UIWindow>()->initWithWindowScene(makeWindowScene("spare"));
    delegate->setWindow(window);
    // Two arbitrary bytes; the check below compares only the stored token object.
    const std::uint8_t bytes[] = {0xca, 0xfe};
    const auto token = NSData::dataWithBytes_length(bytes, sizeof bytes);
    ASSERT_TRUE(PushMessagingClient::messaging());
    PushMessagingClient::messaging()->setAPNSToken(token);
    // Clearing the trace leaves app.terminated as the only record expected after terminate.
    platform.trace.clear();

    os.terminate();

    EXPECT_THAT(platform.names(), ElementsAre("app.terminated"));
    // The window, the token and the sign-in client all survive termination unchanged.
    EXPECT_EQ(delegate->window(), window);
    EXPECT_EQ(PushMessagingClient::messaging()->APNSToken(), token);
    EXPECT_TRUE(SignInClient::sharedInstance());
}
