// The class registry of the object runtime: class objects by name, for the
// life of the process, as the Objective-C runtime keeps them.

#include "platform/NSObject.h"

#include <map>
#include <memory>

namespace {

std::map<std::string, std::unique_ptr<ObjCClass>>& classes()
{
    static std::map<std::string, std::unique_ptr<ObjCClass>> registry;
    return registry;
}

} // namespace

Class objc_registerClass(const std::string& name, std::function<std::shared_ptr<NSObject>()> makeInstance)
{
    auto& registry = classes();
    auto& slot = registry[name];
    if (!slot)
        slot = std::make_unique<ObjCClass>(ObjCClass {name, std::move(makeInstance)});
    return slot.get();
}

std::string NSStringFromClass(Class cls)
{
    return cls ? cls->name : std::string {};
}

Class NSClassFromString(const std::string& name)
{
    const auto& registry = classes();
    const auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second.get();
}
