#pragma once
// An application bundle of a test's own making, in a fresh temporary folder
// that goes with it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace test {

class TemporaryBundle {
public:
    TemporaryBundle()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "apphost-bundle-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        path_ = pattern;
    }
    ~TemporaryBundle()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryBundle(const TemporaryBundle&) = delete;
    TemporaryBundle& operator=(const TemporaryBundle&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes the bytes as they are, making the folders on the way.
    void write(const std::filesystem::path& relative, std::string_view bytes) const
    {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            ADD_FAILURE() << "cannot write " << file;
    }

    void makeFolder(const std::filesystem::path& relative) const
    {
        std::filesystem::create_directories(path_ / relative);
    }

private:
    std::filesystem::path path_;
};

} // namespace test
