// The runtime configuration: where the start page comes from, and a launch
// stopped with a message naming runtime.json for anything it cannot use.

#include "Bridge/RuntimeConfiguration.h"
#include "AppDelegate.h"
#include "LaunchFailure.h"
#include "OS/ApplicationMain.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using sim::RuntimeConfiguration;

// Each test gets a fresh scratch folder as its bundle, writes runtime.json into it and loads the
// configuration from that folder.
class RuntimeConfigurationTest : public testing::Test {
protected:
    // Returns the start page; a refusal becomes a test failure carrying the message and an empty
    // result, so a loop of cases goes on.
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

    // Returns the LaunchFailure message. If loading succeeds instead, it records a failure naming
    // the accepted start page and returns empty, so the caller's checks on the message fail as
    // well.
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

// The sample bundle, reached through the SAMPLE_BUNDLE macro, must start from public/index.html.
TEST(RuntimeConfigurationSample, StartsFromTheSampleWebAssets)
{
    EXPECT_EQ(RuntimeConfiguration::load(SAMPLE_BUNDLE).startPage, "public/index.html");
}

// Without webAssets the folder is public; appName alone changes nothing, and an empty object is
// accepted.
TEST_F(RuntimeConfigurationTest, WebAssetsDefaultToPublic)
{
    bundle.write("public/index.html", "<html></html>");
    EXPECT_EQ(startPageFor(R"({"appName":"Sample"})"), "public/index.html");
    EXPECT_EQ(startPageFor("{}"), "public/index.html");
}

// The folder is normalised: a leading "./", a trailing slash and an inner "./" all give
// "www/app/index.html".
TEST_F(RuntimeConfigurationTest, WebAssetsFromAFolderOfTheBundle)
{
    bundle.write("www/app/index.html", "<html></html>");
    EXPECT_EQ(startPageFor(R"({"appName":"Sample","webAssets":"www/app"})"), "www/app/index.html");
    EXPECT_EQ(startPageFor(R"({"webAssets":"./www/app/"})"), "www/app/index.html");
    EXPECT_EQ(startPageFor(R"({"webAssets":"www/./app"})"), "www/app/index.html");
}

// The server URL comes back as the start page exactly as written, trailing slash and upper-case
// scheme included.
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
    std::string json;
    std::vector<std::string> saying;
};

// A JSON list of so many zeros.
std::string zeros(std::size_t count)
{
    std::string list = "[0";
    for (std::size_t i = 1; i < count; ++i)
        list += ",0";
    return list + "]";
}

