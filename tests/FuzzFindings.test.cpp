// Inputs that once broke a run, each reduced to its core and run through the
// real apphost. Whatever is wrong with a line, the line is refused with a
// message naming it, the lines after it still run, and the application ends
// as usual: no abort, no lost trace.

#include "RunApphost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Finding {
    const char* what;
    std::string line;
    const char* message;
};

const Finding findings[] = {
    // nlohmann::json reports a number beyond any double as out_of_range, not as a
    // parse error, and that escaped the parser: the process aborted.
    {"a bare number too large for a double", "1e400", "a number is out of range"},
    {"a negative one", "-1e400", "a number is out of range"},
    {"one deep in an event", R"({"event":"registrationFailed","error":{"domain":"d","code":1e400,"description":"x"}})",
        "a number is out of range"},
    {"one where a string belongs", R"({"event":"connect","scene":1e999})", "a number is out of range"},
};

TEST(FuzzFindings, ARefusedLineLeavesTheRestOfTheRunIntact)
{
    for (const auto& finding : findings) {
        SCOPED_TRACE(finding.what);
        const auto run = test::runApphost({}, finding.line + "\n{\"event\":\"connect\",\"scene\":\"after\"}\n");

        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(std::string("-:1: ") + finding.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("-:2:"), std::string::npos) << run.err;
        const auto names = run.traceNames();
        EXPECT_NE(std::find(names.begin(), names.end(), "scene.configured"), names.end())
            << "the line after the bad one did not run";
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "app.terminated");
    }
}

} // namespace
