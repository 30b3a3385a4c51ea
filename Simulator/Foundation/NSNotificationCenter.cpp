/*
 * Delivers named notifications to blocks in the order they were added, and traces each post on the
 * current device. The observer list is copy-on-write: adding or removing an observer swaps in a
 * new list. A post walks the list it started with, and lists replaced during a post are parked
 * until the last running post ends.
 */
#include "platform/NSNotificationCenter.h"

#include "Describe.h"
#include "Device.h"

#include <algorithm>

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::defaultCenter()
{
    auto* device = sim::Device::current();
    // With no current device there is no center, as before the platform starts.
    return device ? device->notificationCenter() : nullptr;
}

void NSNotificationCenter::postNotificationName_object(const NSNotificationName& name, std::shared_ptr<NSObject> object)
{
    if (auto* device = sim::Device::current(); device && device->trace().active())
        device->trace().emit("notification.posted", {{"name", name}, {"object", sim::describeObject(object)}});
    const NSNotification notification(name, std::move(object));
    // Observers added or removed during the post do not change who hears this one.
    for (const auto& group : *observers_) {
        // Names are unique in the list, because adding reuses an existing group, so the first
        // match is the only one.
        if (group.name != name)
            continue;
        ++postsRunning_;
        // Decrements on every exit, including a throwing block, and frees parked lists only once
        // no post is still running.
        struct Finished {
            NSNotificationCenter& center;
            ~Finished()
            {
                if (--center.postsRunning_ == 0 && !center.replacedWhilePosting_.empty())
                    center.replacedWhilePosting_.clear();
            }
        } finished {*this};
        for (const auto& observer : group.inOrder)
            observer.block(notification);
        return;
    }
}

std::size_t NSNotificationCenter::addObserverForName_usingBlock(const NSNotificationName& name, Block block)
{
    // Tokens count up, so each registration gets its own token even when the same block is added
    // twice.
    const std::size_t token = nextToken_++;
    auto observers = std::make_shared<ObserverList>(*observers_);
    auto ofName = std::find_if(
        observers->begin(), observers->end(), [&name](const Observers& group) { return group.name == name; });
    if (ofName == observers->end())
        ofName = observers->insert(observers->end(), Observers {name, {}});
    ofName->inOrder.push_back({token, std::move(block)});
    replaceObservers(std::move(observers));
    return token;
}

void NSNotificationCenter::removeObserver(std::size_t token)
{
    auto observers = std::make_shared<ObserverList>(*observers_);
    for (auto& group : *observers)
        std::erase_if(group.inOrder, [token](const Observer& observer) { return observer.token == token; });
    // A group left empty is dropped. An unknown token changes nothing but still swaps in a copy.
    std::erase_if(*observers, [](const Observers& group) { return group.inOrder.empty(); });
    replaceObservers(std::move(observers));
}

void NSNotificationCenter::replaceObservers(std::shared_ptr<const ObserverList> observers)
{
    if (postsRunning_ > 0)
        replacedWhilePosting_.push_back(std::move(observers_));
    observers_ = std::move(observers);
}
