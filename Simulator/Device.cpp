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

const RuntimeConfiguration& Device::runtimeConfiguration()
{
    if (!runtimeConfiguration_)
        runtimeConfiguration_ = RuntimeConfiguration::load(bundle_);
    return *runtimeConfiguration_;
}

std::shared_ptr<UIApplication> Device::application()
{
    if (!application_)
        application_ = alloc<UIApplication>();
    return application_;
}

const std::shared_ptr<NSNotificationCenter>& Device::notificationCenter()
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
    // Hosts that have gone are swept out only once the list has doubled since
    // the last sweep: each appearance then pays a fixed share of one sweep, and
    // the list holds at most twice the hosts that were alive at the last one.
    if (webHosts_.size() >= sweepWebHostsAt_)
        sweepWebHosts();
    webHosts_.push_back(host);
}

void Device::forEachWebHost(const std::function<void(WebHostViewController&)>& visit)
{
    // Web hosts appear only on a turn of the run loop, never during a visit,
    // so the list can be walked in place; one that has gone is skipped.
    const std::size_t count = webHosts_.size();
    std::size_t gone = 0;
    for (std::size_t i = 0; i < count && i < webHosts_.size(); ++i) {
        if (const auto host = webHosts_[i].lock())
            visit(*host);
        else
            ++gone;
    }
    // A list mostly of hosts that have gone is swept on the way out, so that
    // walks and memory follow the hosts alive, not the most there ever were.
    if (gone > webHosts_.size() / 2)
        sweepWebHosts();
}

void Device::sweepWebHosts()
{
    std::erase_if(webHosts_, [](const auto& weakHost) { return weakHost.expired(); });
    sweepWebHostsAt_ = std::max<std::size_t>(16, 2 * webHosts_.size());
}

void Device::startRuntimePlugins()
{
    if (!runtimePlugins_)
        runtimePlugins_ = std::make_unique<RuntimePlugins>(*this);
}

} // namespace sim
