#pragma once
// The runtime inside a web host: its configuration and the web application it
// shows. The web application's side of each plugin is a trace record, with
// the scene whose window shows it.

#include "platform/NSData.h"
#include "platform/NSError.h"
#include "platform/NSURL.h"
#include "platform/UIOpenURLContext.h"
#include "platform/WebHostViewController.h"

#include <optional>
#include <string>

struct WebHostViewController::Bridge {
    // Empty until the view loads, and when the configuration could not be read.
    std::optional<std::string> startPage;

    // The application-state plugin: a URL the app was opened with.
    static void tellURLOpen(const WebHostViewController& host, const NSURL& url, const UISceneOpenURLOptions* options);
    // The push-notification plugin: how registration ended.
    static void tellPushRegistration(const WebHostViewController& host, const NSData& token);
    static void tellPushRegistrationError(const WebHostViewController& host, const NSError& error);
};
