#include "platform/NSNotificationCenter.h"

#include "Describe.h"
#include "Device.h"

#include <algorithm>

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::defaultCenter()
{
    auto* device = sim::Device::current();
    return device ? device->notificationCenter() : nullptr;
}

void NSNotificationCenter::postNotificationName_object(const NSNotificationName& name, std::shared_ptr<NSObject> object)
{
    if (auto* device = sim::Device::current(); device && device->trace().active())
        device->trace().emit("notification.posted", {{"name", name}, {"object", sim::describeObject(object)}});
    const NSNotification notification(name, std::move(object));
    // Observers added or removed during the post do not change who hears this one.
    const auto observers = observers_;
    for (const auto& observer : *observers) {
        if (observer.name == name)
            observer.block(notification);
    }
}

std::size_t NSNotificationCenter::addObserverForName_usingBlock(const NSNotificationName& name, Block block)
{
    const std::size_t token = nextToken_++;
    auto observers = std::make_shared<std::vector<Observer>>(*observers_);
    observers->push_back({token, name, std::move(block)});
    observers_ = std::move(observers);
    return token;
}

void NSNotificationCenter::removeObserver(std::size_t token)
{
    auto observers = std::make_shared<std::vector<Observer>>(*observers_);
    std::erase_if(*observers, [token](const Observer& observer) { return observer.token == token; });
    observers_ = std::move(observers);
}
