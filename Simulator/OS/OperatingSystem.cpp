/*
 * Plays parsed events into the app through the platform's application and scene delegate calls,
 * and writes trace records of what happened. launch must run first: it makes the application
 * delegate by class name and sends didFinishLaunching. deliver then dispatches each event by its
 * type, and a returned string means the event was refused and no delegate was called. Scenes are
 * kept by identifier in scenes_ with a connected flag, so a disconnected scene can connect again
 * with its same session and delegate; destroy removes the record.
 */
#include "OperatingSystem.h"

#include "Device.h"
#include "LaunchFailure.h"
#include "Printable.h"
#include "platform/NSData.h"
#include "platform/NSError.h"
#include "platform/SignInClient.h"
#include "platform/UIApplication.h"
#include "platform/UIApplicationDelegate.h"
#include "platform/UIOpenURLContext.h"
#include "platform/UIScene.h"
#include "platform/UISceneConfiguration.h"
#include "platform/UISceneConnectionOptions.h"
#include "platform/UISceneDelegate.h"
#include "platform/UISceneSession.h"

#include <random>

namespace sim {

namespace {

// Wraps each parsed URL and its options in a UIOpenURLContext; sourceApplication and annotation
// stay empty when the line left them out.
std::shared_ptr<NSSet<UIOpenURLContext>> urlContexts(const std::vector<OpenedURL>& urls)
{
    std::vector<std::shared_ptr<UIOpenURLContext>> contexts;
    contexts.reserve(urls.size());
    for (const auto& opened : urls) {
        auto options = std::make_shared<UISceneOpenURLOptions>();
        options->sourceApplication = opened.sourceApplication;
        options->annotation = opened.annotation;
        options->openInPlace = opened.openInPlace;
        contexts.push_back(std::make_shared<UIOpenURLContext>(opened.url, std::move(options)));
    }
    return std::make_shared<NSSet<UIOpenURLContext>>(contexts);
}

// The webpage URL is passed as parsed, so it is null when the script gave none.
std::shared_ptr<NSUserActivity> userActivity(const Activity& activity)
{
    auto made = alloc<NSUserActivity>()->initWithActivityType(activity.type);
    made->setWebpageURL(activity.webpageURL);
    return made;
}

// Used when a signIn event has no state: 32 hex digits drawn from std::random_device, which is 128
// bits.
std::string randomState()
{
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string state;
    for (int i = 0; i < 32; ++i)
        state.push_back("0123456789abcdef"[digit(source)]);
    return state;
}

} // namespace

OperatingSystem::OperatingSystem(Device& device)
    : device_(device)
{
}

OperatingSystem::~OperatingSystem()
{
    // Scenes and their delegates go before the application delegate, as at process exit.
    scenes_.clear();
}

// A name with no class, a class with no factory, or an instance that is not an application
// delegate each end in LaunchFailure before anything is sent. The delegate is attached to the
// application before didFinishLaunchingWithOptions runs. The options passed are null, and the
// delegate's answer is traced as result.
void OperatingSystem::launch(const std::string& delegateClassName)
{
    const Class cls = NSClassFromString(delegateClassName);
    auto instance = cls && cls->makeInstance ? cls->makeInstance() : nullptr;
    delegate_ = std::dynamic_pointer_cast<UIApplicationDelegate>(instance);
    if (!delegate_)
        throw LaunchFailure("no application delegate class named " + quote(delegateClassName));
    const auto application = device_.application();
    application->setDelegate(delegate_);
    const bool result = delegate_->application_didFinishLaunchingWithOptions(application, nullptr);
    device_.trace().emit("app.launched", {{"result", result}});
}

// Each alternative goes to its own handler. Terminate cannot be refused, and a second terminate is
// refused by the check above because terminated_ is already set.
std::optional<std::string> OperatingSystem::deliver(const Event& event)
{
    if (terminated_)
        return "the application has terminated; no event is delivered after \"terminate\"";
    return std::visit(
        [this](const auto& e) -> std::optional<std::string> {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ConnectEvent>)
                return connect(e);
            else if constexpr (std::is_same_v<E, OpenEvent>)
                return open(e);
            else if constexpr (std::is_same_v<E, ContinueEvent>)
                return continueActivity(e);
            else if constexpr (std::is_same_v<E, RegisteredEvent>)
                return registered(e);
            else if constexpr (std::is_same_v<E, RegistrationFailedEvent>)
                return registrationFailed(e);
            else if constexpr (std::is_same_v<E, SignInEvent>)
                return signIn(e);
            else if constexpr (std::is_same_v<E, DisconnectEvent>)
                return disconnect(e);
            else if constexpr (std::is_same_v<E, DestroyEvent>)
                return destroy(e);
            else {
                terminate();
                return std::nullopt;
            }
        },
        event);
}

