#pragma once
// A string-keyed dictionary of objects, as the launch options arrive.

#include "NSObject.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class NSDictionary : public NSObject {
public:
    std::size_t count() const { return entries_.size(); }
    std::shared_ptr<NSObject> objectForKey(const std::string& key) const;
    void setObject_forKey(std::shared_ptr<NSObject> object, const std::string& key);

private:
    std::map<std::string, std::shared_ptr<NSObject>> entries_;
};
