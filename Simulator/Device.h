#pragma once
// The simulated phone: the state that the real platform keeps in its own
// processes and singletons. One device is current at a time; the platform's
// shared instances (the application, the default notification center, the
// scene-event forwarder, the app-services clients) all live here, so a test
// gets a fresh platform by making a fresh device. With no current device the
// shared instances are nothing, as before the platform has started.

#include "Bridge/RuntimeConfiguration.h"
#include "Trace.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NSNotificationCenter;
class PushMessagingClient;
class SceneEventForwarder;
class SignInClient;
class UIApplication;
class UIWindow;
class WebHostViewController;

namespace sim {

class RuntimePlugins;

class Device {
public:
    Device(std::filesystem::path bundle, Trace& trace);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    static Device* current();

    const std::filesystem::path& bundle() const { return bundle_; }
    // The bridge runtime's configuration, read from the bundle once: at the
    // launch, or on a device that a test drives without one, when first asked
    // for. An installed bundle does not change under a running app, so every
    // web host uses what was read. Throws LaunchFailure when it cannot be read.
    const RuntimeConfiguration& runtimeConfiguration();
    Trace& trace() { return trace_; }

    std::shared_ptr<UIApplication> application();
    const std::shared_ptr<NSNotificationCenter>& notificationCenter();
    std::shared_ptr<SceneEventForwarder> forwarder();

    // App services: the clients exist only once they are configured.
    void installAppServices(std::shared_ptr<PushMessagingClient> push, std::shared_ptr<SignInClient> signIn);
    bool appServicesConfigured() const { return appServicesConfigured_; }
    const std::shared_ptr<PushMessagingClient>& pushMessaging() const { return push_; }
    std::shared_ptr<SignInClient> signIn() const { return signIn_; }

    // Windows made key wait here for the run loop's next turn, when their root
    // view controllers load and appear.
    void windowBecameKey(const std::shared_ptr<UIWindow>& window);
    void turnRunLoop();

    // The web hosts that have appeared and still exist, in the order they appeared.
    void webHostAppeared(const std::shared_ptr<WebHostViewController>& host);
    void forEachWebHost(const std::function<void(WebHostViewController&)>& visit);
    // For tests: the entries of that list, hosts that have gone and are not swept out yet included.
    std::size_t webHostEntries() const { return webHosts_.size(); }
    // The runtime's application-wide plugins start with the first web host.
    void startRuntimePlugins();

    // Test seam: window creation yields nothing while this is set.
    bool windowCreationFails = false;

private:
    std::filesystem::path bundle_;
    std::optional<RuntimeConfiguration> runtimeConfiguration_;
    Trace& trace_;
    Device* previous_;
    std::shared_ptr<UIApplication> application_;
    std::shared_ptr<NSNotificationCenter> notificationCenter_;
    std::shared_ptr<SceneEventForwarder> forwarder_;
    bool appServicesConfigured_ = false;
    std::shared_ptr<PushMessagingClient> push_;
    std::shared_ptr<SignInClient> signIn_;
    std::vector<std::weak_ptr<UIWindow>> windowsToShow_;
    void sweepWebHosts();

    std::vector<std::weak_ptr<WebHostViewController>> webHosts_;
    std::size_t sweepWebHostsAt_ = 0;
    std::unique_ptr<RuntimePlugins> runtimePlugins_;
};

} // namespace sim
