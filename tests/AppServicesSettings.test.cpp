// The app-services property list: read in either of its two forms, and a
// launch stopped with a message naming AppServices.plist for anything it
// cannot use.

#include "Services/AppServicesSettings.h"
#include "LaunchFailure.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using sim::AppServicesSettings;

// Wraps a body in the XML declaration, doctype and plist element that an XML property list begins
// and ends with.
std::string xmlPlist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
        + body + "\n</plist>\n";
}

// A top-level dictionary holding the given key and value elements.
std::string xmlDict(const std::string& entries)
{
    return xmlPlist("<dict>" + entries + "</dict>");
}

std::string stringEntry(const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// Both keys the loader requires, each with a value it accepts; tests add entries to these or build
// their own.
const std::string validEntries
    = stringEntry("AppID", "1:123:ios:abc") + stringEntry("SignInRedirectURI", "com.example.app:/oauth2redirect");

// The binary form of a property list built with libplist, as Xcode would ship it.
std::string binaryPlist(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    // libplist allocates the output buffer; a null buffer leaves the result an empty string.
    plist_to_bin(root, &bytes, &length);
    std::string binary = bytes ? std::string(bytes, length) : std::string {};
    plist_to_bin_free(bytes);
    // Frees root too, so callers hand the tree over and must not use it after this call.
    plist_free(root);
    return binary;
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// A valid list with one more entry, "Extra", holding this XML value.
std::string xmlWithExtra(const std::string& value)
{
    return xmlDict(validEntries + "<key>Extra</key>" + value);
}

// Binary lists laid out by hand, for what no writer makes: an array that holds
// itself, one object referenced over and over. Objects are numbered from 0,
// the top one; references take two bytes, offsets four.
std::string reference(std::size_t object)
{
    // Big-endian, two bytes to match the reference size written in the trailer; object 6 gives
    // 0x00 0x06.
    return {static_cast<char>(object >> 8), static_cast<char>(object)};
}

// A marker with its count: in its low half, or after it as a two-byte integer.
std::string marker(unsigned kind, std::size_t count)
{
    // Counts under 15 fit in the marker's low four bits, e.g. marker(0x50, 5) is 0x55; larger ones
    // set those bits to 0x0f and follow with a two-byte integer object (0x11), so marker(0xa0, 20)
    // is 0xaf 0x11 0x00 0x14.
    if (count < 15)
        return {static_cast<char>(kind | count)};
    return {static_cast<char>(kind | 0x0f), '\x11', static_cast<char>(count >> 8), static_cast<char>(count)};
}

std::string asciiObject(const std::string& text)
{
    // An ASCII string object: marker 0x50 with its length, then the characters, e.g. "AppID"
    // starts with 0x55.
    return marker(0x50, text.size()) + text;
}

std::string arrayObject(const std::vector<std::size_t>& items)
{
    // An array object: marker 0xa0 with its count, then one two-byte reference per item.
    std::string bytes = marker(0xa0, items.size());
    for (const auto item : items)
        bytes += reference(item);
    return bytes;
}

std::string handMadeBinary(const std::vector<std::string>& objects)
{
    // Every binary list opens with this eight-byte header, so the first object sits at offset 8.
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(bytes.size());
        bytes += object;
    }
    // The offset table follows the last object; each object's offset goes in as four big-endian
    // bytes, in object order, so the list of objects fixes their numbers.
    const std::size_t offsetTable = bytes.size();
    for (const auto offset : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((offset >> shift) & 0xff));
    }
    // The 32-byte trailer: six unused bytes, offset size 4 and reference size 2, then, as
    // eight-byte big-endian numbers, the object count, the top object 0 and where the offset table
    // starts.
    bytes += std::string(6, '\0') + '\x04' + '\x02';
    for (const std::uint64_t number :
        {std::uint64_t {objects.size()}, std::uint64_t {0}, std::uint64_t {offsetTable}}) {
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((number >> shift) & 0xff));
    }
    return bytes;
}

