#pragma once
// The scene delegate protocols. Every operation is optional: one a delegate
// does not implement keeps the default here, which does nothing.

#include "NSSet.h"
#include "NSUserActivity.h"
#include "UIOpenURLContext.h"
#include "UIScene.h"
#include "UISceneConnectionOptions.h"
#include "UISceneSession.h"

#include <memory>

class UIWindow;

class UISceneDelegate {
public:
    virtual ~UISceneDelegate() = default;

    virtual void scene_willConnectToSession_options(const std::shared_ptr<UIScene>&,
        const std::shared_ptr<UISceneSession>&, const std::shared_ptr<UISceneConnectionOptions>&)
    {
    }
    virtual void sceneDidDisconnect(const std::shared_ptr<UIScene>&) { }
    virtual void scene_openURLContexts(const std::shared_ptr<UIScene>&, const std::shared_ptr<NSSet<UIOpenURLContext>>&)
    {
    }
    virtual void scene_continueUserActivity(const std::shared_ptr<UIScene>&, const std::shared_ptr<NSUserActivity>&) { }
};

class UIWindowSceneDelegate : public UISceneDelegate {
public:
    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
    virtual void setWindow(std::shared_ptr<UIWindow>) { }
};
