/*
 * Connects the system's application events to the app's own clients. Launch configures app
 * services. Each connecting session gets a "Default Configuration" whose delegate class is
 * SceneDelegate. Both outcomes of push registration are posted on the default notification center;
 * a token is first handed to the push-messaging client when that client exists.
 */
#include "AppDelegate.h"

#include "SceneDelegate.h"
#include "platform/AppServicesClient.h"
#include "platform/NSNotificationCenter.h"
#include "platform/PushMessagingClient.h"
#include "platform/RemoteNotificationNames.h"

Class AppDelegate::class_()
{
    // The static local is initialised once, on the first call, so later calls answer the same
    // class object without registering again.
    static const Class cls = OBJC_CLASS_OF(AppDelegate);
    return cls;
}

std::shared_ptr<UIWindow> AppDelegate::window() const
{
    return window_;
}

void AppDelegate::setWindow(std::shared_ptr<UIWindow> window)
{
    // The argument already holds its own reference, so storing the window that
    // is stored keeps it alive.
    window_ = std::move(window);
}

bool AppDelegate::application_didFinishLaunchingWithOptions(
    const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSDictionary>&)
{
    AppServicesClient::configure();
    return true;
}

std::shared_ptr<UISceneConfiguration> AppDelegate::application_configurationForConnectingSceneSession_options(
    const std::shared_ptr<UIApplication>&, const std::shared_ptr<UISceneSession>& connectingSceneSession,
    const std::shared_ptr<UISceneConnectionOptions>&)
{
    // A missing session gives a value-initialised role instead of dereferencing nothing.
    const UISceneSessionRole role = connectingSceneSession ? connectingSceneSession->role() : UISceneSessionRole {};
    auto configuration = alloc<UISceneConfiguration>()->initWithName_sessionRole("Default Configuration", role);
    // init may answer nothing; in that case no delegate class is set and nothing is returned.
    if (configuration)
        configuration->setDelegateClass(SceneDelegate::class_());
    return configuration;
}

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSData>& deviceToken)
{
    // messaging() answers nothing before configure(); the token is then not stored, but the
    // notification below is still posted.
    if (const auto messaging = PushMessagingClient::messaging())
        messaging->setAPNSToken(deviceToken);
    // Observers find the token as the notification's object.
    if (const auto center = NSNotificationCenter::defaultCenter())
        center->postNotificationName_object(RemoteNotificationsRegistered, deviceToken);
}

void AppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(
    const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSError>& error)
{
    if (const auto center = NSNotificationCenter::defaultCenter())
        center->postNotificationName_object(RemoteNotificationsRegistrationFailed, error);
}

// Nothing is released at termination.
void AppDelegate::applicationWillTerminate(const std::shared_ptr<UIApplication>&)
{
}

std::shared_ptr<AppDelegate> AppDelegate::init()
{
    window_ = nullptr;
    // UIResponder::init ends in shared_from_this, so this must run on an object already owned by a
    // shared_ptr, as alloc makes it; otherwise std::bad_weak_ptr is thrown.
    return std::static_pointer_cast<AppDelegate>(UIResponder::init());
}

AppDelegate::~AppDelegate() = default;
