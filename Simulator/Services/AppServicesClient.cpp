#include "platform/AppServicesClient.h"

#include "AppServicesSettings.h"
#include "Crash.h"
#include "Device.h"
#include "platform/PushMessagingClient.h"
#include "platform/SignInClient.h"

void AppServicesClient::configure()
{
    auto* device = sim::Device::current();
    if (!device)
        return;
    // The real client raises on a second configure, as a programming error.
    if (device->appServicesConfigured())
        sim::crash(
            "AppServicesClient::configure() was called a second time; app services are configured once, at launch");
    // A missing or malformed property list stops the launch here (LaunchFailure).
    const auto settings = sim::AppServicesSettings::load(device->bundle());
    device->installAppServices(
        alloc<PushMessagingClient>(), std::make_shared<SignInClient>(NSURL::URLWithString(settings.signInRedirectURI)));
    device->trace().emit("appServices.configured");
}

bool AppServicesClient::isConfigured()
{
    const auto* device = sim::Device::current();
    return device && device->appServicesConfigured();
}
