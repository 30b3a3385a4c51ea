#pragma once
// The application bundle as the platform reads it at launch: the folder
// itself, and its small settings files (runtime.json, AppServices.plist).
//
// A settings file is refused, naming it and what is wrong, when it is larger or
// more intricate than any real one needs. A real one is a few kilobytes: a
// dictionary of a few dozen entries nested a few levels deep. The bounds below
// leave ample room for that and keep reading any file within them to a small,
// fixed amount of stack and a fraction of a second; every file is measured
// against them before a parser builds anything of it.
//   bytes          the file itself, at most 1 MiB.
//   depth          dictionaries, arrays and objects inside each other, at most
//                  32 deep (the top-level one counts as the first).
//   elements       keys and values together, at most 4096; a binary property
//                  list's shared object counts once for each reference to it,
//                  as the property-list library copies it for each.
//   references     character references (&amp;, &#10;) in the text of an XML
//                  property list, at most 4096: the library moves the rest of
//                  the text for each one.
//   unpackedBytes  the strings and data of a binary property list, each copy
//                  counted as above, at most 1 MiB together.
// Messages quote what comes from the bundle (paths, keys, values) with
// sim::quote, so that no byte of it reaches the terminal as it stands.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sim {

struct SettingsFileBounds {
    static constexpr std::uintmax_t bytes = 1 << 20;
    static constexpr std::size_t depth = 32;
    static constexpr std::size_t elements = 4096;
    static constexpr std::size_t references = 4096;
    static constexpr std::uintmax_t unpackedBytes = 1 << 20;

    // What a message says of a file beyond each bound.
    static std::string tooLarge();
    static std::string tooDeep();
    static std::string tooManyElements();
    static std::string tooManyReferences();
    static std::string unpacksTooLarge();
};

// Throws LaunchFailure unless the bundle is a folder: it may not exist, be a
// file or be out of reach.
void checkBundleFolder(const std::filesystem::path& bundle);

// The whole of a settings file of the bundle. Throws LaunchFailure, naming the
// file, when it is missing, not a regular file (a FIFO is looked at, never
// opened, so nothing waits on it), unreadable, empty or over the size bound.
std::string readBundleFile(const std::filesystem::path& bundle, const std::string& name);

// Why a file of the bundle could not be read, as the end of a sentence that
// names it ("is missing", "is a folder, not a regular file", "cannot be read:
// Permission denied"); nothing when it can be.
std::optional<std::string> whyUnreadable(const std::filesystem::path& file);

} // namespace sim
