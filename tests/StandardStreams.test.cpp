// apphost on real descriptors that fail or wait: a script that cannot be
// opened or fails while it is read, a trace that cannot be written, and a
// driver that writes one event at a time and waits for its records. None of
// these may abort the run, lose the trace written so far, or end in status 0
// after losing anything; and a driver never waits for records that apphost
// keeps to itself.

#include "ApphostProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string tour = std::string(SCENARIOS_DIR) + "/tour.jsonl";
const std::string connectMain = "{\"event\":\"connect\",\"scene\":\"main\"}\n";
const std::string openOffer = "{\"event\":\"open\",\"scene\":\"main\",\"urls\":[\"sample://offers/42\"]}\n";

// The last record of an event that connects a scene, and of one that opens a URL on it.
const std::string sceneShown = "\"trace\":\"webHost.appeared\"";
const std::string urlTold = "\"trace\":\"webApp.urlOpen\"";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A file the child writes its trace to, read back afterwards.
class TraceFile {
public:
    explicit TraceFile(const test::ScratchFolder& scratch)
        : path_(scratch.path() / "trace.jsonl")
        , fd_(::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600))
    {
    }
    ~TraceFile() { ::close(fd_); }
    int fd() const { return fd_; }
    std::string text() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
    int fd_;
};

// ---------------------------------------------------------------------------
// The script.

TEST(ScriptThatCannotBeOpened, IsRefusedBeforeAnythingLaunches)
{
    test::ScratchFolder scratch;
    const int folder = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int writeOnly = ::open((scratch.path() / "script.jsonl").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const struct {
        const char* what;
        std::vector<std::string> args;
        int input;
        std::string message;
    } cases[] = {
        {"standard input closed", {}, test::ChildStreams::closed,
            "apphost: cannot read the event script from standard input: Bad file descriptor\n"},
        {"standard input a folder", {}, folder,
            "apphost: cannot read the event script from standard input: it is a folder\n"},
        {"standard input open only for writing", {}, writeOnly,
            "apphost: cannot read the event script from standard input: Bad file descriptor\n"},
        {"a script named with --events that is a folder", {"--events", scratch.path().string()},
            test::ChildStreams::closed,
            "apphost: cannot read the event script " + scratch.path().string() + ": it is a folder\n"},
    };
    for (const auto& unopenable : cases) {
        SCOPED_TRACE(unopenable.what);
        TraceFile trace(scratch);
        test::ApphostProcess apphost(unopenable.args, {unopenable.input, trace.fd()});
        const auto ending = apphost.wait();
        ASSERT_TRUE(ending.onItsOwn);
        EXPECT_EQ(ending.status, 2);
        EXPECT_EQ(ending.err, unopenable.message);
        EXPECT_EQ(trace.text(), "") << "the application launched";
    }
    ::close(folder);
    ::close(writeOnly);
}

TEST(ScriptThatFailsWhileRead, EndsTheRunAsItsEndWouldAndSaysWhere)
{
    // Reading apphost's own memory from address 0 fails at once, after the launch.
    test::ScratchFolder scratch;
    TraceFile trace(scratch);
    test::ApphostProcess apphost({"--events", "/proc/self/mem"}, {test::ChildStreams::closed, trace.fd()});
    const auto ending = apphost.wait();
    ASSERT_TRUE(ending.onItsOwn);
    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(ending.err, "/proc/self/mem:1: cannot read the script: Input/output error\n");
    EXPECT_EQ(trace.text(),
        "{\"trace\":\"appServices.configured\"}\n"
        "{\"trace\":\"app.launched\",\"result\":true}\n"
        "{\"trace\":\"app.terminated\"}\n");
}

TEST(ScriptThatFailsWhileRead, KeepsTheTraceOfTheLinesBeforeTheFailure)
{
    // A connection that the driver resets after its first line: the next read fails.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int script = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(script, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int driver = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(driver, 0);

    test::Pipe trace;
    test::ApphostProcess apphost({}, {script, trace.writeEnd()});
    ::close(script);
    trace.closeWriteEnd();
    ASSERT_TRUE(test::writeAll(driver, connectMain));
    std::string records = test::readUntil(trace.readEnd(), sceneShown);
    ASSERT_TRUE(contains(records, sceneShown)) << records;

    const linger reset {1, 0};
    ::setsockopt(driver, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(driver);
    ::close(listener);
    records += test::readToEnd(trace.readEnd());
    const auto ending = apphost.wait();
    ASSERT_TRUE(ending.onItsOwn);
    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(ending.err, "-:2: cannot read the script: Connection reset by peer\n");
    EXPECT_TRUE(
        records.ends_with("{\"trace\":\"webHost.appeared\",\"scene\":\"main\",\"start\":\"public/index.html\"}\n"
                          "{\"trace\":\"app.terminated\"}\n"))
        << records;
}

// ---------------------------------------------------------------------------
// The trace.

TEST(TraceThatCannotBeWritten, IsReportedOnceAndFailsTheRun)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const struct {
        const char* what;
        int output;
        std::string message;
    } cases[] = {
        {"a full disk", full, "apphost: cannot write the trace: No space left on device\n"},
        {"standard output closed", test::ChildStreams::closed,
            "apphost: cannot write the trace: Bad file descriptor\n"},
    };
    for (const auto& unwritable : cases) {
        SCOPED_TRACE(unwritable.what);
        for (const bool fromFile : {true, false}) {
            SCOPED_TRACE(fromFile ? "the tour from a file" : "a script on a pipe that stays open");
            // From a pipe, the trace goes out before apphost waits for the first line, and
            // fails; apphost ends without waiting, so the open pipe shows that it stopped reading.
            test::Pipe script;
            test::ApphostProcess apphost(
                fromFile ? std::vector<std::string> {"--events", tour} : std::vector<std::string> {},
                {fromFile ? test::ChildStreams::closed : script.readEnd(), unwritable.output});
            const auto ending = apphost.wait();
            ASSERT_TRUE(ending.onItsOwn) << "apphost went on waiting for the script";
            EXPECT_EQ(ending.status, 3);
            EXPECT_EQ(ending.err, unwritable.message);
        }
    }
    ::close(full);
}

TEST(TraceThatCannotBeWritten, AReaderThatHasGoneStopsTheRun)
{
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
        test::Pipe script;
        test::Pipe trace;
        trace.closeReadEnd();
        test::ApphostProcess apphost({}, {script.readEnd(), trace.writeEnd(), ignored});
        ASSERT_TRUE(test::writeAll(script.writeEnd(), connectMain));
        // The script stays open: only a run that stops reading ends now.
        const auto ending = apphost.wait();
        ASSERT_TRUE(ending.onItsOwn) << "apphost went on reading a script whose trace nobody reads";
        if (ignored) {
            EXPECT_EQ(ending.status, 3);
            EXPECT_EQ(ending.err, "apphost: cannot write the trace: Broken pipe\n");
        } else {
            EXPECT_EQ(ending.signal, SIGPIPE);
            EXPECT_EQ(ending.err, "");
        }
    }
}

