#include "RuntimeConfiguration.h"

#include "BundleFile.h"
#include "LaunchFailure.h"
#include "platform/NSURL.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace sim {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw LaunchFailure(std::string(RuntimeConfiguration::fileName) + ": " + what);
}

// A relative path that stays inside the bundle: no root, no "..".
bool staysInside(const std::filesystem::path& path)
{
    if (path.empty() || path.has_root_path())
        return false;
    for (const auto& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

} // namespace

RuntimeConfiguration RuntimeConfiguration::load(const std::filesystem::path& bundle)
{
    const std::string text = readBundleFile(bundle, fileName);
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        fail("not valid JSON");
    if (!json.is_object())
        fail("expected a JSON object with \"webAssets\" or \"serverURL\"");
    for (const auto& [key, value] : json.items()) {
        if (key != "appName" && key != "webAssets" && key != "serverURL")
            fail("unknown key \"" + key + "\"; expected appName, webAssets or serverURL");
        if (!value.is_string())
            fail("\"" + key + "\" must be a string");
    }
    if (json.contains("webAssets") && json.contains("serverURL"))
        fail("give either \"webAssets\" or \"serverURL\", not both");

    RuntimeConfiguration configuration;
    if (json.contains("serverURL")) {
        const auto server = json["serverURL"].get<std::string>();
        const auto url = NSURL::URLWithString(server);
        std::string scheme = url ? url->scheme() : std::string {};
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!url || (scheme != "http" && scheme != "https") || url->host().empty())
            fail("\"serverURL\" must be an absolute http or https URL, found \"" + server + "\"");
        configuration.startPage = server;
        return configuration;
    }
    const std::filesystem::path assets = json.value("webAssets", std::string("public"));
    if (!staysInside(assets))
        fail("\"webAssets\" must be a folder inside the bundle, found \"" + assets.string() + "\"");
    const auto startPage = (assets / "index.html").lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_regular_file(bundle / startPage, error))
        fail("the web assets have no start page: " + startPage.string() + " is missing");
    // A link inside the bundle must not lead the web view to files outside it.
    const auto realBundle = std::filesystem::canonical(bundle, error);
    const auto realStart = std::filesystem::canonical(bundle / startPage, error);
    const auto [bundleEnd, unused]
        = std::mismatch(realBundle.begin(), realBundle.end(), realStart.begin(), realStart.end());
    if (error || bundleEnd != realBundle.end())
        fail("the start page " + startPage.string() + " leads outside the bundle");
    configuration.startPage = startPage.generic_string();
    return configuration;
}

} // namespace sim
