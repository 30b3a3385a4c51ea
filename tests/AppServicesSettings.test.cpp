// The app-services property list: read in either of its two forms, and a
// launch stopped with a message naming AppServices.plist for anything it
// cannot use.

#include "Services/AppServicesSettings.h"
#include "LaunchFailure.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <string>
#include <vector>

namespace {

using sim::AppServicesSettings;

std::string xmlPlist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
        + body + "\n</plist>\n";
}

std::string xmlDict(const std::string& entries)
{
    return xmlPlist("<dict>" + entries + "</dict>");
}

std::string stringEntry(const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key><string>" + value + "</string>";
}

const std::string validEntries
    = stringEntry("AppID", "1:123:ios:abc") + stringEntry("SignInRedirectURI", "com.example.app:/oauth2redirect");

// The binary form of a property list built with libplist, as Xcode would ship it.
std::string binaryPlist(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::string binary = bytes ? std::string(bytes, length) : std::string {};
    plist_to_bin_free(bytes);
    plist_free(root);
    return binary;
}

class AppServicesSettingsTest : public testing::Test {
protected:
    AppServicesSettings loaded(const std::string& bytes)
    {
        bundle.write(AppServicesSettings::fileName, bytes);
        try {
            return AppServicesSettings::load(bundle.path());
        } catch (const sim::LaunchFailure& failure) {
            ADD_FAILURE() << "refused: " << failure.what();
            return {};
        }
    }

    std::string refusal()
    {
        try {
            const auto settings = AppServicesSettings::load(bundle.path());
            ADD_FAILURE() << "accepted, AppID " << settings.appID;
        } catch (const sim::LaunchFailure& failure) {
            return failure.what();
        }
        return {};
    }

    std::string refusalFor(const std::string& bytes)
    {
        bundle.write(AppServicesSettings::fileName, bytes);
        return refusal();
    }

    test::ScratchFolder bundle;
};

TEST(AppServicesSettingsSample, ReadsTheSampleBundle)
{
    const auto settings = AppServicesSettings::load(SAMPLE_BUNDLE);
    EXPECT_EQ(settings.appID, "1:000000000000:ios:sample");
    EXPECT_EQ(settings.signInRedirectURI, "com.example.app:/oauth2redirect");
}

TEST_F(AppServicesSettingsTest, ReadsXML)
{
    const auto settings = loaded(xmlDict(stringEntry("Unrelated", "kept out") + "<key>Count</key><integer>3</integer>"
        + stringEntry("AppID", "1:123:ios:abc") + stringEntry("SignInRedirectURI", "myapp://auth/callback")));
    EXPECT_EQ(settings.appID, "1:123:ios:abc");
    EXPECT_EQ(settings.signInRedirectURI, "myapp://auth/callback");
}

TEST_F(AppServicesSettingsTest, ReadsBinary)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "AppID", plist_new_string("1:456:ios:def"));
    plist_dict_set_item(root, "SignInRedirectURI", plist_new_string("com.example.other:/redirect"));
    plist_dict_set_item(root, "Enabled", plist_new_bool(1));
    const auto binary = binaryPlist(root);
    ASSERT_TRUE(binary.starts_with("bplist00"));

    const auto settings = loaded(binary);
    EXPECT_EQ(settings.appID, "1:456:ios:def");
    EXPECT_EQ(settings.signInRedirectURI, "com.example.other:/redirect");
}

TEST_F(AppServicesSettingsTest, RefusesABinaryListWithTheWrongKinds)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "AppID", plist_new_uint(42));
    plist_dict_set_item(root, "SignInRedirectURI", plist_new_string("com.example.app:/oauth2redirect"));
    EXPECT_EQ(refusalFor(binaryPlist(root)), "AppServices.plist: \"AppID\" must be a string");

    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("1:456:ios:def"));
    EXPECT_EQ(refusalFor(binaryPlist(array)), "AppServices.plist: the top level must be a dictionary");
}

TEST_F(AppServicesSettingsTest, RefusesAMissingFile)
{
    const auto message = refusal();
    EXPECT_TRUE(message.starts_with("AppServices.plist: missing")) << message;
}

