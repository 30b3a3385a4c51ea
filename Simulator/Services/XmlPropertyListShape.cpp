/*
 * Checks an XML property list against SettingsFileBounds before the library reads it, giving a
 * message for the first bound passed or for text the library would refuse, and nothing otherwise.
 * XmlScan walks the text once with one cursor: run takes each "<" at the outer level and hands it
 * to markup for declarations and comments or to element for tags. element calls textOf to pass
 * over a scalar's text and closing tag. path_ and parents_ stand in for the library's recursion,
 * and fault_ carries a passed bound back to run.
 */
#include "XmlPropertyListShape.h"

#include "Bridge/BundleFile.h"

#include <cstddef>
#include <vector>

namespace sim {

namespace {

// Returned for every refusal that is not a passed bound, whichever rule the text breaks.
const std::string notAPropertyList = "not a property list (XML or binary)";

// Reads as the library does; positions are signed because the library
// compares them with "end - n", which may lie before the start.
class XmlScan {
public:
    explicit XmlScan(std::string_view text)
        : text_(text)
        , end_(static_cast<Pos>(text.size()))
    {
    }

    std::optional<std::string> run();

private:
    using Pos = std::ptrdiff_t;
    // Open elements as path_ holds them; plist goes only into path_, never into parents_.
    enum class Path : char { plist, dict, array };
    // going keeps run reading, done ends it with no fault, malformed ends it with fault_ or
    // notAPropertyList.
    enum class Outcome { going, done, malformed };

