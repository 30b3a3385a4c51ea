#pragma once
// Thrown by a platform component when the application cannot start, such as
// a bundle file that is missing or malformed. The message names the file and
// what is wrong with it.

#include <stdexcept>

namespace sim {

class LaunchFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace sim
