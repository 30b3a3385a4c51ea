#include "SceneDelegate.h"

#include "platform/SceneEventForwarder.h"
#include "platform/SignInClient.h"
#include "platform/WebHostViewController.h"

Class SceneDelegate::class_()
{
    static const Class cls = OBJC_CLASS_OF(SceneDelegate);
    return cls;
}

std::shared_ptr<UIWindow> SceneDelegate::window() const
{
    return window_;
}

void SceneDelegate::setWindow(std::shared_ptr<UIWindow> window)
{
    // The argument already holds its own reference, so storing the window that
    // is stored keeps it alive.
    window_ = std::move(window);
}

void SceneDelegate::scene_willConnectToSession_options(const std::shared_ptr<UIScene>& scene,
    const std::shared_ptr<UISceneSession>& session, const std::shared_ptr<UISceneConnectionOptions>& connectionOptions)
{
    const auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene);
    if (!windowScene)
        return;

    // The earlier window, if any, is let go before the new one gets its root.
    window_ = alloc<UIWindow>()->initWithWindowScene(windowScene);
    if (window_)
        window_->setRootViewController(alloc<WebHostViewController>()->init());
    if (const auto window = window_)
        window->makeKeyAndVisible();

    // The answers do not matter here: the forwarder delivers launch URLs
    // anyway. Asking lets the sign-in client complete a flow it presents.
    if (const auto urlContexts = connectionOptions ? connectionOptions->URLContexts() : nullptr) {
        for (const auto& context : *urlContexts) {
            if (const auto signIn = SignInClient::sharedInstance())
                (void)signIn->handleURL(context->URL());
        }
    }

    if (const auto forwarder = SceneEventForwarder::shared())
        forwarder->scene_willConnectToSession_options(scene, session, connectionOptions);
}

void SceneDelegate::scene_openURLContexts(
    const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSSet<UIOpenURLContext>>& URLContexts)
{
    // Every context is asked about, each by itself, even after a claimed one.
    const auto remaining = alloc<NSMutableSet<UIOpenURLContext>>();
    if (URLContexts) {
        for (const auto& context : *URLContexts) {
            bool claimed = false;
            if (const auto signIn = SignInClient::sharedInstance())
                claimed = signIn->handleURL(context->URL());
            if (!claimed)
                remaining->addObject(context);
        }
    }
    // A claimed redirect goes no further; an event with nothing left is not forwarded at all.
    if (remaining->count() == 0)
        return;
    if (const auto forwarder = SceneEventForwarder::shared())
        forwarder->scene_openURLContexts(scene, remaining);
}

void SceneDelegate::scene_continueUserActivity(
    const std::shared_ptr<UIScene>& scene, const std::shared_ptr<NSUserActivity>& userActivity)
{
    if (const auto forwarder = SceneEventForwarder::shared())
        forwarder->scene_continueUserActivity(scene, userActivity);
}

std::shared_ptr<SceneDelegate> SceneDelegate::init()
{
    window_ = nullptr;
    return std::static_pointer_cast<SceneDelegate>(UIResponder::init());
}

SceneDelegate::~SceneDelegate() = default;
