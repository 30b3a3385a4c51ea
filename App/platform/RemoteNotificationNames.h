#pragma once
// The bridge runtime's names for the outcome of remote-notification
// registration; its push plugins observe them on the default center.

#include "NSNotificationCenter.h"

extern const NSNotificationName RemoteNotificationsRegistered;
extern const NSNotificationName RemoteNotificationsRegistrationFailed;
