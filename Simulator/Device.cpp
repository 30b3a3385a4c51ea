#include "Device.h"

#include "Bridge/RuntimePlugins.h"
#include "platform/NSNotificationCenter.h"
#include "platform/PushMessagingClient.h"
#include "platform/SceneEventForwarder.h"
#include "platform/SignInClient.h"
#include "platform/UIApplication.h"
#include "platform/UIWindow.h"
#include "platform/WebHostViewController.h"

#include <algorithm>
#include <array>

namespace sim {

namespace {
Device* currentDevice = nullptr;
}

Device::Device(std::filesystem::path bundle, Trace& trace)
    : bundle_(std::move(bundle))
    , trace_(trace)
    , previous_(currentDevice)
{
    currentDevice = this;
}

Device::~Device()
{
    // Observers and web hosts may reach for the device while they go.
    runtimePlugins_.reset();
    forwarder_.reset();
    currentDevice = previous_;
}

Device* Device::current()
{
    return currentDevice;
}

std::shared_ptr<UIApplication> Device::application()
{
    if (!application_)
        application_ = alloc<UIApplication>();
    return application_;
}

std::shared_ptr<NSNotificationCenter> Device::notificationCenter()
{
    if (!notificationCenter_)
        notificationCenter_ = alloc<NSNotificationCenter>();
    return notificationCenter_;
}

std::shared_ptr<SceneEventForwarder> Device::forwarder()
{
    if (!forwarder_)
        forwarder_ = alloc<SceneEventForwarder>();
    return forwarder_;
}

void Device::installAppServices(std::shared_ptr<PushMessagingClient> push, std::shared_ptr<SignInClient> signIn)
{
    push_ = std::move(push);
    signIn_ = std::move(signIn);
    appServicesConfigured_ = true;
}

void Device::windowBecameKey(const std::shared_ptr<UIWindow>& window)
{
    windowsToShow_.push_back(window);
}

void Device::turnRunLoop()
{
    auto windows = std::move(windowsToShow_);
    windowsToShow_.clear();
    for (const auto& weakWindow : windows) {
        const auto window = weakWindow.lock();
        if (!window || !window->isKeyWindow())
            continue;
        if (const auto root = window->rootViewController(); root && !root->hasAppeared())
            root->appear();
    }
}

void Device::webHostAppeared(const std::shared_ptr<WebHostViewController>& host)
{
    std::erase_if(webHosts_, [](const auto& weakHost) { return weakHost.expired(); });
    webHosts_.push_back(host);
}

void Device::forEachWebHost(const std::function<void(WebHostViewController&)>& visit)
{
    // The hosts are taken before the first visit, so one that appears during
    // a visit waits for the next call; one that goes away is skipped, not
    // visited. This runs for every opened URL and a phone shows few web
    // hosts, so they are taken onto the stack when they fit.
    constexpr std::size_t fewHosts = 4;
    if (webHosts_.size() > fewHosts) {
        const auto hosts = webHosts_;
        for (const auto& weakHost : hosts) {
            if (const auto host = weakHost.lock())
                visit(*host);
        }
        return;
    }
    std::array<std::weak_ptr<WebHostViewController>, fewHosts> hosts;
    const std::size_t count = webHosts_.size();
    std::copy(webHosts_.begin(), webHosts_.end(), hosts.begin());
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto host = hosts[i].lock())
            visit(*host);
    }
}

void Device::startRuntimePlugins()
{
    if (!runtimePlugins_)
        runtimePlugins_ = std::make_unique<RuntimePlugins>(*this);
}

} // namespace sim
