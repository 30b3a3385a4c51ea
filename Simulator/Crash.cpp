#include "Crash.h"

#include "Device.h"

#include <cstdlib>
#include <iostream>

namespace sim {

void crash(std::string_view reason)
{
    // The records up to the crash are what tells the driver how the run got there.
    if (auto* device = Device::current())
        device->trace().flush();
    std::cerr << "apphost: crashed: " << reason << std::endl;
    std::abort();
}

} // namespace sim
