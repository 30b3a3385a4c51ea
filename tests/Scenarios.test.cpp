// Whole scripts through the apphost command: where every opened URL ends up
// (once in each web application, or nowhere when the sign-in client claimed
// it), launch URLs replayed once, the order of a cold start and of a push
// registration, and the same trace on every run, from a file or standard input.

#include "RunApphost.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;

// Joins the lines into one script, ending each line with a newline, including the last; an empty
// list gives an empty script.
std::string script(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// Reads the whole file in binary mode, so the text piped to standard input later matches the file
// byte for byte. A file that cannot be opened fails the test but does not stop it, and gives empty
// text.
std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parses each line of standard output with exceptions turned off, so a line that is not JSON
// becomes a discarded value. That value fails the object check here and is still kept, so the
// other checks go on running.
std::vector<Json> recordsOf(const test::ApphostRun& run)
{
    std::vector<Json> records;
    for (const auto& line : run.lines()) {
        auto record = Json::parse(line, nullptr, false);
        EXPECT_TRUE(record.is_object() && record.contains("trace")) << "not a trace record: " << line;
        records.push_back(std::move(record));
    }
    return records;
}

// How many times the web application of each scene was told of each URL.
using UrlOpenCounts = std::map<std::pair<std::string, std::string>, int>;

// Only webApp.urlOpen records count, keyed by scene and then URL. A record missing either field is
// counted under a placeholder, which the total check at the end of the first scenario test then
// catches.
UrlOpenCounts urlOpenCounts(const std::vector<Json>& records)
{
    UrlOpenCounts counts;
    for (const auto& record : records) {
        if (record["trace"] == "webApp.urlOpen")
            ++counts[{record.value("scene", "<no scene>"), record.value("url", "<no url>")}];
    }
    return counts;
}

// Sums the count for one URL over every scene. For example, {(a,u)=1, (b,u)=1, (a,v)=1} gives 2
// for u and 1 for v.
int timesTold(const UrlOpenCounts& counts, const std::string& url)
{
    int total = 0;
    for (const auto& [key, count] : counts) {
        if (key.second == url)
            total += count;
    }
    return total;
}

// Looks for an exact, case-sensitive match in the urls array of every forwarder.urlsOpened record.
// A URL the forwarder was never handed gives false.
bool forwarderOpened(const std::vector<Json>& records, const std::string& url)
{
    for (const auto& record : records) {
        if (record["trace"] != "forwarder.urlsOpened")
            continue;
        for (const auto& opened : record["urls"]) {
            if (opened == url)
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Where opened URLs end up.

struct Delivery {
    // Compared exactly with the url field of the trace, so a URL whose scheme differs only in case
    // is a different URL.
    std::string url;
    // The scenes whose web applications are told of the URL, each exactly once.
    std::vector<std::string> webApps;
};

// One parameter of the scenario suite. Its name becomes the test name's suffix, so it must hold
// only letters, digits and underscores.
struct Scenario {
    std::string name;
    // A file of the scenarios folder, or else the inline script.
    std::string file;
    // Used only when file is empty. SetUp writes it to a scratch file so both tests can name a
    // path.
    std::string script;
    // Every URL that reaches a web application, with the ones it reaches.
    std::vector<Delivery> delivered;
    // URLs that never reach a web application nor the forwarder's opened URLs.
    std::vector<std::string> withheld;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const Scenario& scenario)
{
    return out << scenario.name;
}

// The redirect prefix shared by the scripts and the expectations. Each use appends a query with a
// code and a state.
const std::string redirect = "com.example.app:/oauth2redirect";

std::vector<Scenario> scenarios()
{
    return {
        {"ColdStartWithLaunchURLs", "",
            script({
                R"({"event":"signIn","state":"S1"})",
                R"({"event":"connect","scene":"main","urls":["sample://launch/first",{"url":")" + redirect
                    + R"(?code=c1&state=S1","sourceApplication":"com.apple.SafariViewService"}],)"
                      R"("activities":[{"type":"NSUserActivityTypeBrowsingWeb","webpageURL":"https://app.example.com/launch/universal"},)"
                      R"({"type":"com.example.app.viewOffer","webpageURL":"https://app.example.com/launch/handoff"}]})",
            }),
            // A launch redirect is claimed and still forwarded.
            {{"sample://launch/first", {"main"}}, {redirect + "?code=c1&state=S1", {"main"}},
                {"https://app.example.com/launch/universal", {"main"}}},
            {"https://app.example.com/launch/handoff"}},
        {"LaunchURLsOfASceneConnectedLater", "",
            script({
                R"({"event":"connect","scene":"a","urls":["sample://a/launch"]})",
                R"({"event":"connect","scene":"b","urls":["sample://b/launch"],)"
                R"("activities":[{"type":"NSUserActivityTypeBrowsingWeb","webpageURL":"https://app.example.com/b/universal"}]})",
                R"({"event":"open","scene":"a","urls":["sample://a/opened"]})",
            }),
            {{"sample://a/launch", {"a"}}, {"sample://b/launch", {"a", "b"}},
                {"https://app.example.com/b/universal", {"a", "b"}}, {"sample://a/opened", {"a", "b"}}},
            {}},
        {"SceneConnectedAgain", "",
            script({
                R"({"event":"connect","scene":"main","urls":["sample://main/launch"]})",
                R"({"event":"connect","scene":"side","urls":["sample://side/first-launch"]})",
                R"({"event":"disconnect","scene":"side"})",
                R"({"event":"connect","scene":"side","urls":["sample://side/second-launch"]})",
                R"({"event":"open","scene":"main","urls":["sample://main/opened"]})",
            }),
            // The first launch URL is not replayed to the new web application of "side".
            {{"sample://main/launch", {"main"}}, {"sample://side/first-launch", {"main", "side"}},
                {"sample://side/second-launch", {"main", "side"}}, {"sample://main/opened", {"main", "side"}}},
            {}},
        {"DisconnectedSceneKeepsItsWebAppUntilDestroyed", "",
            script({
                R"({"event":"connect","scene":"main"})",
                R"({"event":"connect","scene":"side"})",
                R"({"event":"disconnect","scene":"side"})",
                R"({"event":"open","scene":"main","urls":["sample://side-disconnected"]})",
                R"({"event":"destroy","scene":"side"})",
                R"({"event":"open","scene":"main","urls":["sample://side-destroyed"]})",
            }),
            {{"sample://side-disconnected", {"main", "side"}}, {"sample://side-destroyed", {"main"}}}, {}},
        {"RedirectClaimedOnlyByThePresentedFlowAndOnce", "",
            script({
                R"({"event":"connect","scene":"main"})",
                R"({"event":"open","scene":"main","urls":[")" + redirect + R"(?code=no-flow&state=R1"]})",
                R"({"event":"signIn","state":"R1"})",
                R"({"event":"open","scene":"main","urls":[")" + redirect + R"(?code=other-flow&state=R2"]})",
                R"({"event":"open","scene":"main","urls":[")" + redirect + R"(?code=claimed&state=R1"]})",
                R"({"event":"open","scene":"main","urls":[")" + redirect + R"(?code=replayed&state=R1"]})",
                R"({"event":"signIn","state":"R3"})",
                R"({"event":"open","scene":"main","urls":["sample://before",)"
                R"("COM.EXAMPLE.APP:/oauth2redirect?code=upper-case-scheme&state=R3","sample://after"]})",
            }),
            {{redirect + "?code=no-flow&state=R1", {"main"}}, {redirect + "?code=other-flow&state=R2", {"main"}},
                {redirect + "?code=replayed&state=R1", {"main"}}, {"sample://before", {"main"}},
                {"sample://after", {"main"}}},
            {redirect + "?code=claimed&state=R1", "COM.EXAMPLE.APP:/oauth2redirect?code=upper-case-scheme&state=R3"}},
        {"LinksOnASceneWithoutWindows", "",
            script({
                R"({"event":"connect","scene":"car","kind":"other"})",
                R"({"event":"open","scene":"car","urls":["sample://car/no-web-app-yet"]})",
                R"({"event":"connect","scene":"main"})",
                R"({"event":"open","scene":"car","urls":["sample://car/opened"]})",
                R"({"event":"continue","scene":"car","activity":)"
                R"({"type":"NSUserActivityTypeBrowsingWeb","webpageURL":"https://app.example.com/car/universal"}})",
            }),
            {{"sample://car/no-web-app-yet", {}}, {"sample://car/opened", {"main"}},
                {"https://app.example.com/car/universal", {"main"}}},
            {}},
        {"TourFile", "tour.jsonl", "",
            {{"sample://welcome?from=launch", {"main"}}, {redirect + "?code=4/P7q7W91&state=af0ifjsldkj", {"main"}},
                {"https://app.example.com/offers/42", {"main"}}, {"sample://orders/1077", {"main", "second"}},
                {"https://app.example.com/offers/43", {"main", "second"}}},
            {redirect + "?code=4/Qm3Lz8&state=n8Jq2xVb"}},
        {"LinksFile", "links.jsonl", "",
            {{"sample://orders/1077?ref=mail", {"main"}}, {"sample://inbox", {"main"}},
                {"sample://settings/notifications", {"main"}}, {"https://app.example.com/offers/42", {"main"}},
                {"sample://route?to=home", {"main"}}, {"sample://route?to=work", {"main"}}},
            {redirect + "?code=4/aQ71x&state=Yk2f9Rw1", redirect + "?code=4/bT92y&state=c0Pz7tLm",
                "https://app.example.com/offers/43"}},
        {"PushFile", "push.jsonl", "", {}, {}},
    };
}

// Runs the apphost once per scenario in SetUp. Both tests read the resulting run and reuse
// scriptFile and scriptText for reruns.
class ScenarioRun : public testing::TestWithParam<Scenario> {
protected:
    // A fatal assertion here skips the test body, so neither test inspects the output of a failed
    // run.
    void SetUp() override
    {
        const Scenario& scenario = GetParam();
        if (scenario.file.empty()) {
            scriptText = scenario.script;
            // The scratch copy of the inline script lives as long as the fixture, so the file
            // rerun in the second test still finds it.
            scriptFile = scratch.write("script.jsonl", scriptText).string();
        } else {
            // A scenario file is read as well as named, so its text can be fed through standard
            // input in the rerun test.
            scriptFile = std::string(SCENARIOS_DIR) + "/" + scenario.file;
            scriptText = slurp(scriptFile);
        }
        run = test::runApphost({"--events", scriptFile});
        // A nonzero exit status or any output on standard error stops the test before its body
        // runs.
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.err, "");
    }

    test::ScratchFolder scratch;
    std::string scriptFile;
    std::string scriptText;
    // The first run; its standard output is the reference trace that every rerun must reproduce.
    test::ApphostRun run;
};

