// The simulated device's list of web hosts, which every opened URL and every
// push registration walks: it visits the hosts still alive, each once, in the
// order they appeared, however many have come and gone before.

#include "SimulatedPlatform.h"
#include "platform/WebHostViewController.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

std::vector<const WebHostViewController*> visitedHosts(sim::Device& device)
{
    std::vector<const WebHostViewController*> visited;
    device.forEachWebHost([&](WebHostViewController& host) { visited.push_back(&host); });
    return visited;
}

TEST(DeviceWebHosts, OnlyTheHostsStillAliveAreVisitedInTheOrderTheyAppeared)
{
    test::SimulatedPlatform platform;
    std::vector<std::shared_ptr<WebHostViewController>> alive;
    // Hosts go now and then, from anywhere in the list, over enough
    // appearances for the gone ones to be swept out several times.
    for (std::size_t i = 0; i < 300; ++i) {
        auto host = alloc<WebHostViewController>()->init();
        host->appear();
        alive.push_back(std::move(host));
        if (i % 3 == 2)
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>((i * 7) % alive.size()));
        if (i % 50 == 49)
            alive.erase(alive.begin(), alive.begin() + static_cast<std::ptrdiff_t>(alive.size() / 2));

        std::vector<const WebHostViewController*> expected;
        for (const auto& host : alive)
            expected.push_back(host.get());
        ASSERT_EQ(visitedHosts(platform.device), expected) << "after " << i + 1 << " appearances";
    }

    alive.clear();
    EXPECT_TRUE(visitedHosts(platform.device).empty());
}

TEST(DeviceWebHosts, AListOfHostsMostlyGoneIsSweptWhenItIsWalked)
{
    test::SimulatedPlatform platform;
    std::vector<std::shared_ptr<WebHostViewController>> alive;
    for (std::size_t i = 0; i < 1000; ++i) {
        alive.push_back(alloc<WebHostViewController>()->init());
        alive.back()->appear();
    }
    alive.resize(10);
    ASSERT_EQ(visitedHosts(platform.device).size(), 10u);
    EXPECT_EQ(platform.device.webHostEntries(), 10u) << "the hosts that went are still walked and still held";
}

} // namespace
