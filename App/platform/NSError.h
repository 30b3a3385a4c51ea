/*
 * An error carries a domain, a numeric code and a description, made only by the factory below and
 * read through const accessors.
 */
#pragma once

#include "NSObject.h"

#include <cstdint>
#include <memory>
#include <string>

class NSError : public NSObject {
public:
    static std::shared_ptr<NSError> errorWithDomain_code_description(
        std::string domain, std::int64_t code, std::string description);

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }

private:
    std::string domain_;
    /* Zero until set by the factory. */
    std::int64_t code_ = 0;
    std::string description_;
};
