/*
 * Runs apphost on the tour scenario and expects status 0 and a trace ending in app.terminated.
 */
#include "RunApphost.h"

#include <gtest/gtest.h>

TEST(Apphost, RunsTheTour)
{
    const auto run = test::runApphost({"--events", std::string(SCENARIOS_DIR) + "/tour.jsonl"});
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.traceNames().empty());
    EXPECT_EQ(run.traceNames().back(), "app.terminated");
}
