/*
 * Both sets are fixed at construction, and either pointer may hold nothing. Callers therefore
 * check before iterating, as SceneDelegate does with URLContexts().
 */
#pragma once
// What a scene was launched with.

#include "NSObject.h"
#include "NSSet.h"
#include "NSUserActivity.h"
#include "UIOpenURLContext.h"

#include <memory>

class UISceneConnectionOptions : public NSObject {
public:
    UISceneConnectionOptions(
        std::shared_ptr<NSSet<UIOpenURLContext>> urlContexts, std::shared_ptr<NSSet<NSUserActivity>> userActivities)
        : urlContexts_(std::move(urlContexts))
        , userActivities_(std::move(userActivities))
    {
    }

    // Answers a reference to the stored pointer, valid only while these options live.
    const std::shared_ptr<NSSet<UIOpenURLContext>>& URLContexts() const { return urlContexts_; }
    const std::shared_ptr<NSSet<NSUserActivity>>& userActivities() const { return userActivities_; }

private:
    std::shared_ptr<NSSet<UIOpenURLContext>> urlContexts_;
    std::shared_ptr<NSSet<NSUserActivity>> userActivities_;
};
