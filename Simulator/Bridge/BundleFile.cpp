/*
 * Opens and reads the bundle's settings files with POSIX stat, open and fstat, turning each
 * failure into a sentence for a LaunchFailure or for whyUnreadable. openRegularFile sorts a path
 * into missing, not a regular file or unreadable, and otherwise hands back an open descriptor with
 * its size. readBundleFile reads that descriptor to the end under the byte bound, while
 * whyUnreadable only reports the sorting. SettingsFileBounds supplies the wording for each bound,
 * so refusals elsewhere read alike.
 */
#include "BundleFile.h"

#include "FileDescriptor.h"
#include "LaunchFailure.h"
#include "Printable.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

// Tests the type bits in turn and falls back to a generic phrase; each result carries its article
// so it can follow "is" in a sentence.
std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISREG(mode))
        return "a regular file";
    return "an unknown kind of file";
}

// What stands between a path and its bytes.
struct Obstacle {
    enum Kind { missing, notRegular, unreadable } kind;
    // For notRegular what it is instead ("a FIFO, not a regular file"), for
    // unreadable what the system said.
    std::string words;
};

// Either obstacle is set and file is left as default-constructed, or obstacle is empty and file
// holds the open descriptor with size taken from fstat.
struct Opened {
    FileDescriptor file;
    std::optional<Obstacle> obstacle;
    std::uintmax_t size = 0;
};

// Opens a regular file for reading. Anything else is only looked at: opening a
// FIFO would wait for a writer, and opening a device may do something.
Opened openRegularFile(const std::filesystem::path& path)
{
    Opened opened;
    struct stat status { };
    // stat follows links, so ENOENT may mean only the link's target is gone.
    if (::stat(path.c_str(), &status) != 0) {
        // Saved first, because the lstat call below may overwrite errno.
        const int error = errno;
        struct stat link { };
        // lstat succeeding on a name that stat could not follow tells a dangling link apart from
        // an absent file.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0)
            opened.obstacle = Obstacle {Obstacle::notRegular, "a link that leads nowhere"};
        else if (error == ENOENT)
            opened.obstacle = Obstacle {Obstacle::missing, {}};
        else
            opened.obstacle = Obstacle {Obstacle::unreadable, std::strerror(error)};
        return opened;
    }
    // Refused on the stat result, before any open, so a FIFO or device is never opened.
    if (!S_ISREG(status.st_mode)) {
        opened.obstacle = Obstacle {Obstacle::notRegular, kindOf(status.st_mode) + ", not a regular file"};
        return opened;
    }
    // Without waiting, should it have become a FIFO since it was looked at.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        opened.obstacle = Obstacle {Obstacle::unreadable, std::strerror(errno)};
        return opened;
    }
    // Checked again on the descriptor, because the path may have been replaced between stat and
    // open; only fstat describes what was actually opened.
    if (::fstat(file.get(), &status) != 0) {
        opened.obstacle = Obstacle {Obstacle::unreadable, std::strerror(errno)};
        return opened;
    }
    if (!S_ISREG(status.st_mode)) {
        opened.obstacle = Obstacle {Obstacle::notRegular, kindOf(status.st_mode) + ", not a regular file"};
        return opened;
    }
    opened.file = std::move(file);
    opened.size = static_cast<std::uintmax_t>(status.st_size);
    return opened;
}

} // namespace

// Fixed text that matches bytes = 1 << 20.
std::string SettingsFileBounds::tooLarge()
{
    return "larger than 1 MiB";
}

std::string SettingsFileBounds::tooDeep()
{
    return "nested deeper than " + std::to_string(depth) + " levels";
}

std::string SettingsFileBounds::tooManyElements()
{
    return "more than " + std::to_string(elements) + " keys and values";
}

std::string SettingsFileBounds::tooManyReferences()
{
    return "more than " + std::to_string(references) + " character references (such as &amp;)";
}

std::string SettingsFileBounds::unpacksTooLarge()
{
    return "its strings and data unpack to more than 1 MiB";
}

// Uses stat, which follows links, so a link to a folder passes.
void checkBundleFolder(const std::filesystem::path& bundle)
{
    struct stat status { };
    if (::stat(bundle.c_str(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT)
            throw LaunchFailure("the bundle folder " + quote(bundle.string()) + " does not exist");
        throw LaunchFailure("cannot read the bundle folder " + quote(bundle.string()) + ": " + std::strerror(error));
    }
    if (!S_ISDIR(status.st_mode))
        throw LaunchFailure(
            "the bundle " + quote(bundle.string()) + " is " + kindOf(status.st_mode) + ", not a folder");
}

namespace {

// Prefixes the file name, so every refusal says which settings file it concerns.
[[noreturn]] void fail(const std::string& name, const std::string& what)
{
    throw LaunchFailure(name + ": " + what);
}

} // namespace

std::string readBundleFile(const std::filesystem::path& bundle, const std::string& name)
{
    Opened opened = openRegularFile(bundle / name);
    if (opened.obstacle) {
        // fail never returns, so no case falls through to the next.
        switch (opened.obstacle->kind) {
        case Obstacle::missing:
            fail(name, "missing from the bundle " + quote(bundle.string()));
        case Obstacle::notRegular:
            fail(name, opened.obstacle->words);
        case Obstacle::unreadable:
            fail(name, "cannot read: " + opened.obstacle->words);
        }
    }
    // An early refusal based on the fstat size; the loop enforces the bound again on what is
    // actually read.
    if (opened.size > SettingsFileBounds::bytes)
        fail(name, SettingsFileBounds::tooLarge());
    // Read to the end, not to the size looked at: the file may have changed since.
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = FileDescriptor::readSome(opened.file.get(), buffer, sizeof buffer);
        if (got < 0)
            fail(name, std::string("cannot read: ") + std::strerror(errno));
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Checked after each append, so at most one buffer beyond the bound is held. A file of 1
        // MiB plus 1 byte fills 16 reads of 64 KiB, reaching exactly 1048576 bytes, which passes;
        // the 17th read adds 1 byte, making 1048577, which fails.
        if (bytes.size() > SettingsFileBounds::bytes)
            fail(name, SettingsFileBounds::tooLarge());
    }
    // A zero-size file passes the size check and is refused here instead.
    if (bytes.empty())
        fail(name, "the file is empty");
    return bytes;
}

// Runs the same checks as readBundleFile, including the open, but reads no bytes.
std::optional<std::string> whyUnreadable(const std::filesystem::path& file)
{
    const Opened opened = openRegularFile(file);
    if (!opened.obstacle)
        return std::nullopt;
    switch (opened.obstacle->kind) {
    case Obstacle::missing:
        return "is missing";
    case Obstacle::notRegular:
        return "is " + opened.obstacle->words;
    case Obstacle::unreadable:
        // Leaves the switch for a shared return, so every kind yields a sentence.
        break;
    }
    return "cannot be read: " + opened.obstacle->words;
}

} // namespace sim
