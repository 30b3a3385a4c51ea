// The app-services client is configured once. A second configure is a
// programming error of the host, which the real client raises; the simulated
// one ends the run as that crash would, and says why.

#include "platform/AppServicesClient.h"
#include "Device.h"
#include "OS/FileDescriptorWriter.h"
#include "SimulatedPlatform.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <unistd.h>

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

TEST(AppServicesClientDeathTest, TheTraceUpToTheCrashIsWrittenOut)
{
    // The crashing child shares the file with the test, as forked.
    GTEST_FLAG_SET(death_test_style, "fast");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    sim::FileDescriptorWriter writer(fileno(file));
    std::ostream out(&writer);
    sim::Trace trace(&out);
    sim::Device device(SAMPLE_BUNDLE, trace);
    AppServicesClient::configure();

    EXPECT_EXIT(AppServicesClient::configure(), testing::KilledBySignal(SIGABRT), "a second time");
    std::string written(4096, '\0');
    written.resize(static_cast<std::size_t>(::pread(fileno(file), written.data(), written.size(), 0)));
    EXPECT_EQ(written, "{\"trace\":\"appServices.configured\"}\n") << "the records before the crash were lost";
    std::fclose(file);
}

} // namespace