    // The byte at p; past the end the library meets the terminating NUL of its buffer.
    char at(Pos p) const { return p >= 0 && p < end_ ? text_[static_cast<std::size_t>(p)] : '\0'; }
    // strncmp(text + p, word, n) == 0 for a word without NUL.
    bool startsWith(Pos p, std::string_view word) const
    {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (at(p + static_cast<Pos>(i)) != word[i])
                return false;
        }
        return true;
    }
    // Only these four bytes count as space; a form feed or vertical tab is text.
    bool isSpace(char c) const { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void skipSpace()
    {
        while (pos_ < end_ && isSpace(at(pos_)))
            ++pos_;
    }
    // Leaves pos_ on c, or on end_ when c never comes.
    void findChar(char c)
    {
        while (pos_ < end_ && at(pos_) != c)
            ++pos_;
    }
    // Stops at the next of chars, skipping double-quoted stretches when asked.
    void findNext(std::string_view chars, bool skipQuotes)
    {
        while (pos_ < end_) {
            if (skipQuotes && at(pos_) == '"') {
                ++pos_;
                findChar('"');
                // An unclosed quote runs to the end, and the search stops there without a match.
                if (pos_ >= end_)
                    return;
            }
            if (chars.find(at(pos_)) != std::string_view::npos)
                return;
            ++pos_;
        }
    }
    void findWord(std::string_view word, bool skipQuotes)
    {
        const Pos length = static_cast<Pos>(word.size());
        // Stops at end_ - length without testing that last place, so each caller tests the word
        // again there: with "-->" as the final three bytes the loop ends on it and the caller's
        // startsWith finds it.
        while (pos_ < end_ - length) {
            if (startsWith(pos_, word))
                break;
            if (skipQuotes && at(pos_) == '"') {
                ++pos_;
                findChar('"');
                if (pos_ >= end_)
                    return;
            }
            ++pos_;
        }
    }

    // The text of an element up to its closing tag, which must name it.
    bool textOf(std::string_view tag, Pos tagLength, bool skipLeadingSpace, bool countReferences);
    Outcome markup();
    Outcome element();

    // Counts one more and gives the bound's message once the count passes the bound: with a bound
    // of 3, the fourth call is the first to fail.
    std::optional<std::string> count(std::size_t& counter, std::size_t bound, std::string (*message)())
    {
        if (++counter > bound)
            return message();
        return std::nullopt;
    }

    std::string_view text_;
    Pos end_;
    Pos pos_ = 0;
    // The bound that stopped the scan; run reports it instead of the general refusal.
    std::optional<std::string> fault_;

    // Every open element, <plist> included, innermost last; a closing tag must name its last
    // entry.
    std::vector<Path> path_;
    // The containers from the top level down to the one that takes the next value.
    std::vector<Path> parents_;
    // Set by the first value; after it, a <plist> with nothing open ends the scan.
    bool haveTop_ = false;
    // Whether anything but a <plist> tag came since the last <plist>: a </plist> with nothing
    // before it is refused.
    bool hasContent_ = false;
    // A dictionary key was read and its value has not come; a dictionary value without one is
    // refused.
    bool keyPending_ = false;
    // Keys and values, counted against SettingsFileBounds::elements.
    std::size_t elements_ = 0;
    // Ampersands in <string> and <key> text, each taken as one character reference.
    std::size_t references_ = 0;
};

// Moves pos_ past an element's text and its closing tag, stepping over comments and CDATA
// sections; false means refusal, with fault_ set only when the reference bound was passed.
bool XmlScan::textOf(std::string_view tag, Pos tagLength, bool skipLeadingSpace, bool countReferences)
{
    if (skipLeadingSpace)
        skipSpace();
    for (;;) {
        const Pos partStart = pos_;
        findChar('<');
        // Only plain text between markup is counted: comments and CDATA sections are stepped over
        // whole, so their ampersands never reach this loop.
        if (countReferences) {
            for (Pos p = partStart; p < pos_; ++p) {
                if (at(p) == '&' && ++references_ > SettingsFileBounds::references) {
                    fault_ = SettingsFileBounds::tooManyReferences();
                    return false;
                }
            }
        }
        if (pos_ >= end_ || at(pos_) != '<')
            return false;
        ++pos_;
        if (pos_ >= end_)
            return false;
        if (at(pos_) == '!') {
            ++pos_;
            // Two bytes must follow "<!" to tell a comment from CDATA.
            if (pos_ >= end_ - 1)
                return false;
            if (at(pos_) == '-' && at(pos_ + 1) == '-') {
                pos_ += 2;
                findWord("-->", false);
                if (pos_ > end_ - 3 || !startsWith(pos_, "-->"))
                    return false;
                pos_ += 3;
            } else if (at(pos_) == '[') {
                ++pos_;
                // Unless nine bytes remain after "<![", there is no room for "CDATA[" and the
                // "]]>" that closes it.
                if (pos_ >= end_ - 8 || !startsWith(pos_, "CDATA["))
                    return false;
                pos_ += 6;
                findWord("]]>", false);
                if (pos_ > end_ - 3 || !startsWith(pos_, "]]>"))
                    return false;
                pos_ += 3;
            } else {
                return false;
            }
        } else if (at(pos_) == '/') {
            break;
        } else {
            // An opening tag inside a scalar's text is refused.
            return false;
        }
    }
    ++pos_;
    // strncmp(text, tag, tagLength): the tag stops at a NUL, and so may the comparison.
    if (pos_ >= end_ - tagLength)
        return false;
    // With tag "integer" and tagLength 7, "</integer>" matches while "</integ>" fails where '>'
    // meets 'e'.
    for (Pos i = 0; i < tagLength; ++i) {
        const char expected = i < static_cast<Pos>(tag.size()) ? tag[static_cast<std::size_t>(i)] : '\0';
        if (at(pos_ + i) != expected)
            return false;
        if (expected == '\0')
            break;
    }
    // Skips all tagLength bytes even when the match ended at a NUL, then allows space before '>'.
    pos_ += tagLength;
    skipSpace();
    if (pos_ >= end_ || at(pos_) != '>')
        return false;
    ++pos_;
    return true;
}

// After "<" of <? ?>, <!-- -->, <!DOCTYPE ...>.
XmlScan::Outcome XmlScan::markup()
{
    // A processing instruction such as <?xml ...?> ends at the first "?>" outside double quotes.
    if (at(pos_) == '?') {
        findWord("?>", true);
        if (pos_ > end_ - 2 || !startsWith(pos_, "?>"))
            return Outcome::malformed;
        pos_ += 2;
        return Outcome::going;
    }
    if (end_ - pos_ > 3 && startsWith(pos_, "!--")) {
        pos_ += 3;
        findWord("-->", false);
        if (pos_ > end_ - 3 || !startsWith(pos_, "-->"))
            return Outcome::malformed;
        pos_ += 3;
        return Outcome::going;
    }
    // A DOCTYPE is passed over word by word, quoted strings skipped, up to '>' or a '[' that opens
    // an internal subset.
    if (end_ - pos_ > 8 && startsWith(pos_, "!DOCTYPE")) {
        bool internalSubset = false;
        pos_ += 8;
        while (pos_ < end_) {
            findNext(" \t\r\n[>", true);
            if (pos_ >= end_)
                return Outcome::malformed;
            if (at(pos_) == '[') {
                internalSubset = true;
                break;
            }
            if (at(pos_) == '>') {
                ++pos_;
                break;
            }
            skipSpace();
        }
        // The subset ends at the first "]>" outside quotes; "]" then space then ">" does not end
        // it.
        if (internalSubset) {
            findWord("]>", true);
            if (pos_ > end_ - 2 || !startsWith(pos_, "]>"))
                return Outcome::malformed;
            pos_ += 2;
        }
        return Outcome::going;
    }
    // Any other "<!", or a comment or DOCTYPE opener too near the end, is refused.
    return Outcome::malformed;
}

// After "<" of a tag.
XmlScan::Outcome XmlScan::element()
{
    // The name runs to the first space, '<' or '>'; attributes after it are passed over, quoted
    // values whole, up to '>'.
    const Pos start = pos_;
    findNext(" \r\n\t<>", false);
    if (pos_ >= end_)
        return Outcome::malformed;
    // The raw length, NULs and a trailing '/' included, is what textOf compares of the closing
    // tag.
    const Pos tagLength = pos_ - start;
    if (at(pos_) != '>')
        findNext("<>", true);
    if (pos_ >= end_ || at(pos_) != '>')
        return Outcome::malformed;
    // The library copies the name with strncpy, which stops at a NUL.
    std::string_view tag = text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(tagLength));
    tag = tag.substr(0, tag.find('\0'));
    // For <string/>, pos_ - start - 1 is 6 against a tagLength of 7, so the '/' belongs to the
    // name and tag becomes "string".
    const bool empty = at(pos_ - 1) == '/';
    if (empty && pos_ - start - 1 < tagLength)
        tag = tag.substr(0, static_cast<std::size_t>(pos_ - start - 1));
    ++pos_;

