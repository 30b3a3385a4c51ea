#pragma once
// The runtime's plugins that listen application-wide, from the first web host
// on: the push-notification plugin tells every web application how
// remote-notification registration ended; the cloud-messaging plugin hands a
// new device token to the push-messaging client as well. Both expect the
// object of RemoteNotificationsRegistered to be the token as a data object,
// and ignore anything else.

#include <cstddef>

namespace sim {

class Device;

class RuntimePlugins {
public:
    explicit RuntimePlugins(Device& device);
    ~RuntimePlugins();
    RuntimePlugins(const RuntimePlugins&) = delete;
    RuntimePlugins& operator=(const RuntimePlugins&) = delete;

private:
    Device& device_;
    std::size_t registeredPush_;
    std::size_t failedPush_;
    std::size_t registeredCloudMessaging_;
};

} // namespace sim
