#pragma once
// The shape of an XML property list, measured before the property-list library
// builds anything of it: how deep its dictionaries and arrays nest, how many
// keys and values it holds and how many character references its strings hold,
// against SettingsFileBounds.
//
// The library keeps no bound of its own, and what it costs grows with all
// three: it frees what it built by recursion, one frame per level; a wide
// dictionary whose keys share a hash costs it the square of their number; each
// character reference costs it a pass over the rest of its text. So the
// measure must never come out smaller than what the library would build, and
// it reads the text by the library's own rules, step for step: where a tag
// starts and ends (double-quoted values skipped), comments, <? ?>, DOCTYPE
// with or without an internal subset, CDATA and text inside an element, a
// closing tag that must match the open one, and the points where the library
// stops early (after a top-level value that is not a container, after the
// top-level container closes, at a second top-level <plist>). What the library
// would refuse by those rules is refused here too, as not a property list. The
// scan keeps its own stack, so any input takes linear time and fixed stack.

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// What is wrong with the list, in words; nothing when the library may read it.
std::optional<std::string> xmlPropertyListFault(std::string_view bytes);

} // namespace sim
