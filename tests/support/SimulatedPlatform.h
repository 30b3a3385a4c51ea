#pragma once
// A fresh simulated phone for one test: the sample bundle, a trace that keeps
// its records, and helpers to read them.

#include "Device.h"
#include "Trace.h"
#include "platform/AppServicesClient.h"

#include <string>
#include <vector>

namespace test {

class SimulatedPlatform {
public:
    explicit SimulatedPlatform(std::string bundle = SAMPLE_BUNDLE)
        : device(std::move(bundle), trace)
    {
        trace.keepRecords(true);
    }

    // The launch step's configure, for tests that start after it.
    SimulatedPlatform& withAppServices()
    {
        AppServicesClient::configure();
        trace.clear();
        return *this;
    }

    // The names of the trace records so far, in order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& record : trace.records())
            names.push_back(record["trace"].get<std::string>());
        return names;
    }

    std::vector<sim::Trace::Record> recordsNamed(const std::string& name) const
    {
        std::vector<sim::Trace::Record> found;
        for (const auto& record : trace.records()) {
            if (record["trace"] == name)
                found.push_back(record);
        }
        return found;
    }

    sim::Trace trace;
    sim::Device device;
};

} // namespace test
