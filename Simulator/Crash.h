#pragma once
// How the simulated platform ends the run when the host breaks a rule that the
// real platform enforces by raising an exception nobody catches: the reason
// goes to standard error and the process goes down as a crashed app does, by
// abort. Every such ending goes through here, so anything that should be saved
// on the way down is saved in one place.

#include <string_view>

namespace sim {

[[noreturn]] void crash(std::string_view reason);

} // namespace sim