TEST_P(ScenarioRun, EveryURLReachesEachWebAppOnceUnlessClaimed)
{
    const auto records = recordsOf(run);
    const auto counts = urlOpenCounts(records);

    // The sum of every listed webApps size. Comparing it with the total of all counts exposes a
    // URL or scene the scenario does not list.
    std::size_t expectedTellings = 0;
    for (const auto& delivery : GetParam().delivered) {
        SCOPED_TRACE(delivery.url);
        for (const auto& webApp : delivery.webApps) {
            // A pair that was never told counts as 0, so the failure reads 0 against 1 instead of
            // dereferencing end().
            const auto found = counts.find({webApp, delivery.url});
            EXPECT_EQ(found == counts.end() ? 0 : found->second, 1) << "told to the web app of " << webApp;
        }
        EXPECT_EQ(timesTold(counts, delivery.url), static_cast<int>(delivery.webApps.size()))
            << "told to a web app it should not reach";
        expectedTellings += delivery.webApps.size();
    }
    // A withheld URL must be neither told to any web application nor handed on by the forwarder.
    for (const auto& url : GetParam().withheld) {
        SCOPED_TRACE(url);
        EXPECT_EQ(timesTold(counts, url), 0);
        EXPECT_FALSE(forwarderOpened(records, url));
    }

    // Adds up every count, including those under placeholder keys, so a malformed record also
    // breaks the equality.
    std::size_t tellings = 0;
    for (const auto& [key, count] : counts)
        tellings += static_cast<std::size_t>(count);
    EXPECT_EQ(tellings, expectedTellings) << "a web app was told of a URL the scenario does not list";

    // A forwarder record with an empty urls array would mean an event whose URLs were all claimed
    // was still forwarded.
    for (const auto& record : records) {
        if (record["trace"] == "forwarder.urlsOpened") {
            EXPECT_FALSE(record["urls"].empty()) << "an event with every URL claimed was forwarded: " << record;
        }
    }
}

