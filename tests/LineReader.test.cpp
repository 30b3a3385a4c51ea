// LineReader: the event script's lines, numbered as an editor numbers them,
// with over-long lines reported and skipped without disturbing the next one.

#include "OS/LineReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Read flattens each line the reader hands out into a plain value, so the expected lines of a case
// can be written as a brace list and compared whole with EXPECT_EQ.
struct Read {
    std::size_t number;
    std::string text;
    // Set for a line longer than the limit; every such case expects the text to be empty, not cut
    // short.
    bool tooLong;

    // Defaulted member-wise equality, which EXPECT_EQ on vectors of Read needs.
    bool operator==(const Read&) const = default;
};

// Prints a Read as number:text, with the text quoted and escaped by PrintToString so a stray \r or
// NUL is visible in a failure, and a tag when the line was too long.
void PrintTo(const Read& read, std::ostream* out)
{
    *out << read.number << ":" << testing::PrintToString(read.text) << (read.tooLong ? " (too long)" : "");
}

// Drains the reader until next() gives an empty optional. The limit defaults to the reader's own
// maxLineLength, which the default-limit test relies on.
std::vector<Read> readAll(const std::string& input, std::size_t limit = sim::LineReader::maxLineLength)
{
    std::istringstream in(input);
    sim::LineReader reader(in, limit);
    std::vector<Read> lines;
    while (const auto line = reader.next())
        lines.push_back({line->number, line->text, line->tooLong});
    // The end stays the end.
    EXPECT_FALSE(reader.next().has_value());
    return lines;
}

struct Case {
    const char* name;
    std::string input;
    std::size_t limit;
    std::vector<Read> expected;
};

// Only the case name is printed, so a failure names the case instead of dumping an input that may
// be a thousand bytes long.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The fixture adds nothing; its cases come from the two lists instantiated below.
class LineReaderCases : public testing::TestWithParam<Case> { };

TEST_P(LineReaderCases, ReadsEveryLine)
{
    EXPECT_EQ(readAll(GetParam().input, GetParam().limit), GetParam().expected);
}

// A limit of 8 is above every line here, so these cases test only endings and numbering. For
// example, "a\r\r\n" loses just the \r right before \n and yields "a\r".
INSTANTIATE_TEST_SUITE_P(Splitting, LineReaderCases,
    testing::Values(Case {"Nothing", "", 8, {}},
        Case {"NumbersFromOneCountingBlankLines", "a\nb\n\nc\n", 8,
            {{1, "a", false}, {2, "b", false}, {3, "", false}, {4, "c", false}}},
        Case {"FinalNewlineMakesNoExtraLine", "a\n", 8, {{1, "a", false}}},
        Case {"LoneNewlineIsOneBlankLine", "\n", 8, {{1, "", false}}},
        Case {"LastLineWithoutNewline", "a\nb", 8, {{1, "a", false}, {2, "b", false}}},
        Case {"CRLF", "a\r\nb\r\n\r\n", 8, {{1, "a", false}, {2, "b", false}, {3, "", false}}},
        Case {"CRLFMixedWithLF", "a\r\nb\nc\r\n", 8, {{1, "a", false}, {2, "b", false}, {3, "c", false}}},
        Case {"OnlyOneCarriageReturnIsTheEnding", "a\r\r\n", 8, {{1, "a\r", false}}},
        Case {"CarriageReturnInsideALineStays", "a\rb\n", 8, {{1, "a\rb", false}}},
        Case {"NulBytesAreText", std::string("a\0b\n", 4), 8, {{1, std::string("a\0b", 3), false}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Limit, LineReaderCases,
    testing::Values(Case {"ExactlyTheLimit", "abcd\nef\n", 4, {{1, "abcd", false}, {2, "ef", false}}},
        Case {"OneOverTheLimit", "abcde\nef\n", 4, {{1, "", true}, {2, "ef", false}}},
        Case {"NextLineIntactAfterSkipping", std::string(1000, 'x') + "\nok\n", 4, {{1, "", true}, {2, "ok", false}}},
        Case {"OverLongLastLineWithoutNewline", "ok\nabcdefgh", 4, {{1, "ok", false}, {2, "", true}}},
        Case {"OverLongLinesInARow", "abcde\nfghij\nk\n", 4, {{1, "", true}, {2, "", true}, {3, "k", false}}},
        // The line ending is not part of the line: CRLF must not push a full line over.
        Case {"ExactlyTheLimitWithCRLF", "abcd\r\nef\r\n", 4, {{1, "abcd", false}, {2, "ef", false}}},
        Case {"OneOverTheLimitWithCRLF", "abcde\r\nef\r\n", 4, {{1, "", true}, {2, "ef", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The check goes by the constant, not by a literal size: a line of exactly maxLineLength passes,
// the same line plus "y" is too long, and "z" still comes out numbered 3.
TEST(LineReaderDefaultLimit, AllowsSixtyFourKibibytesAndNoMore)
{
    const std::string full(sim::LineReader::maxLineLength, 'x');
    const auto lines = readAll(full + "\n" + full + "y\nz\n");
    // ASSERT stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (Read {1, full, false}));
    EXPECT_EQ(lines[1], (Read {2, "", true}));
    EXPECT_EQ(lines[2], (Read {3, "z", false}));
}

} // namespace