// A valid binary list whose entry "Extra" is object 6; the objects from 6 on follow.
std::string binaryWithExtra(const std::vector<std::string>& extra)
{
    // Object 0 is a dictionary of three entries, marker 0xd3, whose key references 1, 2, 3 come
    // before its value references 4, 5, 6, pairing AppID with object 4, SignInRedirectURI with 5
    // and Extra with 6.
    std::vector<std::string> objects = {
        marker(0xd0, 3) + reference(1) + reference(2) + reference(3) + reference(4) + reference(5) + reference(6),
        asciiObject("AppID"),
        asciiObject("SignInRedirectURI"),
        asciiObject("Extra"),
        asciiObject("1:123:ios:abc"),
        asciiObject("com.example.app:/oauth2redirect"),
    };
    // Extra objects are numbered from 6 in the order given, so their references must use those
    // numbers.
    objects.insert(objects.end(), extra.begin(), extra.end());
    return handMadeBinary(objects);
}

// Arrays inside each other, from object 6 on, the last one empty.
std::vector<std::string> nestedArrays(std::size_t count)
{
    std::vector<std::string> objects;
    // Object 6 + i refers to the next one, 7 + i; nestedArrays(3) gives 6 holding 7 holding 8,
    // with 8 empty. A count of 0 still yields the one empty array.
    for (std::size_t i = 0; i + 1 < count; ++i)
        objects.push_back(arrayObject({6 + i + 1}));
    objects.push_back(arrayObject({}));
    return objects;
}

class AppServicesSettingsTest : public testing::Test {
protected:
    // A refusal is recorded as a test failure and a default-constructed settings is returned, so
    // the test goes on to its own checks.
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

    // Loads whatever the folder holds and returns the refusal's message; an accepted load is
    // recorded as a failure and gives an empty string, which fails every starts_with check on the
    // message.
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

    // gtest builds a new fixture for each test, so every test has its own folder;
    // RefusesAMissingFile writes nothing to it before loading.
    test::ScratchFolder bundle;
};

TEST(AppServicesSettingsSample, ReadsTheSampleBundle)
{
    // load takes a folder and reads the settings file inside it, here the sample bundle's.
    const auto settings = AppServicesSettings::load(SAMPLE_BUNDLE);
    EXPECT_EQ(settings.appID, "1:000000000000:ios:sample");
    EXPECT_EQ(settings.signInRedirectURI, "com.example.app:/oauth2redirect");
}

TEST_F(AppServicesSettingsTest, ReadsXML)
{
    // Keys the loader does not use, an integer among them, are passed over, and the required keys
    // need not come first.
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
    // Confirms libplist wrote the binary form, so the load below goes through the binary reader
    // rather than XML.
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
    // A binary integer where a string is required is refused with the same wording as its XML
    // counterpart.
    EXPECT_EQ(refusalFor(binaryPlist(root)), "AppServices.plist: \"AppID\" must be a string");

    // binaryPlist freed root, so this case builds a fresh tree.
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("1:456:ios:def"));
    EXPECT_EQ(refusalFor(binaryPlist(array)), "AppServices.plist: the top level must be a dictionary");
}

TEST_F(AppServicesSettingsTest, ReadsListsUpToTheBounds)
{
    // The top-level dictionary is the first level; 31 arrays inside it make 32.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"XML, 32 levels deep", xmlWithExtra(repeated("<array>", 31) + repeated("</array>", 31))},
        {"binary, 32 levels deep", binaryWithExtra(nestedArrays(31))},
        // The dictionary, its four keys and values, the key Extra and the array: 4096 with the items.
        {"XML, 4096 keys and values", xmlWithExtra("<array>" + repeated("<true/>", 4089) + "</array>")},
        {"XML, 4096 character references", xmlWithExtra("<string>" + repeated("&amp;", 4096) + "</string>")},
    };
    // Each case must load and give the AppID from validEntries; SCOPED_TRACE names the case in any
    // failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loaded(c.bytes).appID, "1:123:ios:abc");
    }
}

