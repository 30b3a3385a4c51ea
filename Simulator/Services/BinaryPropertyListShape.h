#pragma once
// The shape of a binary property list ("bplist00"), measured before the
// property-list library builds anything of it: how deep its dictionaries and
// arrays nest, how many keys and values the library would make of it and how
// many bytes of strings and data it would copy, against SettingsFileBounds.
//
// The library reads the object table by recursion, one frame per level with a
// check against every level above it (so a deep list costs the square of its
// depth, and a deeper one overflows the stack), and it copies a shared object
// once for each reference to it (so a few kilobytes of references unpack to
// gigabytes). The walk here follows the same references in the same order with
// a stack of its own, at most SettingsFileBounds::depth frames, and stops at the
// first bound it would pass; so any input takes bounded time and stack.
//
// It applies the library's own checks as it goes (the trailer, the offset
// table, each object's marker and size, references and offsets in range, the
// kinds of dictionary keys) and refuses what the library would refuse, as not
// a property list. A reference to an object that holds it, directly or
// further down, is refused with a message of its own.

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// What is wrong with the list, in words; nothing when the library may read it.
std::optional<std::string> binaryPropertyListFault(std::string_view bytes);

} // namespace sim
