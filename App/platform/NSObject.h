#pragma once
// The object model the host is written against. Objects live behind
// std::shared_ptr (a strong reference); an empty pointer is "nothing". Like
// Objective-C, creation is two steps: alloc<T>() makes the storage and the
// class's own init() initialises it, and may answer something else, or nothing.

#include <functional>
#include <memory>
#include <string>

class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    std::shared_ptr<NSObject> init() { return shared_from_this(); }
};

template <class T> std::shared_ptr<T> alloc()
{
    return std::make_shared<T>();
}

// A class object: what the runtime knows of a class by name.
struct ObjCClass {
    std::string name;
    std::function<std::shared_ptr<NSObject>()> makeInstance;
};
using Class = const ObjCClass*;

// Registers a class with the runtime (once per name) and answers its class object.
Class objc_registerClass(const std::string& name, std::function<std::shared_ptr<NSObject>()> makeInstance);
std::string NSStringFromClass(Class cls);
Class NSClassFromString(const std::string& name);

// The class object of T, named by T's own identifier; instances are made with alloc and T's init.
#define OBJC_CLASS_OF(T) objc_registerClass(#T, [] { return std::static_pointer_cast<NSObject>(alloc<T>()->init()); })
