// The application delegate handing a new device token over: to the
// push-messaging client, then to two observers on the default center. The
// baseline does the same with the same data and no center: one setter call
// and two direct calls.

#include "QuietPhone.h"
#include "platform/NSData.h"
#include "platform/NSNotificationCenter.h"
#include "platform/PushMessagingClient.h"
#include "platform/RemoteNotificationNames.h"
#include "platform/UIApplication.h"
#include "platform/UIApplicationDelegate.h"

#include "Fastest.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

// What a runtime plugin does on hearing of the token: make sure it is data and
// read it. Kept out of line so the baseline makes real calls, as the center does.
[[gnu::noinline]] void pushPluginHears(const std::shared_ptr<NSObject>& object)
{
    const auto token = std::dynamic_pointer_cast<NSData>(object);
    benchmark::DoNotOptimize(token ? token->length() : 0);
}

[[gnu::noinline]] void cloudMessagingPluginHears(const std::shared_ptr<NSObject>& object)
{
    const auto token = std::dynamic_pointer_cast<NSData>(object);
    benchmark::DoNotOptimize(token ? token->bytes() : nullptr);
}

std::shared_ptr<NSData> deviceToken()
{
    std::array<std::uint8_t, 32> bytes {};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

void handOverThroughAppDelegate(benchmark::State& state)
{
    bench::QuietPhone phone;
    const auto center = NSNotificationCenter::defaultCenter();
    center->addObserverForName_usingBlock(RemoteNotificationsRegistered,
        [](const NSNotification& notification) { pushPluginHears(notification.object()); });
    center->addObserverForName_usingBlock(RemoteNotificationsRegistered,
        [](const NSNotification& notification) { cloudMessagingPluginHears(notification.object()); });
    const auto delegate = phone.system.applicationDelegate();
    const auto application = UIApplication::sharedApplication();
    const auto token = deviceToken();

    for (auto _ : state)
        delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(application, token);
}

void handOverDirectly(benchmark::State& state)
{
    bench::QuietPhone phone;
    const auto messaging = PushMessagingClient::messaging();
    const auto token = deviceToken();
    const std::shared_ptr<NSObject> object = token;

    for (auto _ : state) {
        messaging->setAPNSToken(token);
        pushPluginHears(object);
        cloudMessagingPluginHears(object);
    }
}

} // namespace

BENCHMARK(handOverThroughAppDelegate)->ComputeStatistics("min", bench::fastest);
BENCHMARK(handOverDirectly)->ComputeStatistics("min", bench::fastest);
