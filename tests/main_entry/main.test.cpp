// The process entry: it names the delegate class by the class itself and
// returns 0 whatever the application main routine answers.

#include "OS/ApplicationMain.h"

#include <gtest/gtest.h>

int hostMain(int argc, char* argv[]);

namespace {

int callMain(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    sim::setApplicationMainReturns(true);
    const int result = hostMain(static_cast<int>(args.size()), argv.data());
    sim::setApplicationMainReturns(false);
    return result;
}

} // namespace

TEST(ProcessEntry, ReturnsZeroWhateverTheApplicationMainRoutineAnswers)
{
    // A bad argument makes the routine answer 2; an empty script makes it answer 0.
    EXPECT_EQ(callMain({"apphost", "--no-such-option"}), 0);
    EXPECT_EQ(callMain({"apphost", "--events", "/dev/null"}), 0);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
