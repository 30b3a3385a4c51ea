/*
 * Builds an error object from a domain, a numeric code and a description, which describeObject
 * writes into traces.
 */
#include "platform/NSError.h"

std::shared_ptr<NSError> NSError::errorWithDomain_code_description(
    std::string domain, std::int64_t code, std::string description)
{
    auto error = std::make_shared<NSError>();
    error->domain_ = std::move(domain);
    error->code_ = code;
    error->description_ = std::move(description);
    return error;
}