    if (tag == "plist") {
        hasContent_ = false;
        // A second <plist> at the outer level, after a value, ends the scan with no fault.
        if (path_.empty() && haveTop_)
            return Outcome::done;
        // An empty <plist/> is refused.
        if (empty)
            return Outcome::malformed;
        path_.push_back(Path::plist);
        return Outcome::going;
    }
    if (tag == "/plist") {
        // </plist> must close an open <plist> that held something.
        if (!hasContent_ || path_.empty() || path_.back() != Path::plist)
            return Outcome::malformed;
        path_.pop_back();
        return Outcome::going;
    }
    hasContent_ = true;

    std::optional<Path> container;
    bool closing = false;
    if (tag == "dict") {
        container = Path::dict;
    } else if (tag == "array") {
        container = Path::array;
    } else if (tag == "integer" || tag == "real" || tag == "true" || tag == "false" || tag == "data" || tag == "date") {
        // A scalar may be written empty, like <true/>; otherwise its text, leading space skipped,
        // runs to a matching closing tag, with no references counted.
        if (!empty && !textOf(tag, tagLength, true, false))
            return Outcome::malformed;
    } else if (tag == "string" || tag == "key") {
        // String and key text keeps its leading space and has its ampersands counted.
        if (!empty && !textOf(tag, tagLength, false, true))
            return Outcome::malformed;
        // An empty <key/> is a string value to the library, not a key.
        if (tag == "key" && !empty && !keyPending_ && !parents_.empty() && parents_.back() == Path::dict) {
            // A key counts as an element before its value does.
            if ((fault_ = count(elements_, SettingsFileBounds::elements, SettingsFileBounds::tooManyElements)))
                return Outcome::malformed;
            keyPending_ = true;
            return Outcome::going;
        }
    } else if (tag.starts_with('/')) {
        // Any closing tag but </plist>; whether it matches is checked below.
        closing = true;
    } else {
        // An unknown element name is refused.
        return Outcome::malformed;
    }

    if (closing) {
        const std::string_view name = tag.substr(1);
        // It must name the innermost open element; with <plist> innermost nothing matches, since
        // </plist> was taken above.
        if (path_.empty()
            || name
                != (path_.back() == Path::dict        ? "dict"
                        : path_.back() == Path::array ? "array"
                                                      : "plist"))
            return Outcome::malformed;
        path_.pop_back();
        parents_.pop_back();
        keyPending_ = false;
        // Closing the top-level container ends the scan; nothing after it is read.
        return parents_.empty() ? Outcome::done : Outcome::going;
    }

    // Every value, container or not, counts once against the element bound.
    if ((fault_ = count(elements_, SettingsFileBounds::elements, SettingsFileBounds::tooManyElements)))
        return Outcome::malformed;
    const bool top = !haveTop_;
    // A container is at depth one at the top and one more than its open parents below: with a
    // bound of 2, a third nested <dict> is refused.
    if (container && (top ? 1 : parents_.size() + 1) > SettingsFileBounds::depth) {
        fault_ = SettingsFileBounds::tooDeep();
        return Outcome::malformed;
    }
    if (top) {
        haveTop_ = true;
        // A top-level value that is no container ends the scan; anything after it is not read.
        if (!container)
            return Outcome::done;
        parents_.push_back(*container);
    } else if (parents_.back() == Path::dict && !keyPending_) {
        return Outcome::malformed;
    }
    // An empty container like <array/> is counted but never opened, so no closing tag is awaited
    // for it.
    if (container && !empty) {
        path_.push_back(*container);
        if (!top)
            parents_.push_back(*container);
    }
    // Any value, a key read as a value included, uses up the pending key.
    keyPending_ = false;
    return Outcome::going;
}

std::optional<std::string> XmlScan::run()
{
    while (pos_ < end_) {
        skipSpace();
        if (pos_ >= end_)
            break;
        // Only space may lie between elements at the outer level.
        if (at(pos_) != '<')
            return notAPropertyList;
        ++pos_;
        if (pos_ >= end_)
            return notAPropertyList;
        const char next = at(pos_);
        // "<?" and "<!" start declarations and comments; anything else is a tag.
        const Outcome outcome = next == '?' || next == '!' ? markup() : element();
        if (outcome == Outcome::malformed)
            return fault_ ? *fault_ : notAPropertyList;
        if (outcome == Outcome::done)
            return std::nullopt;
    }
    // Text that ends with an element still open is refused; empty or all-space text passes.
    if (!path_.empty())
        return notAPropertyList;
    return std::nullopt;
}

} // namespace

// Each call scans afresh, and no state outlives it.
std::optional<std::string> xmlPropertyListFault(std::string_view bytes)
{
    return XmlScan(bytes).run();
}

} // namespace sim
