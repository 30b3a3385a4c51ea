/*
 * Reads the bundle's settings property list. The bytes are checked by the binary or XML shape
 * checker, then parsed by libplist, and two required strings are taken from the top dictionary.
 * Every fault throws LaunchFailure prefixed with the file name. The parsed tree is owned by a
 * unique_ptr, so it is freed on each throw.
 */
#include "AppServicesSettings.h"

#include "BinaryPropertyListShape.h"
#include "Bridge/BundleFile.h"
#include "LaunchFailure.h"
#include "Printable.h"
#include "XmlPropertyListShape.h"
#include "platform/NSURL.h"

#include <plist/plist.h>

#include <cstdint>
#include <memory>

namespace sim {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw LaunchFailure(std::string(AppServicesSettings::fileName) + ": " + what);
}

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

std::string requiredString(plist_t root, const char* key)
{
    const plist_t node = plist_dict_get_item(root, key);
    if (!node)
        fail(std::string("missing the key \"") + key + "\"");
    if (plist_get_node_type(node) != PLIST_STRING)
        fail(std::string("\"") + key + "\" must be a string");
    // Not plist_get_string_val: it asserts that the text holds no NUL, and an
    // XML list can put one there.
    std::uint64_t length = 0;
    // The pointer and length keep any embedded NUL, so the check below can find it.
    const char* value = plist_get_string_ptr(node, &length);
    // A null pointer counts as empty, and so is refused as empty.
    const std::string text = value ? std::string(value, length) : std::string {};
    if (text.empty())
        fail(std::string("\"") + key + "\" is empty");
    if (text.find('\0') != std::string::npos)
        fail(std::string("\"") + key + "\" must not hold a NUL byte, found " + quote(text));
    return text;
}

} // namespace

AppServicesSettings AppServicesSettings::load(const std::filesystem::path& bundle)
{
    return parse(readBundleFile(bundle, fileName));
}

AppServicesSettings AppServicesSettings::parse(const std::string& bytes)
{
    // The library's own choice of reader, made here so that the shape is
    // measured by the rules the reader will follow.
    if (bytes.size() < 8)
        fail("not a property list (XML or binary)");
    // A "bplist00" prefix selects binary. Any other input of at least 8 bytes goes to the XML
    // check.
    const bool binary = bytes.starts_with("bplist00");
    if (const auto fault = binary ? binaryPropertyListFault(bytes) : xmlPropertyListFault(bytes))
        fail(*fault);
    plist_t parsed = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (binary)
        plist_from_bin(bytes.data(), length, &parsed);
    else
        plist_from_xml(bytes.data(), length, &parsed);
    // From here on, each fail frees the parsed tree.
    const std::unique_ptr<void, PlistFree> root(parsed);
    // A parse that leaves nothing is refused the same way as input that is too short.
    if (!root)
        fail("not a property list (XML or binary)");
    if (plist_get_node_type(root.get()) != PLIST_DICT)
        fail("the top level must be a dictionary");

    AppServicesSettings settings;
    settings.appID = requiredString(root.get(), "AppID");
    settings.signInRedirectURI = requiredString(root.get(), "SignInRedirectURI");
    // This is the same NSURL::URLWithString call that configure uses to build the sign-in client,
    // so a URI that passes here also yields a URL there.
    if (!NSURL::URLWithString(settings.signInRedirectURI))
        fail("\"SignInRedirectURI\" must be an absolute URI, found " + quote(settings.signInRedirectURI));
    return settings;
}

} // namespace sim