TEST_P(ScenarioRun, GivesTheSameTraceEveryTimeFromAFileOrStandardInput)
{
    // Without this check, an empty reference trace would let three empty reruns pass trivially.
    ASSERT_FALSE(run.out.empty());
    // Three reruns: the same file by path, the script on standard input named "-", and the script
    // on standard input with no arguments at all.
    const struct {
        const char* how;
        std::vector<std::string> args;
        std::string input;
    } again[] = {
        {"the same file again", {"--events", scriptFile}, ""},
        {"standard input named -", {"--events", "-"}, scriptText},
        {"standard input by default", {}, scriptText},
    };
    for (const auto& rerun : again) {
        SCOPED_TRACE(rerun.how);
        // The input becomes standard input. For the file rerun it is empty, because the apphost
        // reads the path instead.
        const auto second = test::runApphost(rerun.args, rerun.input);
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.err, "");
        // The whole of standard output must match byte for byte, so any ordering or timing
        // difference in the trace fails here.
        EXPECT_EQ(second.out, run.out);
    }
}

// The name lambda yields test names such as
// Scripts/ScenarioRun.EveryURLReachesEachWebAppOnceUnlessClaimed/ColdStartWithLaunchURLs.
INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioRun, testing::ValuesIn(scenarios()),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The order of a cold start.