void OperatingSystem::turnRunLoop()
{
    device_.turnRunLoop();
}

void OperatingSystem::terminate()
{
    // applicationWillTerminate and its trace record happen at most once.
    if (terminated_)
        return;
    terminated_ = true;
    // Without a launched delegate, termination is still traced.
    if (delegate_)
        delegate_->applicationWillTerminate(device_.application());
    device_.trace().emit("app.terminated");
}

// Returns the scene whether or not it is connected; the result is null only for an unknown or
// destroyed identifier.
std::shared_ptr<UIScene> OperatingSystem::scene(const std::string& identifier) const
{
    const auto found = scenes_.find(identifier);
    return found == scenes_.end() ? nullptr : found->second.scene;
}

// Fills scene only when the identifier is known and connected; otherwise it returns the refusal
// and leaves scene untouched. open, continue and disconnect all go through it, so each is refused
// for an unknown or disconnected scene.
std::optional<std::string> OperatingSystem::connectedScene(
    const std::string& identifier, std::shared_ptr<UIScene>& scene) const
{
    const auto found = scenes_.find(identifier);
    if (found == scenes_.end())
        return "no scene " + quote(identifier) + " is connected; connect it first";
    if (!found->second.connected)
        return "the scene " + quote(identifier) + " is disconnected; connect it again first";
    scene = found->second.scene;
    return std::nullopt;
}

// Asks the application delegate for a configuration and stores it on the session, even when it is
// null; the trace gets null for each part that is missing. A scene delegate is made only when the
// configuration names a class with a factory. An instance that is not a UISceneDelegate leaves the
// scene with a null delegate.
void OperatingSystem::configure(const std::shared_ptr<UIScene>& scene, const std::shared_ptr<UISceneSession>& session,
    const std::shared_ptr<UISceneConnectionOptions>& options)
{
    auto configuration = delegate_->application_configurationForConnectingSceneSession_options(
        device_.application(), session, options);
    session->setConfiguration(configuration);
    const Class delegateClass = configuration ? configuration->delegateClass() : nullptr;
    device_.trace().emit("scene.configured",
        {{"scene", session->persistentIdentifier()},
            {"name", configuration ? nlohmann::ordered_json(configuration->name()) : nlohmann::ordered_json(nullptr)},
            {"role", configuration ? nlohmann::ordered_json(configuration->role()) : nlohmann::ordered_json(nullptr)},
            {"delegateClass",
                delegateClass ? nlohmann::ordered_json(delegateClass->name) : nlohmann::ordered_json(nullptr)}});
    if (delegateClass && delegateClass->makeInstance)
        scene->setDelegate(std::dynamic_pointer_cast<UISceneDelegate>(delegateClass->makeInstance()));
}

