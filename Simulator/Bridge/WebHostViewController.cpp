/*
 * Implements the web host's lifecycle against the current device. On view load it copies the start
 * page from the device's runtime configuration and starts the runtime plugins. On appearance it
 * writes a trace record, hands itself to the device and asks the forwarder to replay launch events
 * for its scene. Bridge's static methods carry the plugin messages, each written as a trace record
 * that names the host's scene. Every method here does nothing when there is no current device.
 */
#include "platform/WebHostViewController.h"

#include "Describe.h"
#include "Device.h"
#include "LaunchFailure.h"
#include "WebHostBridge.h"
#include "platform/SceneEventForwarder.h"
#include "platform/UIWindow.h"

namespace {

// Goes through the weak window and scene links, so a host whose window or scene is gone yields
// null.
std::shared_ptr<UIWindowScene> sceneOf(const WebHostViewController& host)
{
    const auto window = host.window();
    return window ? window->windowScene() : nullptr;
}

nlohmann::ordered_json sceneIdOf(const WebHostViewController& host)
{
    return sim::describeScene(sceneOf(host).get());
}

} // namespace

// The bridge is made with the controller, so bridge_ is set from the start and startPage begins
// empty.
WebHostViewController::WebHostViewController()
    : bridge_(std::make_unique<Bridge>())
{
}

// Defined here, where Bridge is a complete type, because unique_ptr must be able to destroy it.
WebHostViewController::~WebHostViewController() = default;

void WebHostViewController::viewDidLoad()
{
    auto* device = sim::Device::current();
    if (!device)
        return;
    try {
        // When runtimeConfiguration throws, startPage stays empty and the plugins are still
        // started.
        bridge_->startPage = device->runtimeConfiguration().startPage;
    } catch (const sim::LaunchFailure&) {
        // Only a device that was never launched gets here with a bundle the
        // runtime cannot read (a launch refuses it); its web view stays blank.
    }
    device->startRuntimePlugins();
}

void WebHostViewController::viewDidAppear()
{
    auto* device = sim::Device::current();
    if (!device)
        return;
    device->trace().emit("webHost.appeared",
        {{"scene", sceneIdOf(*this)},
            {"start",
                bridge_->startPage ? nlohmann::ordered_json(*bridge_->startPage) : nlohmann::ordered_json(nullptr)}});
    // shared_from_this needs the controller to be owned by a shared_ptr already.
    device->webHostAppeared(std::static_pointer_cast<WebHostViewController>(shared_from_this()));
    // Replay needs a scene, so a host with no window or scene appears without replaying anything.
    if (const auto scene = sceneOf(*this))
        device->forwarder()->webHostDidAppear(scene);
}

void WebHostViewController::Bridge::tellURLOpen(
    const WebHostViewController& host, const NSURL& url, const UISceneOpenURLOptions* options)
{
    // Called once per URL per web host: with nobody reading the trace, the
    // record is not even built.
    if (auto* device = sim::Device::current(); device && device->trace().active()) {
        device->trace().emit("webApp.urlOpen",
            {{"scene", sceneIdOf(host)}, {"url", url.absoluteString()},
                {"options", sim::describeOpenOptions(options)}});
    }
}

void WebHostViewController::Bridge::tellPushRegistration(const WebHostViewController& host, const NSData& token)
{
    if (auto* device = sim::Device::current(); device && device->trace().active()) {
        device->trace().emit("webApp.pushRegistration",
            {{"scene", sceneIdOf(host)}, {"token", sim::toHex(token.bytes(), token.length())}});
    }
}

void WebHostViewController::Bridge::tellPushRegistrationError(const WebHostViewController& host, const NSError& error)
{
    if (auto* device = sim::Device::current(); device && device->trace().active()) {
        device->trace().emit(
            "webApp.pushRegistrationError", {{"scene", sceneIdOf(host)}, {"error", error.localizedDescription()}});
    }
}