TEST(ColdStart, LaunchesConfiguresShowsThenReplaysLaunchURLs)
{
    // No arguments are passed, so the script reaches the apphost through standard input.
    const auto run = test::runApphost({},
        script({
            R"({"event":"signIn","state":"S1"})",
            R"({"event":"connect","scene":"main","urls":["sample://launch/first"]})",
        }));
    ASSERT_EQ(run.status, 0) << run.err;
    // The trace names, in the order the apphost printed them.
    const auto names = run.traceNames();

    // Each step after the one before it; the first record of each name counts.
    const char* const steps[] = {"appServices.configured", "app.launched", "scene.configured", "window.keyAndVisible",
        "signIn.checked", "forwarder.sceneConnected", "webHost.appeared", "webApp.urlOpen"};
    // Starting below zero lets the first step sit at index 0.
    std::ptrdiff_t previous = -1;
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        // Only the first occurrence of a name counts. For example, with names [a, b, a, c], a is
        // at 0, b at 1 and c at 3, so a, b, c passes.
        const auto found = std::find(names.begin(), names.end(), step);
        // Stops at a missing step, because comparing positions after it would mean nothing.
        ASSERT_NE(found, names.end());
        const auto index = found - names.begin();
        EXPECT_GT(index, previous);
        previous = index;
    }
}

// ---------------------------------------------------------------------------
// The order of a push registration: the token to the push-messaging client,
// then the announcement, then each web application, then the cloud-messaging
// plugin's copy of the token.

std::vector<std::string> pushSteps(const test::ApphostRun& run)
{
    // Keeps records whose trace starts with push., notification. or webApp.push, in output order.
    // Each is rendered as the name plus " key=value" for those of name, scene, token and error
    // that are strings, in that fixed key order. For example,
    // {"trace":"webApp.pushRegistration","scene":"main","token":"ab"} becomes
    // "webApp.pushRegistration scene=main token=ab", while an error that is an object is left out.
    std::vector<std::string> steps;
    for (const auto& record : recordsOf(run)) {
        const std::string name = record["trace"];
        if (!name.starts_with("push.") && !name.starts_with("notification.") && !name.starts_with("webApp.push"))
            continue;
        std::string step = name;
        for (const char* key : {"name", "scene", "token", "error"}) {
            if (record.contains(key) && record[key].is_string())
                step += std::string(" ") + key + "=" + record[key].get<std::string>();
        }
        steps.push_back(step);
    }
    return steps;
}

// The expected step for the announcement posted after a token arrives.
const std::string announcedToken = "notification.posted name=WebHostDidRegisterForRemoteNotifications";
// The expected step for the announcement posted after registration fails.
const std::string announcedFailure = "notification.posted name=WebHostDidFailToRegisterForRemoteNotifications";
// A failed registration whose description is the text the web applications are expected to show
// after error=.
const std::string failure
    = R"({"event":"registrationFailed","error":{"domain":"NSCocoaErrorDomain","code":3010,"description":"no push here"}})";

