/*
 * The defaults here answer no window, report launch as succeeded and give no scene configuration;
 * the remote-notification and termination calls do nothing. AppDelegate overrides all seven
 * operations.
 */
#pragma once
// The application delegate protocol. Every operation is optional: one a
// delegate does not implement keeps the default here.

#include "NSData.h"
#include "NSDictionary.h"
#include "NSError.h"
#include "UIApplication.h"
#include "UISceneConfiguration.h"
#include "UISceneConnectionOptions.h"
#include "UISceneSession.h"

#include <memory>

// Only a forward declaration is needed, since UIWindow appears here only inside std::shared_ptr.
class UIWindow;

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
    // The window given here is dropped, so window() keeps answering nothing.
    virtual void setWindow(std::shared_ptr<UIWindow>) { }

    virtual bool application_didFinishLaunchingWithOptions(
        const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSDictionary>&)
    {
        // Launch counts as succeeded unless a delegate overrides this.
        return true;
    }
    // Nothing here means the scene gets no delegate.
    virtual std::shared_ptr<UISceneConfiguration> application_configurationForConnectingSceneSession_options(
        const std::shared_ptr<UIApplication>&, const std::shared_ptr<UISceneSession>&,
        const std::shared_ptr<UISceneConnectionOptions>&)
    {
        return nullptr;
    }
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(
        const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSData>&)
    {
    }
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(
        const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSError>&)
    {
    }
    virtual void applicationWillTerminate(const std::shared_ptr<UIApplication>&) { }
};
