/*
 * Holds a scene session's fixed identity, its persistent identifier and role, along with what the
 * system attaches later. The scene is held only weakly, so the session never keeps it alive. The
 * configuration is held by a shared pointer.
 */
#pragma once

#include "NSObject.h"

#include <memory>
#include <string>

class UIScene;
class UISceneConfiguration;

using UISceneSessionRole = std::string;
extern const UISceneSessionRole UIWindowSceneSessionRoleApplication;

class UISceneSession : public NSObject {
public:
    UISceneSession(std::string persistentIdentifier, UISceneSessionRole role)
        : persistentIdentifier_(std::move(persistentIdentifier))
        , role_(std::move(role))
    {
    }

    const std::string& persistentIdentifier() const { return persistentIdentifier_; }
    const UISceneSessionRole& role() const { return role_; }
    // Empty once the scene has been destroyed, because only a weak reference is kept; callers must
    // check the result.
    std::shared_ptr<UIScene> scene() const { return scene_.lock(); }
    const std::shared_ptr<UISceneConfiguration>& configuration() const { return configuration_; }

    // System side.
    void setScene(const std::shared_ptr<UIScene>& scene) { scene_ = scene; }
    // Replaces any earlier configuration; passing null clears it.
    void setConfiguration(std::shared_ptr<UISceneConfiguration> configuration)
    {
        configuration_ = std::move(configuration);
    }

private:
    std::string persistentIdentifier_;
    UISceneSessionRole role_;
    std::weak_ptr<UIScene> scene_;
    std::shared_ptr<UISceneConfiguration> configuration_;
};
