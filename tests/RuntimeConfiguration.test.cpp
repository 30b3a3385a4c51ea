// The runtime configuration: where the start page comes from, and a launch
// stopped with a message naming runtime.json for anything it cannot use.

#include "Bridge/RuntimeConfiguration.h"
#include "LaunchFailure.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sim::RuntimeConfiguration;

class RuntimeConfigurationTest : public testing::Test {
protected:
    std::string startPageFor(const std::string& json)
    {
        bundle.write("runtime.json", json);
        try {
            return RuntimeConfiguration::load(bundle.path()).startPage;
        } catch (const sim::LaunchFailure& failure) {
            ADD_FAILURE() << "refused: " << failure.what();
            return {};
        }
    }

    std::string refusalFor(const std::string& json)
    {
        bundle.write("runtime.json", json);
        return refusal();
    }

    std::string refusal()
    {
        try {
            const auto configuration = RuntimeConfiguration::load(bundle.path());
            ADD_FAILURE() << "accepted, start page " << configuration.startPage;
        } catch (const sim::LaunchFailure& failure) {
            return failure.what();
        }
        return {};
    }

    test::ScratchFolder bundle;
};

TEST(RuntimeConfigurationSample, StartsFromTheSampleWebAssets)
{
    EXPECT_EQ(RuntimeConfiguration::load(SAMPLE_BUNDLE).startPage, "public/index.html");
}

TEST_F(RuntimeConfigurationTest, WebAssetsDefaultToPublic)
{
    bundle.write("public/index.html", "<html></html>");
    EXPECT_EQ(startPageFor(R"({"appName":"Sample"})"), "public/index.html");
    EXPECT_EQ(startPageFor("{}"), "public/index.html");
}

TEST_F(RuntimeConfigurationTest, WebAssetsFromAFolderOfTheBundle)
{
    bundle.write("www/app/index.html", "<html></html>");
    EXPECT_EQ(startPageFor(R"({"appName":"Sample","webAssets":"www/app"})"), "www/app/index.html");
    EXPECT_EQ(startPageFor(R"({"webAssets":"./www/app/"})"), "www/app/index.html");
    EXPECT_EQ(startPageFor(R"({"webAssets":"www/./app"})"), "www/app/index.html");
}

TEST_F(RuntimeConfigurationTest, PagesFromAServer)
{
    // No web assets are needed when pages come from a server.
    for (const std::string server :
        {"https://example.com/app", "http://localhost:3000", "https://10.0.2.2:8443/", "HTTPS://example.com/"}) {
        SCOPED_TRACE(server);
        EXPECT_EQ(startPageFor(R"({"appName":"Sample","serverURL":")" + server + "\"}"), server);
    }
}

struct Refused {
    const char* json;
    std::vector<std::string> saying;
};

TEST_F(RuntimeConfigurationTest, RefusesWhatItCannotUse)
{
    bundle.write("public/index.html", "<html></html>");
    bundle.write("www/index.html", "<html></html>");
    bundle.makeFolder("empty");
    bundle.makeFolder("folder-named/index.html");
    const Refused cases[] = {
        {"{", {"not valid JSON"}},
        {"appName: Sample", {"not valid JSON"}},
        {R"({"webAssets":"www"} trailing)", {"not valid JSON"}},
        {R"(["webAssets","www"])", {"expected a JSON object with \"webAssets\" or \"serverURL\""}},
        {R"("www")", {"expected a JSON object"}},
        {R"({"webAssets":"www","serverURL":"https://example.com"})", {"give either", "not both"}},
        {R"({"webAsset":"www"})", {"unknown key \"webAsset\"", "expected appName, webAssets or serverURL"}},
        {R"({"appName":"Sample","server":"https://example.com"})", {"unknown key \"server\""}},
        {R"({"webAssets":3})", {"\"webAssets\" must be a string"}},
        {R"({"webAssets":null})", {"\"webAssets\" must be a string"}},
        {R"({"serverURL":["https://example.com"]})", {"\"serverURL\" must be a string"}},
        {R"({"appName":false,"webAssets":"www"})", {"\"appName\" must be a string"}},
        {R"({"webAssets":".."})", {"\"webAssets\" must be a folder inside the bundle, found \"..\""}},
        {R"({"webAssets":"www/../.."})", {"must be a folder inside the bundle", "www/../.."}},
        {R"({"webAssets":"www/../public"})", {"must be a folder inside the bundle"}},
        {R"({"webAssets":"/etc"})", {"must be a folder inside the bundle, found \"/etc\""}},
        {R"({"webAssets":""})", {"must be a folder inside the bundle"}},
        {R"({"webAssets":"missing"})", {"no start page", "missing/index.html is missing"}},
        {R"({"webAssets":"empty"})", {"no start page", "empty/index.html is missing"}},
        {R"({"webAssets":"folder-named"})", {"no start page", "folder-named/index.html"}},
        {R"({"serverURL":"example.com"})",
            {"\"serverURL\" must be an absolute http or https URL, found \"example.com\""}},
        {R"({"serverURL":"ftp://example.com/"})", {"absolute http or https URL", "ftp://example.com/"}},
        {R"({"serverURL":"file:///srv/www/index.html"})", {"absolute http or https URL"}},
        {R"({"serverURL":"https://"})", {"absolute http or https URL"}},
        {R"({"serverURL":"https:///path"})", {"absolute http or https URL"}},
        {R"({"serverURL":""})", {"absolute http or https URL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto message = refusalFor(c.json);
        EXPECT_TRUE(message.starts_with("runtime.json: ")) << message;
        for (const auto& part : c.saying)
            EXPECT_NE(message.find(part), std::string::npos) << "missing " << part << " in: " << message;
    }
}

TEST_F(RuntimeConfigurationTest, RefusesAnAbsoluteFolderEvenWithAStartPage)
{
    // The folder exists and has its start page, but lies where the bundle cannot vouch for it.
    bundle.write("www/index.html", "<html></html>");
    const auto absolute = (bundle.path() / "www").generic_string();
    const auto message = refusalFor(R"({"webAssets":")" + absolute + "\"}");
    EXPECT_NE(message.find("must be a folder inside the bundle"), std::string::npos) << message;
}

TEST_F(RuntimeConfigurationTest, RefusesALinkThatLeadsOutOfTheBundle)
{
    // The folder's name stays inside, but the link behind it does not.
    test::ScratchFolder outside;
    outside.write("index.html", "<html></html>");
    std::filesystem::create_directory_symlink(outside.path(), bundle.path() / "www");
    const auto message = refusalFor(R"({"webAssets":"www"})");
    EXPECT_NE(message.find("leads outside the bundle"), std::string::npos) << message;

    // A link that stays inside is fine.
    bundle.write("real/index.html", "<html></html>");
    std::filesystem::create_directory_symlink("real", bundle.path() / "alias");
    EXPECT_EQ(startPageFor(R"({"webAssets":"alias"})"), "alias/index.html");
}

TEST_F(RuntimeConfigurationTest, RefusesAMissingOrEmptyFile)
{
    EXPECT_TRUE(refusal().starts_with("runtime.json: missing")) << refusal();
    EXPECT_EQ(refusalFor(""), "runtime.json: the file is empty");
}

} // namespace
