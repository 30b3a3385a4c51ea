/*
 * Turns platform objects into JSON values for trace records, and converts bytes to and from
 * lower-case hex text. describeObject chooses a shape by the object's dynamic type: data as hex
 * through toHex, an error as its three fields, and anything else as its demangled class name from
 * classNameOf. fromHex reads toHex's text back.
 */
#include "Describe.h"

#include "platform/NSData.h"
#include "platform/NSError.h"
#include "platform/UIOpenURLContext.h"
#include "platform/UIScene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace sim {

std::string toHex(const std::uint8_t* bytes, std::size_t length)
{
    static constexpr char digits[] = "0123456789abcdef";
    // Sized once and filled in place: every device token in the trace passes here.
    std::string text(length * 2, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        // The high nibble comes first, so the bytes 0x0f 0xa0 give "0fa0".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return text;
}

static int hexDigit(char c)
{
    // Answers the digit's value from 0 to 15, or -1 for any other character, which makes fromHex
    // refuse the whole text.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text)
{
    // An odd length cannot be whole bytes. An empty text passes and gives an empty vector, not
    // nothing.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

nlohmann::ordered_json describeScene(const UIScene* scene)
{
    if (!scene || !scene->session())
        return nullptr;
    return scene->session()->persistentIdentifier();
}

nlohmann::ordered_json describeOpenOptions(const UISceneOpenURLOptions* options)
{
    // Null options give an empty object, and each absent field is left out rather than written as
    // null.
    nlohmann::ordered_json described = nlohmann::ordered_json::object();
    if (!options)
        return described;
    if (options->sourceApplication)
        described["sourceApplication"] = *options->sourceApplication;
    if (options->annotation)
        described["annotation"] = *options->annotation;
    if (options->openInPlace)
        described["openInPlace"] = true;
    return described;
}

nlohmann::ordered_json describeObject(const std::shared_ptr<NSObject>& object)
{
    if (!object)
        return nullptr;
    if (const auto data = std::dynamic_pointer_cast<NSData>(object))
        return {{"data", toHex(data->bytes(), data->length())}};
    if (const auto error = std::dynamic_pointer_cast<NSError>(object)) {
        return {{"error",
            {{"domain", error->domain()}, {"code", error->code()}, {"description", error->localizedDescription()}}}};
    }
    return {{"object", classNameOf(*object)}};
}

std::string classNameOf(const NSObject& object)
{
    // typeid on a reference gives the object's dynamic type, so a subclass is named as itself.
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails, the mangled name is kept; free accepts the null that a failed
    // demangle leaves.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

} // namespace sim
