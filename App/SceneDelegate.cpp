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
    // Until a context is claimed, the delivered set is itself the set of the
    // others; a set of its own is made only at the first claim.
    std::shared_ptr<NSMutableSet<UIOpenURLContext>> unclaimed;
    if (URLContexts) {
        // Every context is asked about, each by itself, even after a claimed one.
        for (auto context = URLContexts->begin(); context != URLContexts->end(); ++context) {
            bool claimed = false;
            if (const auto signIn = SignInClient::sharedInstance())
                claimed = signIn->handleURL((*context)->URL());
            if (claimed && !unclaimed) {
                unclaimed = alloc<NSMutableSet<UIOpenURLContext>>();
                for (auto earlier = URLContexts->begin(); earlier != context; ++earlier)
                    unclaimed->addObject(*earlier);
            } else if (!claimed && unclaimed) {
                unclaimed->addObject(*context);
            }
        }
    }
    const std::shared_ptr<NSSet<UIOpenURLContext>> remaining
        = unclaimed ? std::static_pointer_cast<NSSet<UIOpenURLContext>>(unclaimed) : URLContexts;
    // A claimed redirect goes no further; an event with nothing left is not forwarded at all.
    if (!remaining || remaining->count() == 0)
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
