// The app-services client is configured once. A second configure is a
// programming error of the host, which the real client raises; the simulated
// one ends the run as that crash would, and says why.

#include "platform/AppServicesClient.h"
#include "SimulatedPlatform.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(AppServicesClientDeathTest, ASecondConfigureEndsTheRunAsACrashNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::SimulatedPlatform platform;
    AppServicesClient::configure();
    ASSERT_TRUE(AppServicesClient::isConfigured());

    EXPECT_EXIT(AppServicesClient::configure(), testing::KilledBySignal(SIGABRT),
        "AppServicesClient::configure\\(\\) was called a second time");
}

} // namespace
