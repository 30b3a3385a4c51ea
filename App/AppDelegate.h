#pragma once
// The application delegate: the one object through which the system reports
// the application's life cycle. At launch it configures app services, which
// must come before any scene connects, since the sign-in and push-messaging
// clients belong to them. It gives every connecting scene session the same
// configuration, whose delegate class, SceneDelegate, sets up the scene's
// window. Windows and links belong to the scenes, never to this delegate.
//
// When push registration ends, the device token goes to the push-messaging
// client before the runtime's observers hear of it, so they find the client
// ready; a failure is announced as it came. The token is passed on, never read.

#include "platform/NSData.h"
#include "platform/NSDictionary.h"
#include "platform/NSError.h"
#include "platform/UIApplication.h"
#include "platform/UIApplicationDelegate.h"
#include "platform/UIResponder.h"
#include "platform/UISceneConfiguration.h"
#include "platform/UISceneConnectionOptions.h"
#include "platform/UISceneSession.h"
#include "platform/UIWindow.h"

#include <memory>

class AppDelegate : public UIResponder, public UIApplicationDelegate {
public:
    static Class class_();

    std::shared_ptr<UIWindow> window() const override;
    void setWindow(std::shared_ptr<UIWindow> window) override;

    bool application_didFinishLaunchingWithOptions(
        const std::shared_ptr<UIApplication>& application, const std::shared_ptr<NSDictionary>& launchOptions) override;
    std::shared_ptr<UISceneConfiguration> application_configurationForConnectingSceneSession_options(
        const std::shared_ptr<UIApplication>& application,
        const std::shared_ptr<UISceneSession>& connectingSceneSession,
        const std::shared_ptr<UISceneConnectionOptions>& options) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(
        const std::shared_ptr<UIApplication>& application, const std::shared_ptr<NSData>& deviceToken) override;
    void application_didFailToRegisterForRemoteNotificationsWithError(
        const std::shared_ptr<UIApplication>& application, const std::shared_ptr<NSError>& error) override;
    void applicationWillTerminate(const std::shared_ptr<UIApplication>& application) override;

    std::shared_ptr<AppDelegate> init();
    ~AppDelegate() override;

private:
    // Never set by the host: each scene's window belongs to its SceneDelegate.
    std::shared_ptr<UIWindow> window_;
};
