#pragma once
// The simulated operating system: it launches the application and calls its
// delegates the way the system does, one event at a time, on one thread.
// An event it cannot deliver (an unknown scene, say) is refused with a message
// and changes nothing.

#include "Event.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIApplicationDelegate;
class UIScene;
class UISceneSession;
class UISceneConnectionOptions;

namespace sim {

class Device;

class OperatingSystem {
public:
    explicit OperatingSystem(Device& device);
    ~OperatingSystem();

    // Makes the one application delegate of the named class and launches it.
    // Throws LaunchFailure when the class is unknown or the launch cannot finish.
    void launch(const std::string& delegateClassName);

    // A message when the event was refused; nothing when it was delivered.
    std::optional<std::string> deliver(const Event& event);

    // The next turn of the run loop: windows made key show their root view controllers.
    void turnRunLoop();

    bool terminated() const { return terminated_; }
    void terminate();

    const std::shared_ptr<UIApplicationDelegate>& applicationDelegate() const { return delegate_; }
    // The scene with this identifier, connected or not, until it is destroyed.
    std::shared_ptr<UIScene> scene(const std::string& identifier) const;

private:
    struct SceneRecord {
        std::shared_ptr<UIScene> scene;
        bool connected = false;
    };

    std::optional<std::string> connect(const ConnectEvent& event);
    std::optional<std::string> open(const OpenEvent& event);
    std::optional<std::string> continueActivity(const ContinueEvent& event);
    std::optional<std::string> registered(const RegisteredEvent& event);
    std::optional<std::string> registrationFailed(const RegistrationFailedEvent& event);
    std::optional<std::string> signIn(const SignInEvent& event);
    std::optional<std::string> disconnect(const DisconnectEvent& event);
    std::optional<std::string> destroy(const DestroyEvent& event);
    // The connected scene, or a message saying why there is none.
    std::optional<std::string> connectedScene(const std::string& identifier, std::shared_ptr<UIScene>& scene) const;
    void configure(const std::shared_ptr<UIScene>& scene, const std::shared_ptr<UISceneSession>& session,
        const std::shared_ptr<UISceneConnectionOptions>& options);

    Device& device_;
    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::map<std::string, SceneRecord> scenes_;
    bool terminated_ = false;
};

} // namespace sim