// Like Scenario, either a file of the scenarios folder or an inline script, plus the exact
// expected sequence from pushSteps.
struct PushCase {
    const char* name;
    std::string file;
    std::string script;
    std::vector<std::string> steps;
};

TEST(PushRegistration, ReachesTheClientThenTheObserversInOrder)
{
    // The tokens exactly as the trace of push.jsonl shows them.
    const std::string token1 = "0b5e8d2a41c7f3960e1d2c3b4a5968778695a4b3c2d1e0f1f0e1d2c3b4a59687";
    const std::string token2 = "7f3c9a12d4e8b06f5a1c2e3d4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978";
    const std::string token3 = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";
    // The error description that push.jsonl's failure reaches the web applications with.
    const std::string simulatorFailure = "remote notifications are not supported in the simulator";
    // Each success is expected to show the token, the announcement, each web application in
    // connection order, then the token a second time. Before any scene the second token step is
    // absent. An empty token still goes through every step with an empty value. In push.jsonl,
    // token3 is registered twice and shows the full sequence both times.
    const PushCase cases[] = {
        // No web host yet, so no plugin listens.
        {"before any scene", "", script({R"({"event":"registered","token":"0a0b"})"}),
            {"push.apnsToken token=0a0b", announcedToken}},
        {"failure before any scene", "", script({failure}), {announcedFailure}},
        {"one web app", "",
            script({R"({"event":"connect","scene":"main"})", R"({"event":"registered","token":"c0ffee"})"}),
            {"push.apnsToken token=c0ffee", announcedToken, "webApp.pushRegistration scene=main token=c0ffee",
                "push.apnsToken token=c0ffee"}},
        {"two web apps", "",
            script({R"({"event":"connect","scene":"main"})", R"({"event":"connect","scene":"second"})",
                R"({"event":"registered","token":"c0ffee"})"}),
            {"push.apnsToken token=c0ffee", announcedToken, "webApp.pushRegistration scene=main token=c0ffee",
                "webApp.pushRegistration scene=second token=c0ffee", "push.apnsToken token=c0ffee"}},
        {"zero-length token", "",
            script({R"({"event":"connect","scene":"main"})", R"({"event":"registered","token":""})"}),
            {"push.apnsToken token=", announcedToken,
                "webApp.pushRegistration scene=main token=", "push.apnsToken token="}},
        {"failure after success", "",
            script({R"({"event":"connect","scene":"main"})", R"({"event":"registered","token":"ab"})", failure}),
            {"push.apnsToken token=ab", announcedToken, "webApp.pushRegistration scene=main token=ab",
                "push.apnsToken token=ab", announcedFailure,
                "webApp.pushRegistrationError scene=main error=no push here"}},
        {"the push scenario", "push.jsonl", "",
            {
                "push.apnsToken token=" + token1,
                announcedToken,
                "push.apnsToken token=" + token2,
                announcedToken,
                "webApp.pushRegistration scene=main token=" + token2,
                "webApp.pushRegistration scene=second token=" + token2,
                "push.apnsToken token=" + token2,
                "push.apnsToken token=",
                announcedToken,
                "webApp.pushRegistration scene=main token=",
                "webApp.pushRegistration scene=second token=",
                "push.apnsToken token=",
                "push.apnsToken token=" + token3,
                announcedToken,
                "webApp.pushRegistration scene=main token=" + token3,
                "webApp.pushRegistration scene=second token=" + token3,
                "push.apnsToken token=" + token3,
                "push.apnsToken token=" + token3,
                announcedToken,
                "webApp.pushRegistration scene=main token=" + token3,
                "webApp.pushRegistration scene=second token=" + token3,
                "push.apnsToken token=" + token3,
                announcedFailure,
                "webApp.pushRegistrationError scene=main error=" + simulatorFailure,
                "webApp.pushRegistrationError scene=second error=" + simulatorFailure,
            }},
    };
    // Inline scripts go through standard input; files are named with --events.
    for (const auto& push : cases) {
        SCOPED_TRACE(push.name);
        const auto run = push.file.empty()
            ? test::runApphost({}, push.script)
            : test::runApphost({"--events", std::string(SCENARIOS_DIR) + "/" + push.file});
        EXPECT_EQ(run.status, 0) << run.err;
        // The sequence is compared whole, so an extra, missing or reordered step fails.
        EXPECT_EQ(pushSteps(run), push.steps);
    }
}

} // namespace
