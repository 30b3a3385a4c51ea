/*
 * Hands out the current simulated device's application object, or null with no device, and passes
 * UIApplicationMain's arguments straight to sim::applicationMain.
 */
#include "platform/UIApplication.h"

#include "Device.h"
#include "OS/ApplicationMain.h"

std::shared_ptr<UIApplication> UIApplication::sharedApplication()
{
    auto* device = sim::Device::current();
    return device ? device->application() : nullptr;
}

int UIApplicationMain(
    int argc, char* argv[], const std::optional<std::string>& principalClassName, const std::string& delegateClassName)
{
    return sim::applicationMain(argc, argv, principalClassName, delegateClassName);
}
