#pragma once
// A scene of the app's user interface. Only a UIWindowScene can show windows.

#include "UIResponder.h"
#include "UISceneSession.h"

#include <memory>

class UISceneDelegate;
class UIWindow;

class UIScene : public UIResponder {
public:
    explicit UIScene(std::shared_ptr<UISceneSession> session)
        : session_(std::move(session))
    {
    }

    const std::shared_ptr<UISceneSession>& session() const { return session_; }
    // The scene keeps its delegate for as long as the scene exists.
    const std::shared_ptr<UISceneDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UISceneDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::shared_ptr<UISceneSession> session_;
    std::shared_ptr<UISceneDelegate> delegate_;
};

class UIWindowScene : public UIScene {
public:
    using UIScene::UIScene;

    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }

    // System side: the window that became key; the scene does not keep it alive.
    void setKeyWindow(const std::shared_ptr<UIWindow>& window) { keyWindow_ = window; }

private:
    std::weak_ptr<UIWindow> keyWindow_;
};
