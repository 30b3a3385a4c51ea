#pragma once
// The bridge runtime's root view controller: it shows the web application.
// On loading its view it reads the runtime configuration from the bundle,
// finds the start page and starts its plugins; on its first appearance it
// tells the scene-event forwarder, which then replays the scene's launch events.

#include "UIViewController.h"

#include <memory>

class WebHostViewController : public UIViewController {
public:
    WebHostViewController();
    ~WebHostViewController() override;

    std::shared_ptr<WebHostViewController> init()
    {
        return std::static_pointer_cast<WebHostViewController>(UIViewController::init());
    }

    // The runtime inside, which the platform alone knows.
    struct Bridge;
    Bridge* bridge() const { return bridge_.get(); }

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    std::unique_ptr<Bridge> bridge_;
};
