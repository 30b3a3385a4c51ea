/*
 * Its init answers the same object, narrowed to UIResponder.
 */
#pragma once

#include "NSObject.h"

#include <memory>

class UIResponder : public NSObject {
public:
    std::shared_ptr<UIResponder> init() { return std::static_pointer_cast<UIResponder>(NSObject::init()); }
};
