/*
 * Builds a launched simulated phone and fetches its scenes. The constructor depends on the
 * declared member order, trace then device then system, since each is made from the one before.
 */
#include "QuietPhone.h"

#include "AppDelegate.h"
#include "SceneDelegate.h"
#include "platform/UIScene.h"

#include <stdexcept>

namespace bench {

QuietPhone::QuietPhone()
    : device(SAMPLE_BUNDLE, trace)
    , system(device)
{
    system.launch(NSStringFromClass(AppDelegate::class_()));
}

std::shared_ptr<UIScene> QuietPhone::showScene(const std::string& identifier)
{
    // deliver answers a refusal message or nothing; only nothing means the scene connected.
    if (const auto refused = system.deliver(sim::ConnectEvent {identifier, true, std::nullopt, {}, {}}))
        throw std::runtime_error("cannot connect the scene: " + *refused);
    system.turnRunLoop();
    return system.scene(identifier);
}

std::shared_ptr<SceneDelegate> QuietPhone::delegateOf(const UIScene& scene)
{
    auto delegate = std::dynamic_pointer_cast<SceneDelegate>(scene.delegate());
    if (!delegate)
        throw std::runtime_error("the scene has no SceneDelegate");
    return delegate;
}

} // namespace bench