struct Refused {
    const char* what;
    std::string bytes;
    std::vector<std::string> saying;
};

TEST_F(AppServicesSettingsTest, RefusesWhatItCannotUse)
{
    const Refused cases[] = {
        {"empty", "", {"the file is empty"}},
        {"plain text", "AppID = 1:123:ios:abc\n", {"not a property list (XML or binary)"}},
        {"JSON", R"({"AppID":"1:123:ios:abc"})", {"not a property list"}},
        {"truncated XML", xmlDict(validEntries).substr(0, 200), {"not a property list"}},
        {"truncated binary", std::string("bplist00\xd2\x01\x02", 11), {"not a property list"}},
        {"top level an array", xmlPlist("<array><string>1:123:ios:abc</string></array>"),
            {"the top level must be a dictionary"}},
        {"top level a string", xmlPlist("<string>1:123:ios:abc</string>"), {"the top level must be a dictionary"}},
        {"no keys", xmlDict(""), {"missing the key \"AppID\""}},
        {"no AppID", xmlDict(stringEntry("SignInRedirectURI", "com.example.app:/oauth2redirect")),
            {"missing the key \"AppID\""}},
        {"AppID in another case",
            xmlDict(stringEntry("appID", "1:123:ios:abc")
                + stringEntry("SignInRedirectURI", "com.example.app:/oauth2redirect")),
            {"missing the key \"AppID\""}},
        {"no redirect", xmlDict(stringEntry("AppID", "1:123:ios:abc")), {"missing the key \"SignInRedirectURI\""}},
        {"AppID an integer",
            xmlDict("<key>AppID</key><integer>123</integer>"
                + stringEntry("SignInRedirectURI", "com.example.app:/oauth2redirect")),
            {"\"AppID\" must be a string"}},
        {"redirect a boolean", xmlDict(stringEntry("AppID", "1:123:ios:abc") + "<key>SignInRedirectURI</key><true/>"),
            {"\"SignInRedirectURI\" must be a string"}},
        {"redirect as data",
            xmlDict(stringEntry("AppID", "1:123:ios:abc") + "<key>SignInRedirectURI</key><data>bXlhcHA6Ly94</data>"),
            {"\"SignInRedirectURI\" must be a string"}},
        {"redirect in a dictionary",
            xmlDict(stringEntry("AppID", "1:123:ios:abc") + "<key>SignInRedirectURI</key><dict>"
                + stringEntry("url", "com.example.app:/oauth2redirect") + "</dict>"),
            {"\"SignInRedirectURI\" must be a string"}},
        {"empty AppID",
            xmlDict(stringEntry("AppID", "") + stringEntry("SignInRedirectURI", "com.example.app:/oauth2redirect")),
            {"\"AppID\" is empty"}},
        {"empty redirect", xmlDict(stringEntry("AppID", "1:123:ios:abc") + stringEntry("SignInRedirectURI", "")),
            {"\"SignInRedirectURI\" is empty"}},
        {"relative redirect",
            xmlDict(stringEntry("AppID", "1:123:ios:abc") + stringEntry("SignInRedirectURI", "oauth2redirect")),
            {"\"SignInRedirectURI\" must be an absolute URI, found \"oauth2redirect\""}},
        {"path-only redirect",
            xmlDict(stringEntry("AppID", "1:123:ios:abc") + stringEntry("SignInRedirectURI", "/oauth2redirect")),
            {"must be an absolute URI, found \"/oauth2redirect\""}},
        {"redirect with a space",
            xmlDict(
                stringEntry("AppID", "1:123:ios:abc") + stringEntry("SignInRedirectURI", "com.example.app:/oauth 2")),
            {"must be an absolute URI"}},
        {"over a mebibyte", std::string((1 << 20) + 1, ' '), {"larger than 1 MiB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto message = refusalFor(c.bytes);
        EXPECT_TRUE(message.starts_with("AppServices.plist: ")) << message;
        for (const auto& part : c.saying)
            EXPECT_NE(message.find(part), std::string::npos) << "missing " << part << " in: " << message;
    }
}

} // namespace
