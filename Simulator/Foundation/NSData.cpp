/*
 * Builds data objects that hold a copy of the given bytes; a null pointer or zero length gives
 * empty data.
 */
#include "platform/NSData.h"

std::shared_ptr<NSData> NSData::dataWithBytes_length(const std::uint8_t* bytes, std::size_t length)
{
    auto data = std::make_shared<NSData>();
    if (bytes && length)
        data->bytes_.assign(bytes, bytes + length);
    return data;
}