std::optional<std::string> OperatingSystem::connect(const ConnectEvent& event)
{
    std::vector<std::shared_ptr<NSUserActivity>> activities;
    for (const auto& activity : event.activities)
        activities.push_back(userActivity(activity));
    // The options are built before the scene is looked up, so a first connect and a reconnect pass
    // the same options.
    const auto options = std::make_shared<UISceneConnectionOptions>(
        urlContexts(event.urls), std::make_shared<NSSet<NSUserActivity>>(activities));

    auto found = scenes_.find(event.scene);
    if (found != scenes_.end()) {
        // Connected again: the same scene, session and delegate.
        const auto& scene = found->second.scene;
        const bool isWindowScene = std::dynamic_pointer_cast<UIWindowScene>(scene) != nullptr;
        // A reconnect may leave kind and role out, but when given they must match the scene as it
        // was created; a scene first connected as a window cannot come back as "other".
        if (event.windowScene && *event.windowScene != isWindowScene)
            return "the scene " + quote(event.scene) + " is "
                + (isWindowScene ? "a window scene" : "not a window scene") + "; it cannot connect again as "
                + (isWindowScene ? "kind \"other\"" : "kind \"window\"");
        if (event.role && *event.role != scene->session()->role())
            return "the scene " + quote(event.scene) + " already has the role " + quote(scene->session()->role());
        // A reconnect is not configured again; the delegate made at the first connect receives
        // willConnect.
        found->second.connected = true;
        if (const auto delegate = scene->delegate())
            delegate->scene_willConnectToSession_options(scene, scene->session(), options);
        return std::nullopt;
    }

    // A first connect without a role takes the application window role, and one without a kind
    // makes a window scene.
    const auto session
        = std::make_shared<UISceneSession>(event.scene, event.role.value_or(UIWindowSceneSessionRoleApplication));
    std::shared_ptr<UIScene> scene;
    if (event.windowScene.value_or(true))
        scene = std::make_shared<UIWindowScene>(session);
    else
        scene = std::make_shared<UIScene>(session);
    session->setScene(scene);
    // Recorded as connected before configure or any delegate call runs.
    scenes_[event.scene] = SceneRecord {scene, true};
    configure(scene, session, options);
    if (const auto delegate = scene->delegate())
        delegate->scene_willConnectToSession_options(scene, session, options);
    return std::nullopt;
}

std::optional<std::string> OperatingSystem::open(const OpenEvent& event)
{
    std::shared_ptr<UIScene> scene;
    if (auto refused = connectedScene(event.scene, scene))
        return refused;
    // With no scene delegate, the event is accepted but reaches nobody.
    if (const auto delegate = scene->delegate())
        delegate->scene_openURLContexts(scene, urlContexts(event.urls));
    return std::nullopt;
}

std::optional<std::string> OperatingSystem::continueActivity(const ContinueEvent& event)
{
    std::shared_ptr<UIScene> scene;
    if (auto refused = connectedScene(event.scene, scene))
        return refused;
    if (const auto delegate = scene->delegate())
        delegate->scene_continueUserActivity(scene, userActivity(event.activity));
    return std::nullopt;
}

// Never refused, whatever scenes exist: the token goes to the application delegate as NSData.
std::optional<std::string> OperatingSystem::registered(const RegisteredEvent& event)
{
    delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(
        device_.application(), NSData::dataWithBytes_length(event.token.data(), event.token.size()));
    return std::nullopt;
}

std::optional<std::string> OperatingSystem::registrationFailed(const RegistrationFailedEvent& event)
{
    delegate_->application_didFailToRegisterForRemoteNotificationsWithError(
        device_.application(), NSError::errorWithDomain_code_description(event.domain, event.code, event.description));
    return std::nullopt;
}

std::optional<std::string> OperatingSystem::signIn(const SignInEvent& event)
{
    const auto client = SignInClient::sharedInstance();
    // The only refusal for signIn; otherwise a missing state is replaced by randomState.
    if (!client)
        return "the sign-in client does not exist: app services are not configured";
    client->presentSignIn(event.state.value_or(randomState()));
    return std::nullopt;
}

std::optional<std::string> OperatingSystem::disconnect(const DisconnectEvent& event)
{
    std::shared_ptr<UIScene> scene;
    if (auto refused = connectedScene(event.scene, scene))
        return refused;
    // Marked disconnected before sceneDidDisconnect runs; the record, session and delegate stay
    // for a later connect.
    scenes_[event.scene].connected = false;
    if (const auto delegate = scene->delegate())
        delegate->sceneDidDisconnect(scene);
    device_.trace().emit("scene.disconnected", {{"scene", event.scene}});
    return std::nullopt;
}

std::optional<std::string> OperatingSystem::destroy(const DestroyEvent& event)
{
    // Unlike open or disconnect, destroy also accepts a disconnected scene, because it only looks
    // for the record.
    const auto found = scenes_.find(event.scene);
    if (found == scenes_.end())
        return "no scene " + quote(event.scene) + " exists; connect it first";
    // The scene goes, and with it the one reference to its delegate.
    const auto scene = found->second.scene;
    scenes_.erase(found);
    // The local copy keeps the scene alive past the erase, so its delegate is dropped explicitly
    // here.
    scene->setDelegate(nullptr);
    device_.trace().emit("scene.destroyed", {{"scene", event.scene}});
    return std::nullopt;
}

} // namespace sim
