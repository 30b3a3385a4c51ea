#include "Trace.h"

#include <algorithm>
#include <array>

namespace sim {

namespace {

using Record = Trace::Record;

// Every record goes out as dump(-1, ' ', false, replace) writes it. Writing
// it bit by bit, with plain text copied as it is, gives the same bytes
// without first copying the fields into one record and without the
// serializer's character-by-character UTF-8 check, which is most of the cost
// of a trace written for a long script.
void dumpExactly(std::string& out, const Record& value)
{
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Printable ASCII other than the quote and the backslash needs no escape.
// Every byte of the trace passes here, hence a table rather than comparisons.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain {};
    for (int c = 0x20; c < 0x7f; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

bool needsNoEscape(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return plainBytes[static_cast<unsigned char>(c)]; });
}

void appendString(std::string& out, std::string_view text)
{
    if (!needsNoEscape(text)) {
        dumpExactly(out, Record(std::string(text)));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

void appendValue(std::string& out, const Record& value)
{
    switch (value.type()) {
    case Record::value_t::string:
        appendString(out, value.get_ref<const std::string&>());
        return;
    case Record::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.get_ref<const Record::object_t&>()) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, key);
            out += ':';
            appendValue(out, item);
        }
        out += '}';
        return;
    }
    case Record::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : value.get_ref<const Record::array_t&>()) {
            if (!first)
                out += ',';
            first = false;
            appendValue(out, item);
        }
        out += ']';
        return;
    }
    default:
        dumpExactly(out, value);
        return;
    }
}

void beginLine(std::string& line, std::string_view name)
{
    line.clear();
    line += "{\"trace\":";
    appendString(line, name);
}

void appendField(std::string& line, std::string_view key, const Record& value)
{
    line += ',';
    appendString(line, key);
    line += ':';
    appendValue(line, value);
}

// The record named so, with these fields, could be written straight from
// them: no field would replace the name or lose to an earlier one.
bool writableAsGiven(std::initializer_list<Trace::Field> fields)
{
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        if (field->key == "trace")
            return false;
        for (auto earlier = fields.begin(); earlier != field; ++earlier) {
            if (earlier->key == field->key)
                return false;
        }
    }
    return true;
}

} // namespace

void Trace::emit(std::string_view name, const Record& fields)
{
    if (!active())
        return;
    // Fields that would replace the name, or that are no object, take the
    // long way, which is what it always was.
    const bool plainFields = fields.is_object() && !fields.contains("trace");
    if (keep_ || !plainFields) {
        Record record;
        record["trace"] = name;
        for (const auto& [key, value] : fields.items())
            record[key] = value;
        if (out_) {
            line_.clear();
            appendValue(line_, record);
            line_ += '\n';
            out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
        }
        if (keep_)
            records_.push_back(std::move(record));
        return;
    }
    beginLine(line_, name);
    for (const auto& [key, value] : fields.get_ref<const Record::object_t&>())
        appendField(line_, key, value);
    line_ += "}\n";
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void Trace::emit(std::string_view name, std::initializer_list<Field> fields)
{
    if (!active())
        return;
    if (keep_ || !writableAsGiven(fields)) {
        Record record = Record::object();
        for (const auto& field : fields) {
            if (!record.contains(field.key))
                record[std::string(field.key)] = field.value;
        }
        emit(name, record);
        return;
    }
    beginLine(line_, name);
    for (const auto& field : fields)
        appendField(line_, field.key, field.value);
    line_ += "}\n";
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

} // namespace sim
