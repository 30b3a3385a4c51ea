#include "Crash.h"

#include <cstdlib>
#include <iostream>

namespace sim {

void crash(std::string_view reason)
{
    std::cerr << "apphost: crashed: " << reason << std::endl;
    std::abort();
}

} // namespace sim
