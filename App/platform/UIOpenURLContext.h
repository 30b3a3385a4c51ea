/*
 * The URL and its options are fixed at construction and read by const reference. SceneDelegate
 * offers each context's URL to the sign-in client before forwarding what is left.
 */
#pragma once
// One URL the app is asked to open, with the options it came with.

#include "NSObject.h"
#include "NSURL.h"

#include <memory>
#include <optional>
#include <string>

class UISceneOpenURLOptions : public NSObject {
public:
    // Absent unless the system set it; annotation likewise.
    std::optional<std::string> sourceApplication;
    std::optional<std::string> annotation;
    // False unless set.
    bool openInPlace = false;
};

class UIOpenURLContext : public NSObject {
public:
    UIOpenURLContext(std::shared_ptr<NSURL> url, std::shared_ptr<UISceneOpenURLOptions> options)
        : url_(std::move(url))
        , options_(std::move(options))
    {
    }

    const std::shared_ptr<NSURL>& URL() const { return url_; }
    const std::shared_ptr<UISceneOpenURLOptions>& options() const { return options_; }

private:
    std::shared_ptr<NSURL> url_;
    std::shared_ptr<UISceneOpenURLOptions> options_;
};