TEST_F(AppServicesSettingsTest, RefusesAMissingFile)
{
    // Nothing is written first, so the folder holds no AppServices.plist.
    const auto message = refusal();
    EXPECT_TRUE(message.starts_with("AppServices.plist: missing")) << message;
}

struct Refused {
    const char* what;
    std::string bytes;
    // Fragments that must each appear in the message; most leave out the "AppServices.plist: "
    // prefix, which is checked on its own.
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
        // Found by fuzzing: the library asserted on reading it back, and the launch aborted.
        {"AppID holding a NUL byte",
            xmlDict(stringEntry("AppID", std::string("1:123\0:ios", 10))
                + stringEntry("SignInRedirectURI", "com.example.app:/oauth2redirect")),
            // The library keeps NULs from it on (it copies the text with strncpy).
            {R"("AppID" must not hold a NUL byte, found "1:123\u0000)"}},
        {"redirect with control bytes",
            xmlDict(stringEntry("AppID", "1:123:ios:abc")
                + stringEntry("SignInRedirectURI", "com.example.app:/x&#27;[31m&#10;y")),
            {R"(must be an absolute URI, found "com.example.app:/x\u001b[31m\ny")"}},

        // Larger or more intricate than any real list, in either form.
        {"XML, 33 levels deep", xmlWithExtra(repeated("<array>", 32) + repeated("</array>", 32)),
            {"nested deeper than 32 levels"}},
        {"XML, 33 levels deep and never closed", xmlWithExtra(repeated("<dict><key>k</key>", 50000)),
            {"nested deeper than 32 levels"}},
        {"binary, 33 levels deep", binaryWithExtra(nestedArrays(32)), {"nested deeper than 32 levels"}},
        {"XML, 4097 keys and values", xmlWithExtra("<array>" + repeated("<true/>", 4090) + "</array>"),
            {"more than 4096 keys and values"}},
        {"XML, a wide dictionary", xmlWithExtra("<dict>" + repeated("<key>AbAbAbAbBA</key><true/>", 5000) + "</dict>"),
            {"more than 4096 keys and values"}},
        // Sixteen references to an array of sixteen references to ... six deep: 16^6 values once copied.
        {"binary, one array referenced over and over",
            binaryWithExtra({arrayObject(std::vector<std::size_t>(16, 7)), arrayObject(std::vector<std::size_t>(16, 8)),
                arrayObject(std::vector<std::size_t>(16, 9)), arrayObject(std::vector<std::size_t>(16, 10)),
                arrayObject(std::vector<std::size_t>(16, 11)), arrayObject(std::vector<std::size_t>(16, 12)),
                asciiObject("x")}),
            {"more than 4096 keys and values"}},
        {"binary, one long string referenced over and over",
            binaryWithExtra({arrayObject(std::vector<std::size_t>(20, 7)), asciiObject(std::string(60000, 's'))}),
            {"its strings and data unpack to more than 1 MiB"}},
        {"binary, an array that holds itself", binaryWithExtra({arrayObject({6})}),
            {"object 6 of the binary list holds itself"}},
        {"binary, an array that holds itself further down", binaryWithExtra({arrayObject({7}), arrayObject({6})}),
            {"object 6 of the binary list holds itself"}},
        {"XML, 4097 character references", xmlWithExtra("<string>" + repeated("&amp;", 4097) + "</string>"),
            {"more than 4096 character references"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto message = refusalFor(c.bytes);
        // Whatever the fault, the message begins by naming the file.
        EXPECT_TRUE(message.starts_with("AppServices.plist: ")) << message;
        // Every listed fragment must appear somewhere in the message, in any order.
        for (const auto& part : c.saying)
            EXPECT_NE(message.find(part), std::string::npos) << "missing " << part << " in: " << message;
    }
}

} // namespace
