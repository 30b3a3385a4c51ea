#pragma once
// How platform objects appear in trace records.

#include "platform/NSObject.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIScene;
class UIOpenURLContext;
class UISceneOpenURLOptions;

namespace sim {

std::string toHex(const std::uint8_t* bytes, std::size_t length);
std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text);

// The scene's identifier, or null for no scene.
nlohmann::ordered_json describeScene(const UIScene* scene);
nlohmann::ordered_json describeOpenOptions(const UISceneOpenURLOptions* options);
// A data object, an error, or the class of anything else.
nlohmann::ordered_json describeObject(const std::shared_ptr<NSObject>& object);
std::string classNameOf(const NSObject& object);

} // namespace sim
