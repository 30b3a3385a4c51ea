#include "platform/NSNotificationCenter.h"

#include "Describe.h"
#include "Device.h"

#include <algorithm>
#include <array>

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::defaultCenter()
{
    auto* device = sim::Device::current();
    return device ? device->notificationCenter() : nullptr;
}

void NSNotificationCenter::postNotificationName_object(
    const NSNotificationName& name, const std::shared_ptr<NSObject>& object)
{
    if (auto* device = sim::Device::current(); device && device->trace().active())
        device->trace().emit("notification.posted", {{"name", name}, {"object", sim::describeObject(object)}});
    const NSNotification notification(name, object);
    // Observers added or removed during the post do not change who hears this
    // one, so the blocks are taken before the first runs. Only the blocks of
    // this name are taken, and onto the stack while they are few, since a
    // post is on the path of every registration the system reports.
    constexpr std::size_t fewBlocks = 4;
    std::array<Block, fewBlocks> few;
    std::vector<Block> more;
    std::size_t count = 0;
    for (const auto& observer : observers_) {
        if (observer.name != name)
            continue;
        if (count < fewBlocks)
            few[count] = observer.block;
        else
            more.push_back(observer.block);
        ++count;
    }
    for (std::size_t i = 0; i < std::min(count, fewBlocks); ++i)
        few[i](notification);
    for (const auto& block : more)
        block(notification);
}

std::size_t NSNotificationCenter::addObserverForName_usingBlock(const NSNotificationName& name, Block block)
{
    const std::size_t token = nextToken_++;
    observers_.push_back({token, name, std::move(block)});
    return token;
}

void NSNotificationCenter::removeObserver(std::size_t token)
{
    std::erase_if(observers_, [token](const Observer& observer) { return observer.token == token; });
}
