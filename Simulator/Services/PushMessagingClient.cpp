#include "platform/PushMessagingClient.h"

#include "Describe.h"
#include "Device.h"

const std::shared_ptr<PushMessagingClient>& PushMessagingClient::messaging()
{
    static const std::shared_ptr<PushMessagingClient> none;
    const auto* device = sim::Device::current();
    return device ? device->pushMessaging() : none;
}

void PushMessagingClient::setAPNSToken(std::shared_ptr<NSData> token)
{
    apnsToken_ = std::move(token);
    if (auto* device = sim::Device::current(); device && device->trace().active()) {
        device->trace().emit("push.apnsToken",
            {{"token",
                apnsToken_ ? nlohmann::ordered_json(sim::toHex(apnsToken_->bytes(), apnsToken_->length()))
                           : nlohmann::ordered_json(nullptr)}});
    }
}
