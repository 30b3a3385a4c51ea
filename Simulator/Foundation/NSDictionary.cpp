/*
 * Maps string keys to shared objects, one object per key.
 */
#include "platform/NSDictionary.h"

std::shared_ptr<NSObject> NSDictionary::objectForKey(const std::string& key) const
{
    const auto found = entries_.find(key);
    // A missing key answers null, the same as a key that was set to null.
    return found == entries_.end() ? nullptr : found->second;
}

void NSDictionary::setObject_forKey(std::shared_ptr<NSObject> object, const std::string& key)
{
    entries_[key] = std::move(object);
}
