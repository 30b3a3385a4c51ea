#pragma once
// Scenes, URL contexts and user activities made the way the system hands them
// to a scene delegate, for tests that play the system's part themselves.

#include "platform/NSSet.h"
#include "platform/NSURL.h"
#include "platform/NSUserActivity.h"
#include "platform/UIOpenURLContext.h"
#include "platform/UIScene.h"
#include "platform/UISceneConnectionOptions.h"
#include "platform/UISceneSession.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

// A scene of the application role whose session knows it, as connected scenes are.
template <class Scene = UIWindowScene> std::shared_ptr<Scene> makeScene(const std::string& sessionId)
{
    auto session = std::make_shared<UISceneSession>(sessionId, UIWindowSceneSessionRoleApplication);
    auto scene = std::make_shared<Scene>(session);
    session->setScene(scene);
    return scene;
}

// The source application, when given, tells one context from another carrying the same URL.
inline std::shared_ptr<UIOpenURLContext> makeURLContext(
    const std::string& url, std::optional<std::string> sourceApplication = std::nullopt)
{
    auto options = std::make_shared<UISceneOpenURLOptions>();
    options->sourceApplication = std::move(sourceApplication);
    return std::make_shared<UIOpenURLContext>(NSURL::URLWithString(url), std::move(options));
}

inline std::shared_ptr<NSSet<UIOpenURLContext>> makeContextSet(const std::vector<std::string>& urls)
{
    std::vector<std::shared_ptr<UIOpenURLContext>> contexts;
    for (const auto& url : urls)
        contexts.push_back(makeURLContext(url));
    return std::make_shared<NSSet<UIOpenURLContext>>(contexts);
}

// An empty webpageURL leaves the activity without one.
inline std::shared_ptr<NSUserActivity> makeActivity(const std::string& type, const std::string& webpageURL = {})
{
    auto activity = alloc<NSUserActivity>()->initWithActivityType(type);
    if (!webpageURL.empty())
        activity->setWebpageURL(NSURL::URLWithString(webpageURL));
    return activity;
}

inline std::shared_ptr<UISceneConnectionOptions> makeLaunchOptions(
    std::shared_ptr<NSSet<UIOpenURLContext>> contexts, std::vector<std::shared_ptr<NSUserActivity>> activities = {})
{
    return std::make_shared<UISceneConnectionOptions>(
        std::move(contexts), std::make_shared<NSSet<NSUserActivity>>(activities));
}

} // namespace test
