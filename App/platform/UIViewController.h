#pragma once
// A view controller. The system loads its view and makes it appear once its
// window is key and visible, on the run loop's next turn.

#include "UIResponder.h"

#include <memory>

class UIWindow;

class UIViewController : public UIResponder {
public:
    std::shared_ptr<UIViewController> init() { return std::static_pointer_cast<UIViewController>(UIResponder::init()); }

    bool isViewLoaded() const { return viewLoaded_; }
    bool hasAppeared() const { return appeared_; }
    // The window this controller is the root of, if it still exists.
    std::shared_ptr<UIWindow> window() const { return window_.lock(); }

    // System side: called by the window and the run loop, not by the host.
    void attachToWindow(const std::shared_ptr<UIWindow>& window) { window_ = window; }
    void loadViewIfNeeded();
    void appear();

protected:
    virtual void viewDidLoad() { }
    virtual void viewDidAppear() { }

private:
    std::weak_ptr<UIWindow> window_;
    bool viewLoaded_ = false;
    bool appeared_ = false;
};
