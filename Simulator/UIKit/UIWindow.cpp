/*
 * Builds windows tied to a scene, attaches root controllers and makes a window key: the scene's
 * previous key window is unflagged, the scene points at this one, a trace record names the scene
 * and root controller class, and the device is told.
 */
#include "platform/UIWindow.h"

#include "Describe.h"
#include "Device.h"

std::shared_ptr<UIWindow> UIWindow::initWithWindowScene(const std::shared_ptr<UIWindowScene>& windowScene)
{
    auto* device = sim::Device::current();
    // Creation fails for a missing scene or when the current device is set to fail window
    // creation.
    if (!windowScene || (device && device->windowCreationFails))
        return nullptr;
    windowScene_ = windowScene;
    return std::static_pointer_cast<UIWindow>(UIResponder::init());
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    rootViewController_ = std::move(controller);
    if (rootViewController_)
        rootViewController_->attachToWindow(std::static_pointer_cast<UIWindow>(shared_from_this()));
}

void UIWindow::makeKeyAndVisible()
{
    const auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    const auto scene = windowScene();
    if (scene) {
        if (const auto previous = scene->keyWindow(); previous && previous != self)
            previous->keyWindow_ = false;
        scene->setKeyWindow(self);
    }
    keyWindow_ = true;
    auto* device = sim::Device::current();
    // Without a current device the window still becomes key, but nothing is traced or told.
    if (!device)
        return;
    device->trace().emit("window.keyAndVisible",
        {{"scene", sim::describeScene(scene.get())},
            {"rootViewController",
                rootViewController_ ? nlohmann::ordered_json(sim::classNameOf(*rootViewController_))
                                    : nlohmann::ordered_json(nullptr)}});
    device->windowBecameKey(self);
}
