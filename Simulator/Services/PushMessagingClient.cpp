/*
 * Hands out the current simulated device's push messaging client, or null with no device, and
 * keeps the token it is given.
 */
#include "platform/PushMessagingClient.h"

#include "Describe.h"
#include "Device.h"

std::shared_ptr<PushMessagingClient> PushMessagingClient::messaging()
{
    const auto* device = sim::Device::current();
    return device ? device->pushMessaging() : nullptr;
}

void PushMessagingClient::setAPNSToken(std::shared_ptr<NSData> token)
{
    apnsToken_ = std::move(token);
    // The token is only hex-encoded when a trace would see it; a cleared token is recorded as
    // null.
    if (auto* device = sim::Device::current(); device && device->trace().active()) {
        device->trace().emit("push.apnsToken",
            {{"token",
                apnsToken_ ? nlohmann::ordered_json(sim::toHex(apnsToken_->bytes(), apnsToken_->length()))
                           : nlohmann::ordered_json(nullptr)}});
    }
}
