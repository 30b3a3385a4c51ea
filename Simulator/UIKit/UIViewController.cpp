/*
 * Runs viewDidLoad before a controller's first viewDidAppear, skipping each step its flag already
 * marks done.
 */
#include "platform/UIViewController.h"

void UIViewController::loadViewIfNeeded()
{
    if (viewLoaded_)
        return;
    viewLoaded_ = true;
    viewDidLoad();
}

void UIViewController::appear()
{
    loadViewIfNeeded();
    if (appeared_)
        return;
    appeared_ = true;
    viewDidAppear();
}
