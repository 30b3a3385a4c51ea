#include "BundleFile.h"

#include "LaunchFailure.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sim {

std::string readBundleFile(const std::filesystem::path& bundle, const std::string& name)
{
    constexpr std::uintmax_t limit = 1 << 20;
    const auto path = bundle / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw LaunchFailure(name + ": missing from the bundle " + bundle.string());
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        throw LaunchFailure(name + ": cannot read: " + error.message());
    if (size == 0)
        throw LaunchFailure(name + ": the file is empty");
    if (size > limit)
        throw LaunchFailure(name + ": larger than 1 MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw LaunchFailure(name + ": cannot read: " + std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace sim
