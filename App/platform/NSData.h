/*
 * Owns its bytes in a vector. bytes() must not be dereferenced when length() is 0, since the
 * vector then holds no element.
 */
#pragma once
// An immutable byte buffer.

#include "NSObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class NSData : public NSObject {
public:
    static std::shared_ptr<NSData> dataWithBytes_length(const std::uint8_t* bytes, std::size_t length);

    const std::uint8_t* bytes() const { return bytes_.data(); }
    std::size_t length() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};
