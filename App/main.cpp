/*
 * Starts the application under AppDelegate's registered class name; UIApplicationMain's result is
 * ignored.
 */
#include "AppDelegate.h"
#include "platform/NSObject.h"
#include "platform/UIApplication.h"

#include <optional>

int main(int argc, char* argv[])
{
    {
        const std::string appDelegateClassName = NSStringFromClass(AppDelegate::class_());
        UIApplicationMain(argc, argv, std::nullopt, appDelegateClassName);
    }
    return 0;
}
