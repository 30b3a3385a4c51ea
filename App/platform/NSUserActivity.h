#pragma once

#include "NSObject.h"
#include "NSURL.h"

#include <memory>
#include <string>

// The activity type of a web page handed to the app, such as a universal link.
extern const std::string NSUserActivityTypeBrowsingWeb;

class NSUserActivity : public NSObject {
public:
    std::shared_ptr<NSUserActivity> initWithActivityType(std::string activityType);

    const std::string& activityType() const { return activityType_; }
    const std::shared_ptr<NSURL>& webpageURL() const { return webpageURL_; }
    void setWebpageURL(std::shared_ptr<NSURL> url) { webpageURL_ = std::move(url); }

private:
    std::string activityType_;
    std::shared_ptr<NSURL> webpageURL_;
};