// ---------------------------------------------------------------------------
// A driver that waits for each event's records.

TEST(Driver, GetsEveryRecordOfAnEventBeforeItSendsTheNext)
{
    test::ScratchFolder scratch;
    const auto fifo = scratch.path() / "events";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool throughFifo : {false, true}) {
        SCOPED_TRACE(throughFifo ? "a FIFO named with --events" : "a pipe on standard input");
        test::Pipe script;
        test::Pipe trace;
        test::ApphostProcess apphost(
            throughFifo ? std::vector<std::string> {"--events", fifo.string()} : std::vector<std::string> {},
            {throughFifo ? test::ChildStreams::closed : script.readEnd(), trace.writeEnd()});
        trace.closeWriteEnd();
        script.closeReadEnd();
        int events = script.writeEnd();
        if (throughFifo) {
            // Opening the FIFO waits for apphost to open it too.
            events = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(events, 0);
            script.closeWriteEnd();
        }

        ASSERT_TRUE(test::writeAll(events, connectMain));
        std::string records = test::readUntil(trace.readEnd(), sceneShown);
        EXPECT_TRUE(contains(records, sceneShown)) << "the records of the connection stayed in apphost: " << records;
        ASSERT_TRUE(test::writeAll(events, openOffer));
        records += test::readUntil(trace.readEnd(), urlTold);
        EXPECT_TRUE(contains(records, urlTold)) << "the records of the opened URL stayed in apphost: " << records;

        if (throughFifo)
            ::close(events);
        else
            script.closeWriteEnd();
        records += test::readToEnd(trace.readEnd());
        const auto ending = apphost.wait();
        ASSERT_TRUE(ending.onItsOwn);
        EXPECT_EQ(ending.status, 0) << ending.err;
        EXPECT_TRUE(records.ends_with("{\"trace\":\"app.terminated\"}\n")) << records;
    }
}

} // namespace
