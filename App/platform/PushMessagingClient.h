#pragma once
// The cloud push-messaging client; it exists once app services are configured.

#include "NSData.h"
#include "NSObject.h"

#include <memory>

class PushMessagingClient : public NSObject {
public:
    // Nothing before AppServicesClient::configure().
    static std::shared_ptr<PushMessagingClient> messaging();

    const std::shared_ptr<NSData>& APNSToken() const { return apnsToken_; }
    void setAPNSToken(std::shared_ptr<NSData> token);

private:
    std::shared_ptr<NSData> apnsToken_;
};
