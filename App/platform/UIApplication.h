#pragma once

#include "UIResponder.h"

#include <memory>
#include <optional>
#include <string>

class UIApplicationDelegate;

class UIApplication : public UIResponder {
public:
    static std::shared_ptr<UIApplication> sharedApplication();

    // The application does not keep its delegate alive; UIApplicationMain does.
    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIApplicationDelegate>& delegate) { delegate_ = delegate; }

private:
    std::weak_ptr<UIApplicationDelegate> delegate_;
};

// Runs the application: makes the one delegate of the named class, launches,
// and delivers the system's events to it for the life of the process.
int UIApplicationMain(
    int argc, char* argv[], const std::optional<std::string>& principalClassName, const std::string& delegateClassName);
