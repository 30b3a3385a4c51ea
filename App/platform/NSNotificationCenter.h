#pragma once
// Posting is synchronous: every observer runs inside postNotificationName_object,
// in the order it was added, before the post returns.

#include "NSObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using NSNotificationName = std::string;

// A notification lives for its post only: observers get it by reference.
class NSNotification : public NSObject {
public:
    NSNotification(const NSNotificationName& name, std::shared_ptr<NSObject> object)
        : name_(name)
        , object_(std::move(object))
    {
    }
    const NSNotificationName& name() const { return name_; }
    const std::shared_ptr<NSObject>& object() const { return object_; }
    // No user information travels with the notifications of this platform.
    std::shared_ptr<NSObject> userInfo() const { return nullptr; }

private:
    const NSNotificationName& name_;
    std::shared_ptr<NSObject> object_;
};

class NSNotificationCenter : public NSObject {
public:
    using Block = std::function<void(const NSNotification&)>;

    static std::shared_ptr<NSNotificationCenter> defaultCenter();

    // The object is taken by value: a caller's pointer to a subclass becomes the
    // notification's own reference in one step, not through a second copy.
    void postNotificationName_object(const NSNotificationName& name, std::shared_ptr<NSObject> object);
    // Answers a token; the observer stays until removeObserver is given that token.
    std::size_t addObserverForName_usingBlock(const NSNotificationName& name, Block block);
    void removeObserver(std::size_t token);

private:
    struct Observer {
        std::size_t token;
        Block block;
    };
    // The observers of one name, in the order they were added: a post looks
    // for its name once, not once per observer.
    struct Observers {
        NSNotificationName name;
        std::vector<Observer> inOrder;
    };
    using ObserverList = std::vector<Observers>;

    void replaceObservers(std::shared_ptr<const ObserverList> observers);

    // Replaced, never changed in place: a list replaced while a post runs is
    // kept until the last running post is over, so a post walks the list it
    // started with while observers come and go.
    std::shared_ptr<const ObserverList> observers_ = std::make_shared<ObserverList>();
    std::size_t postsRunning_ = 0;
    std::vector<std::shared_ptr<const ObserverList>> replacedWhilePosting_;
    std::size_t nextToken_ = 1;
};
