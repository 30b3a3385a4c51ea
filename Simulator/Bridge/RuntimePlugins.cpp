/*
 * Subscribes the runtime's application-wide plugins to the device's notification center on
 * construction, and removes the same three observers on destruction. Two observers forward the
 * outcome of remote-notification registration to every web host. A third, also on
 * RemoteNotificationsRegistered, passes the token to the push-messaging client.
 */
#include "RuntimePlugins.h"

#include "Device.h"
#include "WebHostBridge.h"
#include "platform/NSNotificationCenter.h"
#include "platform/PushMessagingClient.h"
#include "platform/RemoteNotificationNames.h"

namespace sim {

RuntimePlugins::RuntimePlugins(Device& device)
    : device_(device)
{
    const auto center = device.notificationCenter();
    registeredPush_ = center->addObserverForName_usingBlock(
        RemoteNotificationsRegistered, [&device](const NSNotification& notification) {
            // A notification whose object is not a data object is dropped without a message.
            const auto token = std::dynamic_pointer_cast<NSData>(notification.object());
            if (!token)
                return;
            device.forEachWebHost([&](WebHostViewController& host) {
                WebHostViewController::Bridge::tellPushRegistration(host, *token);
            });
        });
    failedPush_ = center->addObserverForName_usingBlock(
        RemoteNotificationsRegistrationFailed, [&device](const NSNotification& notification) {
            const auto error = std::dynamic_pointer_cast<NSError>(notification.object());
            if (!error)
                return;
            device.forEachWebHost([&](WebHostViewController& host) {
                WebHostViewController::Bridge::tellPushRegistrationError(host, *error);
            });
        });
    registeredCloudMessaging_
        = center->addObserverForName_usingBlock(RemoteNotificationsRegistered, [](const NSNotification& notification) {
              const auto token = std::dynamic_pointer_cast<NSData>(notification.object());
              if (!token)
                  return;
              // Nothing happens when no messaging client exists.
              if (const auto messaging = PushMessagingClient::messaging())
                  messaging->setAPNSToken(token);
          });
}

RuntimePlugins::~RuntimePlugins()
{
    // Uses the device reference kept at construction, so the device must outlive this object.
    const auto center = device_.notificationCenter();
    center->removeObserver(registeredPush_);
    center->removeObserver(failedPush_);
    center->removeObserver(registeredCloudMessaging_);
}

} // namespace sim
