#pragma once
// The delegate of every scene the system connects. A window scene gets one
// key, visible window whose root is a new WebHostViewController, so the web
// application shows; the delegate keeps that window alive. The scene's launch
// URLs are offered to the sign-in client, so it can complete a flow it is
// presenting, and the whole connection then goes, unchanged, to the runtime's
// scene-event forwarder, which delivers launch URLs whatever the sign-in
// client answered.
//
// While the scene runs, opened URLs pass the sign-in filter: a URL the sign-in
// client claims as the redirect of the flow it presents goes no further; the
// others go on to the forwarder together. Continued user activities (universal
// links among them) go to the forwarder as they are.

#include "platform/NSSet.h"
#include "platform/NSUserActivity.h"
#include "platform/UIOpenURLContext.h"
#include "platform/UIResponder.h"
#include "platform/UIScene.h"
#include "platform/UISceneConnectionOptions.h"
#include "platform/UISceneDelegate.h"
#include "platform/UISceneSession.h"
#include "platform/UIWindow.h"

#include <memory>

class SceneDelegate : public UIResponder, public UIWindowSceneDelegate {
public:
    static Class class_();

    std::shared_ptr<UIWindow> window() const override;
    void setWindow(std::shared_ptr<UIWindow> window) override;

    void scene_willConnectToSession_options(const std::shared_ptr<UIScene>& scene,
        const std::shared_ptr<UISceneSession>& session,
        const std::shared_ptr<UISceneConnectionOptions>& connectionOptions) override;
    void scene_openURLContexts(
        const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSSet<UIOpenURLContext>>& URLContexts) override;
    void scene_continueUserActivity(
        const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSUserActivity>& userActivity) override;

    std::shared_ptr<SceneDelegate> init();
    ~SceneDelegate() override;

private:
    std::shared_ptr<UIWindow> window_;
};
