#include "Trace.h"

namespace sim {

void Trace::emit(std::string_view name, const Record& fields)
{
    if (!active())
        return;
    Record record;
    record["trace"] = name;
    for (const auto& [key, value] : fields.items())
        record[key] = value;
    if (out_)
        *out_ << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (keep_)
        records_.push_back(std::move(record));
}

} // namespace sim