// Folders for the cases below: empty has no start page, folder-named has a folder as its
// index.html, fifo-named a FIFO, and looped a link to itself.
TEST_F(RuntimeConfigurationTest, RefusesWhatItCannotUse)
{
    bundle.write("public/index.html", "<html></html>");
    bundle.write("www/index.html", "<html></html>");
    bundle.makeFolder("empty");
    bundle.makeFolder("folder-named/index.html");
    bundle.makeFolder("fifo-named");
    ASSERT_EQ(::mkfifo((bundle.path() / "fifo-named/index.html").c_str(), 0644), 0);
    bundle.makeFolder("looped");
    // The relative target "index.html" resolves to the link itself, so reading it fails with the
    // "Too many levels of symbolic links" error.
    std::filesystem::create_symlink("index.html", bundle.path() / "looped/index.html");
    // Every fragment listed in a case must appear in the message. Paths are judged as written:
    // "www/../public" is refused although it ends inside the bundle. Nesting 32 brackets inside
    // the object makes 33 levels, and 400000 brackets must give the same message. For the key
    // limit: the object, its key and the array count 3, plus 4094 zeros makes 4097, one over 4096.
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
        {R"({"webAssets":"missing"})", {"no start page", R"("missing/index.html" is missing)"}},
        {R"({"webAssets":"empty"})", {"no start page", R"("empty/index.html" is missing)"}},
        {R"({"webAssets":"folder-named"})",
            {"no start page", R"("folder-named/index.html" is a folder, not a regular file)"}},
        {R"({"webAssets":"fifo-named"})",
            {"no start page", R"("fifo-named/index.html" is a FIFO, not a regular file)"}},
        {R"({"webAssets":"looped"})",
            {"no start page", R"("looped/index.html" cannot be read: Too many levels of symbolic links)"}},
        {R"({"serverURL":"example.com"})",
            {"\"serverURL\" must be an absolute http or https URL, found \"example.com\""}},
        {R"({"serverURL":"ftp://example.com/"})", {"absolute http or https URL", "ftp://example.com/"}},
        {R"({"serverURL":"file:///srv/www/index.html"})", {"absolute http or https URL"}},
        {R"({"serverURL":"https://"})", {"absolute http or https URL"}},
        {R"({"serverURL":"https:///path"})", {"absolute http or https URL"}},
        {R"({"serverURL":""})", {"absolute http or https URL"}},

        // What the file holds shows escaped: no control sequence, no second line, nothing cut short.
        {R"({"\u001b[2J\r\nscript.jsonl:1: forged":"x"})", {R"(unknown key "\u001b[2J\r\nscript.jsonl:1: forged")"}},
        {R"({"webAssets":"pub\u0000lic"})", {R"(must be a folder inside the bundle, found "pub\u0000lic")"}},
        {R"({"serverURL":"https://example.com/\u001b[0m"})", {R"(found "https://example.com/\u001b[0m")"}},

        // Larger or more intricate than any real configuration.
        {R"({"appName":)" + std::string(32, '[') + std::string(32, ']') + "}", {"nested deeper than 32 levels"}},
        {std::string(400000, '['), {"nested deeper than 32 levels"}},
        // The object, its key and the array: 4097 with the items.
        {R"({"appName":)" + zeros(4094) + "}", {"more than 4096 keys and values"}},
    };
    // Only the first 100 characters go into the trace, so the 400000-byte case does not flood the
    // output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 100));
        const auto message = refusalFor(c.json);
        // Every refusal starts by naming the file.
        EXPECT_TRUE(message.starts_with("runtime.json: ")) << message;
        for (const auto& part : c.saying)
            EXPECT_NE(message.find(part), std::string::npos) << "missing " << part << " in: " << message;
    }
}

TEST_F(RuntimeConfigurationTest, RefusesAnAbsoluteFolderEvenWithAStartPage)
{
    // The folder exists and has its start page, but lies where the bundle cannot vouch for it.
    bundle.write("www/index.html", "<html></html>");
    // generic_string gives forward slashes. This is an absolute path to a real folder that has
    // index.html, and it is still refused.
    const auto absolute = (bundle.path() / "www").generic_string();
    const auto message = refusalFor(R"({"webAssets":")" + absolute + "\"}");
    EXPECT_NE(message.find("must be a folder inside the bundle"), std::string::npos) << message;
}

TEST_F(RuntimeConfigurationTest, RefusesALinkThatLeadsOutOfTheBundle)
{
    // The folder's name stays inside, but the link behind it does not.
    test::ScratchFolder outside;
    outside.write("index.html", "<html></html>");
    // www is a link to a folder outside the bundle: the name given lies inside, the resolved
    // target does not.
    std::filesystem::create_directory_symlink(outside.path(), bundle.path() / "www");
    const auto message = refusalFor(R"({"webAssets":"www"})");
    EXPECT_NE(message.find("leads outside the bundle"), std::string::npos) << message;

    // A link that stays inside is fine.
    bundle.write("real/index.html", "<html></html>");
    // The relative target "real" resolves inside the bundle, and the start page keeps the link's
    // name, "alias/index.html", not the resolved one.
    std::filesystem::create_directory_symlink("real", bundle.path() / "alias");
    EXPECT_EQ(startPageFor(R"({"webAssets":"alias"})"), "alias/index.html");
}

TEST_F(RuntimeConfigurationTest, RefusesAMissingOrEmptyFile)
{
    // Nothing has been written, so the file is missing; refusal() runs a second time only to show
    // the message on failure.
    EXPECT_TRUE(refusal().starts_with("runtime.json: missing")) << refusal();
    // An empty file gets its own message rather than "not valid JSON".
    EXPECT_EQ(refusalFor(""), "runtime.json: the file is empty");
}

TEST_F(RuntimeConfigurationTest, RefusesWhatIsNotARegularFileWithoutOpeningIt)
{
    // Opening a FIFO would wait for a writer that never comes.
    const auto file = bundle.path() / RuntimeConfiguration::fileName;
    // runtime.json is a FIFO here, refused with its kind named; it is then replaced by a folder,
    // refused the same way.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    EXPECT_EQ(refusal(), "runtime.json: a FIFO, not a regular file");
    std::filesystem::remove(file);
    bundle.makeFolder(RuntimeConfiguration::fileName);
    EXPECT_EQ(refusal(), "runtime.json: a folder, not a regular file");
}

// An event script handed out a line at a time, with something done before a
// line goes out: the script reader asks for a line only once it has delivered
// the one before.
class ScriptWithPauses : public std::streambuf {
public:
    // before runs just before the line's text is handed to the stream.
    struct Line {
        std::function<void()> before;
        std::string text;
    };

    explicit ScriptWithPauses(std::vector<Line> lines)
        : lines_(std::move(lines))
    {
    }

protected:
    // Runs only once the previous line's bytes are used up, so a line's before step comes after
    // the whole line before it has been read. It gives eof after the last line. current_ is a
    // member because the get area points into it and must stay valid until the next call.
    int_type underflow() override
    {
        if (next_ == lines_.size())
            return traits_type::eof();
        const Line& line = lines_[next_++];
        if (line.before)
            line.before();
        current_ = line.text + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_.front());
    }

private:
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::string current_;
};

// Each change to runtime.json happens between the two connect lines, after the first scene's web
// host has started. Both web hosts must report public/index.html, the run must end with status 0,
// and nothing may be written to errors.
TEST(RuntimeConfigurationOfARunningApp, IsTheOneReadAtLaunchForEveryWebHost)
{
    // An installed bundle does not change under a running app.
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
    } changes[] = {
        {"replaced by text that is not JSON", [](const auto& file) { std::ofstream(file) << "{"; }},
        {"removed", [](const auto& file) { std::filesystem::remove(file); }},
        {"replaced by another configuration",
            [](const auto& file) { std::ofstream(file) << R"({"serverURL":"https://elsewhere.example/"})"; }},
    };
    (void)AppDelegate::class_();
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        test::ScratchFolder scratch;
        // The change goes to a fresh copy, so the sample bundle stays as it was for the next case.
        const auto bundle = scratch.copyOfSampleBundle();
        ScriptWithPauses script({
            {nullptr, R"({"event":"connect","scene":"first"})"},
            {[&] { change.change(bundle / RuntimeConfiguration::fileName); },
                R"({"event":"connect","scene":"second"})"},
        });
        std::istream in(&script);
        std::ostringstream trace;
        std::ostringstream errors;
        // argv points into the strings held by args and ends with a null pointer; args must
        // outlive the call.
        std::vector<std::string> args = {"apphost", "--bundle", bundle.string()};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        // Script, trace and errors go through these streams, which the checks below then read.
        EXPECT_EQ(sim::runApplication(static_cast<int>(args.size()), argv.data(), "AppDelegate", in, trace, errors), 0);
        EXPECT_EQ(errors.str(), "");
        std::vector<std::string> starts;
        std::istringstream lines(trace.str());
        // Each trace line is one JSON record; only webHost.appeared records are kept, their start
        // dumped as JSON, so the expected values include the quotes.
        for (std::string line; std::getline(lines, line);) {
            const auto record = nlohmann::json::parse(line);
            if (record["trace"] == "webHost.appeared")
                starts.push_back(record["start"].dump());
        }
        EXPECT_EQ(starts, (std::vector<std::string> {R"("public/index.html")", R"("public/index.html")"}));
    }
}

} // namespace
