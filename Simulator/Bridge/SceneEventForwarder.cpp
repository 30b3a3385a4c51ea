/*
 * Receives scene calls from the platform and turns URL opens and web-browsing activities into
 * URL-open messages for every web host. Launch events that come with a scene's connection are held
 * in waiting_, keyed by the session's persistent identifier, until a web host in that scene
 * appears. Later opens and activities are forwarded at once. Each entry point first reports to
 * callObserver_ when one is set and writes a trace record, then acts.
 */
#include "platform/SceneEventForwarder.h"

#include "Describe.h"
#include "Device.h"
#include "WebHostBridge.h"

namespace {

// Scenes without a session all share the empty key.
std::string sceneKey(const UIScene& scene)
{
    return scene.session() ? scene.session()->persistentIdentifier() : std::string {};
}

// A context without a URL becomes null, so the list keeps one entry per context.
nlohmann::ordered_json urlList(const NSSet<UIOpenURLContext>* contexts)
{
    auto urls = nlohmann::ordered_json::array();
    if (!contexts)
        return urls;
    for (const auto& context : *contexts)
        urls.push_back(context->URL() ? nlohmann::ordered_json(context->URL()->absoluteString()) : nullptr);
    return urls;
}

} // namespace

std::shared_ptr<SceneEventForwarder> SceneEventForwarder::shared()
{
    auto* device = sim::Device::current();
    return device ? device->forwarder() : nullptr;
}

void SceneEventForwarder::scene_willConnectToSession_options(const std::shared_ptr<UIScene>& scene,
    const std::shared_ptr<UISceneSession>& session, const std::shared_ptr<UISceneConnectionOptions>& options)
{
    if (callObserver_)
        callObserver_({Call::Operation::sceneConnected, scene, session, options, nullptr, nullptr});
    const auto contexts = options ? options->URLContexts() : nullptr;
    const auto activities = options ? options->userActivities() : nullptr;
    if (auto* device = sim::Device::current()) {
        device->trace().emit("forwarder.sceneConnected",
            {{"scene", sim::describeScene(scene.get())}, {"urls", urlList(contexts.get())},
                {"activities", activities ? activities->count() : 0}});
    }
    // Nothing is stored when the scene is null or both sets are empty, so webHostDidAppear later
    // finds no entry and replays nothing.
    if (!scene || ((!contexts || contexts->count() == 0) && (!activities || activities->count() == 0)))
        return;
    // operator[] creates the entry; a second connection with the same key appends to what is
    // already waiting rather than replacing it.
    auto& waiting = waiting_[sceneKey(*scene)];
    if (contexts)
        waiting.urlContexts.insert(waiting.urlContexts.end(), contexts->begin(), contexts->end());
    if (activities)
        waiting.userActivities.insert(waiting.userActivities.end(), activities->begin(), activities->end());
}

void SceneEventForwarder::scene_openURLContexts(
    const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSSet<UIOpenURLContext>>& URLContexts)
{
    if (callObserver_)
        callObserver_({Call::Operation::urlContextsOpened, scene, nullptr, nullptr, URLContexts, nullptr});
    auto* device = sim::Device::current();
    if (device && device->trace().active()) {
        device->trace().emit(
            "forwarder.urlsOpened", {{"scene", sim::describeScene(scene.get())}, {"urls", urlList(URLContexts.get())}});
    }
    if (!URLContexts)
        return;
    for (const auto& context : *URLContexts)
        open(context->URL(), context->options());
}

void SceneEventForwarder::scene_continueUserActivity(
    const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSUserActivity>& userActivity)
{
    if (callObserver_)
        callObserver_({Call::Operation::userActivityContinued, scene, nullptr, nullptr, nullptr, userActivity});
    if (auto* device = sim::Device::current(); device && device->trace().active()) {
        device->trace().emit("forwarder.activityContinued",
            {{"scene", sim::describeScene(scene.get())},
                {"type",
                    userActivity ? nlohmann::ordered_json(userActivity->activityType())
                                 : nlohmann::ordered_json(nullptr)}});
    }
    // A null activity is passed on too; continueActivity ignores it.
    continueActivity(userActivity);
}

void SceneEventForwarder::webHostDidAppear(const std::shared_ptr<UIScene>& scene)
{
    if (!scene)
        return;
    const auto found = waiting_.find(sceneKey(*scene));
    if (found == waiting_.end())
        return;
    // Taken out first, so each launch event is replayed once only.
    const LaunchEvents launch = std::move(found->second);
    // The entry is erased even if replaying adds nothing, so a later appearance in the same scene
    // finds nothing to replay.
    waiting_.erase(found);
    for (const auto& context : launch.urlContexts)
        open(context->URL(), context->options());
    for (const auto& activity : launch.userActivities)
        continueActivity(activity);
}

void SceneEventForwarder::open(const std::shared_ptr<NSURL>& url, const std::shared_ptr<UISceneOpenURLOptions>& options)
{
    if (!url)
        return;
    // Stored before the device check, so the last URL is kept even with no current device.
    lastOpenedURL_ = url;
    auto* device = sim::Device::current();
    if (!device)
        return;
    // Every web host receives the same URL; with none, the URL is only remembered.
    device->forEachWebHost(
        [&](WebHostViewController& host) { WebHostViewController::Bridge::tellURLOpen(host, *url, options.get()); });
}

void SceneEventForwarder::continueActivity(const std::shared_ptr<NSUserActivity>& activity)
{
    // Only browsing-web activities that carry a page URL become opens, without options; other
    // activity types are dropped.
    if (activity && activity->activityType() == NSUserActivityTypeBrowsingWeb && activity->webpageURL())
        open(activity->webpageURL(), nullptr);
}
