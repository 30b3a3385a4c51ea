/*
 * Defines the web-browsing activity type name, and an initializer that records the type before
 * running NSObject's init.
 */
#include "platform/NSUserActivity.h"

const std::string NSUserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

std::shared_ptr<NSUserActivity> NSUserActivity::initWithActivityType(std::string activityType)
{
    activityType_ = std::move(activityType);
    return std::static_pointer_cast<NSUserActivity>(NSObject::init());
}
