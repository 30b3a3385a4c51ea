/*
 * Turns runtime.json into a RuntimeConfiguration in two passes: a SAX pass with JsonShape measures
 * the text against the bounds, then a full parse builds and checks it. Only appName, webAssets and
 * serverURL are accepted, all as strings, and at most one of the two start sources may be given. A
 * serverURL must be an absolute http or https address. Otherwise the asset folder, "public" by
 * default, must stay inside the bundle and hold a readable index.html whose real path lies under
 * the bundle's real path. Every refusal throws LaunchFailure prefixed with the file name.
 */
#include "RuntimeConfiguration.h"

#include "BundleFile.h"
#include "LaunchFailure.h"
#include "Printable.h"
#include "platform/NSURL.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>

namespace sim {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw LaunchFailure(std::string(RuntimeConfiguration::fileName) + ": " + what);
}

// Measures the text against SettingsFileBounds before anything is built of it;
// stops at the first bound passed, or at the first byte that is not JSON.
class JsonShape : public nlohmann::json_sax<nlohmann::json> {
public:
    // Set by the first bound passed or by a syntax error; returning false from a callback then
    // stops sax_parse.
    std::optional<std::string> fault;

    bool null() override { return element(); }
    bool boolean(bool) override { return element(); }
    bool number_integer(number_integer_t) override { return element(); }
    bool number_unsigned(number_unsigned_t) override { return element(); }
    bool number_float(number_float_t, const string_t&) override { return element(); }
    bool string(string_t&) override { return element(); }
    bool binary(binary_t&) override { return element(); }
    bool start_object(std::size_t) override { return open(); }
    // Keys count as elements alongside values, so {"a": 1} counts 3: the object, the key and the
    // value.
    bool key(string_t&) override { return element(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        fault = "not valid JSON";
        return false;
    }

private:
    bool element()
    {
        // The 4097th element sets the fault, and parsing stops there.
        if (++elements_ > SettingsFileBounds::elements)
            fault = SettingsFileBounds::tooManyElements();
        return !fault;
    }
    bool open()
    {
        // An object or array counts both as an element and as one level. The top-level object
        // makes the depth 1, so the 33rd nested level is refused.
        if (element() && ++depth_ > SettingsFileBounds::depth)
            fault = SettingsFileBounds::tooDeep();
        return !fault;
    }
    bool close()
    {
        --depth_;
        return true;
    }

    std::size_t elements_ = 0;
    std::size_t depth_ = 0;
};

// A relative path that stays inside the bundle: no root, no "..", no NUL
// (where the system would end the name).
bool staysInside(const std::string& text)
{
    const std::filesystem::path path = text;
    // An empty path, or one with a root such as "/srv", cannot name a folder relative to the
    // bundle.
    if (text.find('\0') != std::string::npos || path.empty() || path.has_root_path())
        return false;
    // Each component is checked, so "a/../b" is refused even though it would normalise to "b".
    for (const auto& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

} // namespace

RuntimeConfiguration RuntimeConfiguration::load(const std::filesystem::path& bundle)
{
    return parse(readBundleFile(bundle, fileName), bundle);
}

RuntimeConfiguration RuntimeConfiguration::parse(const std::string& text, const std::filesystem::path& bundle)
{
    JsonShape shape;
    // The return value is not used; shape.fault records both a passed bound and a syntax error.
    nlohmann::json::sax_parse(text, &shape);
    if (shape.fault)
        fail(*shape.fault);
    // With false as the third argument, a failure yields a discarded value instead of throwing.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        fail("not valid JSON");
    if (!json.is_object())
        fail("expected a JSON object with \"webAssets\" or \"serverURL\"");
    // Every key is checked before any is used, so a misspelled key fails even when the needed key
    // is present.
    for (const auto& [key, value] : json.items()) {
        if (key != "appName" && key != "webAssets" && key != "serverURL")
            fail("unknown key " + quote(key) + "; expected appName, webAssets or serverURL");
        if (!value.is_string())
            fail(quote(key) + " must be a string");
    }
    if (json.contains("webAssets") && json.contains("serverURL"))
        fail("give either \"webAssets\" or \"serverURL\", not both");

    RuntimeConfiguration configuration;
    if (json.contains("serverURL")) {
        const auto server = json["serverURL"].get<std::string>();
        const auto url = NSURL::URLWithString(server);
        std::string scheme = url ? url->scheme() : std::string {};
        // The scheme is lowercased so that "HTTPS" is accepted like "https"; a URL that could not
        // be made and one without a host are refused together.
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!url || (scheme != "http" && scheme != "https") || url->host().empty())
            fail("\"serverURL\" must be an absolute http or https URL, found " + quote(server));
        // The address is stored exactly as written in the file.
        configuration.startPage = server;
        return configuration;
    }
    // Without serverURL, webAssets defaults to "public", so {"appName": "x"} looks for
    // public/index.html.
    const std::string assets = json.value("webAssets", std::string("public"));
    if (!staysInside(assets))
        fail("\"webAssets\" must be a folder inside the bundle, found " + quote(assets));
    // Normalised so that "./www/" becomes "www/index.html".
    const auto startPage = (std::filesystem::path(assets) / "index.html").lexically_normal();
    if (const auto why = whyUnreadable(bundle / startPage))
        fail("the web assets have no start page: " + quote(startPage.generic_string()) + " " + *why);
    // A link inside the bundle must not lead the web view to files outside it.
    std::error_code error;
    const auto realBundle = std::filesystem::canonical(bundle, error);
    const auto realStart = std::filesystem::canonical(bundle / startPage, error);
    // canonical resolves links, and the two paths are compared component by component. The start
    // page is inside only when every component of the real bundle path matches. With /b and
    // /b/www/index.html the mismatch reaches the end of /b; if www links to /etc, it stops at "b"
    // against "etc". Comparing components also keeps /b from matching /bb.
    const auto [bundleEnd, unused]
        = std::mismatch(realBundle.begin(), realBundle.end(), realStart.begin(), realStart.end());
    if (error || bundleEnd != realBundle.end())
        fail("the start page " + quote(startPage.generic_string()) + " leads outside the bundle");
    // generic_string uses forward slashes on every platform.
    configuration.startPage = startPage.generic_string();
    return configuration;
}

} // namespace sim
