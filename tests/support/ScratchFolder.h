#pragma once
// A fresh temporary folder for the files a test reads (event scripts,
// application bundles of its own making); it goes, with everything in it, at
// the end of the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace test {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "apphost-scratch-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes the bytes as they are, making the folders on the way; answers the file's path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const
    {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            ADD_FAILURE() << "cannot write " << file;
        return file;
    }

    void makeFolder(const std::filesystem::path& relative) const
    {
        std::filesystem::create_directories(path_ / relative);
    }

    // A copy of the sample bundle, for a test to change; answers its path.
    std::filesystem::path copyOfSampleBundle(const std::string& name = "bundle") const
    {
        const auto copy = path_ / name;
        std::error_code error;
        std::filesystem::copy(SAMPLE_BUNDLE, copy, std::filesystem::copy_options::recursive, error);
        if (error)
            ADD_FAILURE() << "cannot copy the sample bundle to " << copy << ": " << error.message();
        return copy;
    }

private:
    std::filesystem::path path_;
};

} // namespace test
