/*
 * The window scene application role is a string equal to its own name.
 */
#include "platform/UISceneSession.h"

const UISceneSessionRole UIWindowSceneSessionRoleApplication = "UIWindowSceneSessionRoleApplication";
