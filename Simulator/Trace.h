#pragma once
// What the platform components and the web application see, one record per
// observable effect, in the order it happened. Records go out as JSON Lines
// and can be kept for tests to look at. Nothing in a record depends on the
// clock or on addresses, so the same script always gives the same trace.

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Trace {
public:
    using Record = nlohmann::ordered_json;

    explicit Trace(std::ostream* out = nullptr)
        : out_(out)
    {
    }

    // False when nobody would see a record: callers on hot paths skip building it.
    bool active() const { return out_ != nullptr || keep_; }

    void emit(std::string_view name, const Record& fields = Record::object());

    // The form call sites write, emit("name", {{"key", value}, ...}), chosen
    // over the one above for a braced list: a braced list made into a Record
    // first makes a two-element list of each pair and then copies it, which
    // cost more than the rest of writing the record. A key given twice keeps
    // its first value, as it would in that Record.
    struct Field {
        std::string_view key;
        Record value;
    };
    void emit(std::string_view name, std::initializer_list<Field> fields);

    // Writes out what the output stream holds back; false once any write of
    // the trace has failed, whose records are then lost.
    bool flush() { return !out_ || static_cast<bool>(out_->flush()); }
    // Whether a record could not be written.
    bool failed() const { return out_ && !*out_; }
    const std::ostream* output() const { return out_; }

    void keepRecords(bool keep) { keep_ = keep; }
    const std::vector<Record>& records() const { return records_; }
    void clear() { records_.clear(); }

private:
    std::ostream* out_;
    bool keep_ = false;
    std::vector<Record> records_;
    // The line being written, kept so its storage is reused.
    std::string line_;
};

} // namespace sim
