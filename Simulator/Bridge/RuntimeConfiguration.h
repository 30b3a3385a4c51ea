#pragma once
// The bridge runtime's configuration, runtime.json in the application bundle:
//   {"appName": "...", "webAssets": "public"}   web assets from a bundle folder
//   {"appName": "...", "serverURL": "https://..."}   or pages from a server
// The asset folder must lie inside the bundle and hold index.html. A file
// larger or more intricate than any real configuration needs is refused before
// anything is built of it (see SettingsFileBounds in BundleFile.h).

#include <filesystem>
#include <string>

namespace sim {

struct RuntimeConfiguration {
    static constexpr const char* fileName = "runtime.json";

    // The start page: its path inside the bundle, or the server address.
    std::string startPage;

    // Throws LaunchFailure naming the file and what is wrong with it.
    static RuntimeConfiguration load(const std::filesystem::path& bundle);
    // The same, from the file's text; the bundle is where the web assets are looked for.
    static RuntimeConfiguration parse(const std::string& text, const std::filesystem::path& bundle);
};

} // namespace sim
