#pragma once

#include "UIResponder.h"
#include "UIScene.h"
#include "UIViewController.h"

#include <memory>

class UIWindow : public UIResponder {
public:
    // A window attached to the scene, or nothing when the system cannot make one.
    std::shared_ptr<UIWindow> initWithWindowScene(const std::shared_ptr<UIWindowScene>& windowScene);

    std::shared_ptr<UIWindowScene> windowScene() const { return windowScene_.lock(); }
    // The window owns its root view controller.
    const std::shared_ptr<UIViewController>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    bool isKeyWindow() const { return keyWindow_; }
    void makeKeyAndVisible();

private:
    std::weak_ptr<UIWindowScene> windowScene_;
    std::shared_ptr<UIViewController> rootViewController_;
    bool keyWindow_ = false;
};
