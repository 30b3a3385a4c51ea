// Arbitrary bytes as the bundle's settings files, read as at launch: as
// AppServices.plist (binary when they start with "bplist00", XML otherwise)
// and as runtime.json. A fault is an exception other than the launch's own
// refusal, a refusal whose message is not one line of plain text, a sanitizer
// report, a leak or a hang.
//
// The property list is also held to what its shape scan promises. Whatever the
// library builds of a list the scan let through stays within the bounds; a list
// the scan refused as malformed the library refuses too (the scan reads by the
// library's own rules); and a binary list the scan let through the library
// reads (the scan applies all of the library's checks).

#include "Bridge/BundleFile.h"
#include "Bridge/RuntimeConfiguration.h"
#include "LaunchFailure.h"
#include "Services/AppServicesSettings.h"
#include "Services/BinaryPropertyListShape.h"
#include "Services/XmlPropertyListShape.h"

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

void requirePlainLine(const std::string& message)
{
    for (const unsigned char c : message)
        require(c >= 0x20 && c < 0x7f, "a refusal shows a control byte or a byte outside ASCII");
}

// How many nodes the library built (dictionary keys included) and how deeply its containers nest.
std::pair<std::size_t, std::size_t> measure(plist_t root)
{
    std::size_t nodes = 0;
    std::size_t deepest = 0;
    std::vector<std::pair<plist_t, std::size_t>> pending = {{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++nodes;
        const plist_type type = plist_get_node_type(node);
        if (type != PLIST_DICT && type != PLIST_ARRAY)
            continue;
        deepest = std::max(deepest, depth);
        if (type == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                pending.emplace_back(plist_array_get_item(node, i), depth + 1);
            continue;
        }
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            // Without the key's text: the library asserts on a key that holds a NUL.
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, nullptr, &value);
            if (!value)
                break;
            ++nodes;
            pending.emplace_back(value, depth + 1);
        }
        std::free(iterator);
    }
    return {nodes, deepest};
}

void checkShapePromise(const std::string& bytes)
{
    if (bytes.size() < 8)
        return;
    const bool binary = bytes.starts_with("bplist00");
    const auto fault = binary ? sim::binaryPropertyListFault(bytes) : sim::xmlPropertyListFault(bytes);
    const bool malformed = fault && fault->starts_with("not a property list");
    if (fault && !malformed)
        return; // past a bound: the library is not to see it.
    plist_t root = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (binary)
        plist_from_bin(bytes.data(), length, &root);
    else
        plist_from_xml(bytes.data(), length, &root);
    if (malformed) {
        require(!root, "the library read a list that the scan refused as malformed");
    } else if (root) {
        const auto [nodes, depth] = measure(root);
        require(nodes <= sim::SettingsFileBounds::elements, "the library built more values than the scan counted");
        require(depth <= sim::SettingsFileBounds::depth, "the library nested deeper than the scan measured");
    } else {
        require(!binary, "the library refused a binary list that the scan let through");
    }
    plist_free(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // In a string, as read from the file: the library reads up to the NUL after the bytes.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        (void)sim::AppServicesSettings::parse(bytes);
    } catch (const sim::LaunchFailure& failure) {
        requirePlainLine(failure.what());
    }
    checkShapePromise(bytes);
    try {
        (void)sim::RuntimeConfiguration::parse(bytes, SAMPLE_BUNDLE);
    } catch (const sim::LaunchFailure& failure) {
        requirePlainLine(failure.what());
    }
    return 0;
}
