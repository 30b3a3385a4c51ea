/*
 * Holds a configuration's name, session role and delegate class.
 */
#pragma once

#include "NSObject.h"
#include "UISceneSession.h"

#include <memory>
#include <string>

class UISceneConfiguration : public NSObject {
public:
    std::shared_ptr<UISceneConfiguration> initWithName_sessionRole(std::string name, UISceneSessionRole role);

    const std::string& name() const { return name_; }
    const UISceneSessionRole& role() const { return role_; }
    Class delegateClass() const { return delegateClass_; }
    void setDelegateClass(Class cls) { delegateClass_ = cls; }

private:
    std::string name_;
    UISceneSessionRole role_;
    /* Null until setDelegateClass; AppDelegate sets it to SceneDelegate's class object. */
    Class delegateClass_ = nullptr;
};
