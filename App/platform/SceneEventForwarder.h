#pragma once
// The bridge runtime's entry for scene events. It passes launch URLs and
// activities, opened URLs and continued activities on to the web application:
// for each URL it records it as the last opened URL and broadcasts it to the
// runtime's plugins. Launch events wait until the scene's web host has first
// appeared. Of user activities it acts only on a web page handed over by the
// system (NSUserActivityTypeBrowsingWeb) that carries its URL.

#include "NSSet.h"
#include "NSURL.h"
#include "NSUserActivity.h"
#include "UIOpenURLContext.h"
#include "UIScene.h"
#include "UISceneConnectionOptions.h"
#include "UISceneSession.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SceneEventForwarder : public NSObject {
public:
    static std::shared_ptr<SceneEventForwarder> shared();

    void scene_willConnectToSession_options(const std::shared_ptr<UIScene>& scene,
        const std::shared_ptr<UISceneSession>& session, const std::shared_ptr<UISceneConnectionOptions>& options);
    void scene_openURLContexts(
        const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSSet<UIOpenURLContext>>& URLContexts);
    void scene_continueUserActivity(
        const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSUserActivity>& userActivity);

    const std::shared_ptr<NSURL>& lastOpenedURL() const { return lastOpenedURL_; }

    // For tests: every call as it arrives, with the very objects it was given.
    struct Call {
        enum class Operation { sceneConnected, urlContextsOpened, userActivityContinued } operation;
        std::shared_ptr<UIScene> scene;
        std::shared_ptr<UISceneSession> session;
        std::shared_ptr<UISceneConnectionOptions> options;
        std::shared_ptr<NSSet<UIOpenURLContext>> urlContexts;
        std::shared_ptr<NSUserActivity> userActivity;
    };
    void setCallObserver(std::function<void(const Call&)> observer) { callObserver_ = std::move(observer); }

    // Runtime side: a scene's web host has appeared for the first time.
    void webHostDidAppear(const std::shared_ptr<UIScene>& scene);

private:
    struct LaunchEvents {
        std::vector<std::shared_ptr<UIOpenURLContext>> urlContexts;
        std::vector<std::shared_ptr<NSUserActivity>> userActivities;
    };
    void open(const std::shared_ptr<NSURL>& url, const std::shared_ptr<UISceneOpenURLOptions>& options);
    void continueActivity(const std::shared_ptr<NSUserActivity>& activity);

    std::function<void(const Call&)> callObserver_;
    std::shared_ptr<NSURL> lastOpenedURL_;
    // By scene identifier, until that scene's web host appears.
    std::map<std::string, LaunchEvents> waiting_;
};
