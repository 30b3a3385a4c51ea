#pragma once

#include <filesystem>
#include <string>

namespace sim {

// The whole of a small file of the application bundle. Throws LaunchFailure,
// naming the file, when it is missing, unreadable, empty or over 1 MiB.
std::string readBundleFile(const std::filesystem::path& bundle, const std::string& name);

} // namespace sim
