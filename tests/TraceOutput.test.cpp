// A trace line is exactly what nlohmann's compact dump of the record gives,
// {"trace": name, then the fields in order}, whatever the fields hold: the
// trace is written bit by bit, and no bit may come out differently.

#include "Trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Record = sim::Trace::Record;

// The expected line: an object whose "trace" is set first and then overwritten by a field of the
// same name, dumped compactly without escaping non-ASCII, with invalid UTF-8 replaced rather than
// thrown, and one newline appended.
std::string dumpedAsOneRecord(std::string_view name, const Record& fields)
{
    Record record;
    record["trace"] = name;
    for (const auto& [key, value] : fields.items())
        record[key] = value;
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Emits one record into a trace on a string stream and returns exactly the bytes written, with
// keeping records on or off.
std::string written(std::string_view name, const Record& fields, bool keepRecords)
{
    std::ostringstream out;
    sim::Trace trace(&out);
    trace.keepRecords(keepRecords);
    trace.emit(name, fields);
    return out.str();
}

struct Case {
    const char* what;
    Record fields;
};

// Builds a one-field object from a key held in a std::string, so keys with escapes or bytes that
// are not UTF-8 can be tested.
Record withKey(const std::string& key, Record value)
{
    Record fields = Record::object();
    fields[key] = std::move(value);
    return fields;
}

// Every case is written twice, with records kept and not kept, and both lines must equal the
// reference dump.
TEST(TraceOutput, EachLineIsTheCompactDumpOfTheWholeRecord)
{
    const Case cases[] = {
        {"no fields", Record::object()},
        {"plain text", {{"url", "sample://item/1?from=x"}}},
        {"a quote and a backslash", {{"text", "say \"hi\" \\ bye"}}},
        {"control characters", {{"text", std::string("tab\there\nnew\x01line\x1f\r\b\f")}}},
        {"DEL",
            {{"text",
                std::string("a\x7f"
                            "b")}}},
        {"UTF-8 text", {{"text", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"}}},
        {"bytes that are not UTF-8",
            {{"text",
                std::string("bad\xff\xfe"
                            "end\xc3")}}},
        {"an empty string", {{"text", ""}}},
        {"numbers, booleans and null",
            {{"count", 3}, {"negative", -42}, {"big", 18446744073709551615ull}, {"real", 1.5}, {"yes", true},
                {"no", false}, {"none", nullptr}}},
        {"nested objects and lists",
            {{"options", {{"sourceApplication", "com.apple.mobilesafari"}, {"openInPlace", true}}},
                {"urls", Record::array({"a:b", nullptr, Record::array(), Record::object()})}}},
        {"an empty object and an empty list", {{"object", Record::object()}, {"list", Record::array()}}},
        {"a key that needs escaping", withKey("we\"ird\\key\n\xc3\xa9", 1)},
        {"a key that is not UTF-8", withKey(std::string("k\xff"), "v")},
        {"a field named trace", {{"before", 1}, {"trace", "other"}, {"after", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = dumpedAsOneRecord("some.record", c.fields);
        EXPECT_EQ(written("some.record", c.fields, false), expected);
        EXPECT_EQ(written("some.record", c.fields, true), expected);
    }
}

// The name goes through the same escaping as any value: a quote, a control byte, and a byte that
// is not UTF-8.
TEST(TraceOutput, TheRecordNameIsEscapedLikeAnyText)
{
    for (const std::string& name :
        {std::string("plain.name"), std::string("quote\"d"), std::string("ctl\x02"), std::string("bad\xff")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(written(name, Record::object(), false), dumpedAsOneRecord(name, Record::object()));
    }
}

// Call sites list their fields in braces, which picks the typed overload; the
// line must be the one the same braces made into a Record would give.
#define EXPECT_BRACED_FIELDS_WRITTEN_AS_THEIR_RECORD(...)                                                              \
    do {                                                                                                               \
        const Record asRecord = __VA_ARGS__;                                                                           \
        for (const bool keep : {false, true}) {                                                                        \
            std::ostringstream out;                                                                                    \
            sim::Trace trace(&out);                                                                                    \
            trace.keepRecords(keep);                                                                                   \
            trace.emit("braced", __VA_ARGS__);                                                                         \
            EXPECT_EQ(out.str(), dumpedAsOneRecord("braced", asRecord)) << (keep ? "kept" : "not kept");               \
        }                                                                                                              \
    } while (false)

TEST(TraceOutput, BracedFieldsAreWrittenAsTheRecordTheyWouldMake)
{
    // Each call writes the braced fields with records kept and not kept, and compares both lines
    // with the dump of the Record made from the same braces.
    EXPECT_BRACED_FIELDS_WRITTEN_AS_THEIR_RECORD({{"scene", "main"}, {"url", "sample://a?b=c"}});
    EXPECT_BRACED_FIELDS_WRITTEN_AS_THEIR_RECORD({{"text", "quote \" and \xff byte"}, {"none", nullptr}});
    EXPECT_BRACED_FIELDS_WRITTEN_AS_THEIR_RECORD(
        {{"options", {{"sourceApplication", "com.apple.mobilesafari"}, {"openInPlace", true}}}, {"count", 3u}});
    EXPECT_BRACED_FIELDS_WRITTEN_AS_THEIR_RECORD({{"list", Record::array({1, "two", nullptr})}, {"real", -0.25}});
    // A key given twice keeps its first value, and a field named trace replaces the name.
    EXPECT_BRACED_FIELDS_WRITTEN_AS_THEIR_RECORD({{"key", 1}, {"other", 2}, {"key", 3}});
    EXPECT_BRACED_FIELDS_WRITTEN_AS_THEIR_RECORD({{"before", 1}, {"trace", "renamed"}});
}

// Each record ends with exactly one newline, a newline inside a value is written escaped so
// records stay one per line, and emit without fields writes only the name.
TEST(TraceOutput, RecordsFollowOneAnotherOneLineEach)
{
    std::ostringstream out;
    sim::Trace trace(&out);
    trace.emit("first", {{"n", 1}});
    trace.emit("second", {{"text", "line\nbreak"}});
    trace.emit("third");
    EXPECT_EQ(out.str(),
        "{\"trace\":\"first\",\"n\":1}\n{\"trace\":\"second\",\"text\":\"line\\nbreak\"}\n{\"trace\":\"third\"}\n");
}

// A trace built without a stream still keeps records when asked; the kept record holds the field
// named trace in place of the emitted name.
TEST(TraceOutput, KeptRecordsAreTheWholeRecordWhetherOrNotWritten)
{
    std::ostringstream out;
    sim::Trace written(&out);
    sim::Trace kept;
    for (auto* trace : {&written, &kept}) {
        trace->keepRecords(true);
        trace->emit("record", {{"a", 1}, {"trace", "replaced"}});
        ASSERT_EQ(trace->records().size(), 1u);
        EXPECT_EQ(trace->records()[0], Record({{"trace", "replaced"}, {"a", 1}}));
    }
}

// A trace with no stream and no call to keepRecords is inactive, so emit neither writes nor keeps
// anything.
TEST(TraceOutput, NothingIsWrittenOrKeptWhileInactive)
{
    sim::Trace trace;
    EXPECT_FALSE(trace.active());
    trace.emit("record", {{"a", 1}});
    EXPECT_TRUE(trace.records().empty());
}

} // namespace
