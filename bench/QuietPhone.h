#pragma once
// A simulated phone whose trace nobody reads (no stream, no kept records), as
// a shipped app has no trace at all: the platform then skips building records
// where it can. The host is launched as the system launches it, so app
// services are configured before any scene connects.

#include "Device.h"
#include "OS/OperatingSystem.h"
#include "Trace.h"

#include <memory>
#include <string>

class SceneDelegate;
class UIScene;

namespace bench {

class QuietPhone {
public:
    QuietPhone();

    // Connects a window scene and turns the run loop, so its web host has
    // appeared and opened URLs reach a web application, as they do on a phone.
    std::shared_ptr<UIScene> showScene(const std::string& identifier);
    static std::shared_ptr<SceneDelegate> delegateOf(const UIScene& scene);

    sim::Trace trace;
    sim::Device device;
    sim::OperatingSystem system;
};

} // namespace bench
