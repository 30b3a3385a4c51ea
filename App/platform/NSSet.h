#pragma once
// An unordered set of objects. Members are compared as NSObject does by
// default, by identity: two distinct objects are two members even when they
// carry the same value. Iteration follows insertion, which keeps runs
// repeatable; callers must not rely on any order.

#include "NSObject.h"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

template <class T> class NSSet : public NSObject {
public:
    NSSet() = default;
    explicit NSSet(const std::vector<std::shared_ptr<T>>& objects)
    {
        for (const auto& object : objects)
            insert(object);
    }

    std::size_t count() const { return members_.size(); }
    bool containsObject(const std::shared_ptr<T>& object) const { return index_.count(object.get()) != 0; }
    auto begin() const { return members_.cbegin(); }
    auto end() const { return members_.cend(); }

protected:
    void insert(const std::shared_ptr<T>& object)
    {
        if (object && index_.insert(object.get()).second)
            members_.push_back(object);
    }

private:
    std::vector<std::shared_ptr<T>> members_;
    std::unordered_set<const T*> index_;
};

template <class T> class NSMutableSet : public NSSet<T> {
public:
    void addObject(const std::shared_ptr<T>& object) { this->insert(object); }
};
