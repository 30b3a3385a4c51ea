/*
 * Stores a scene configuration's name and session role, then finishes base initialization and
 * returns it typed as a configuration.
 */
#include "platform/UISceneConfiguration.h"

std::shared_ptr<UISceneConfiguration> UISceneConfiguration::initWithName_sessionRole(
    std::string name, UISceneSessionRole role)
{
    name_ = std::move(name);
    role_ = std::move(role);
    return std::static_pointer_cast<UISceneConfiguration>(NSObject::init());
}
