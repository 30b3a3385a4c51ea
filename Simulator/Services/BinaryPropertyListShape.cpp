#include "BinaryPropertyListShape.h"

#include "Bridge/BundleFile.h"

#include <cstdint>
#include <vector>

namespace sim {

namespace {

const std::string notAPropertyList = "not a property list (XML or binary)";

// The high half of an object's marker byte; the low half is its size or value.
enum Kind : unsigned {
    simple = 0x00, // false (0x08), true (0x09)
    integer = 0x10,
    real = 0x20,
    date = 0x30,
    data = 0x40,
    ascii = 0x50,
    utf16 = 0x60,
    uid = 0x80,
    array = 0xa0,
    set = 0xc0,
    dictionary = 0xd0,
};

class BinaryScan {
public:
    explicit BinaryScan(std::string_view bytes)
        : bytes_(bytes)
    {
    }

    std::optional<std::string> run();

private:
    // A dictionary, array or set whose references are being followed.
    struct Frame {
        std::uint64_t index;
        bool dictionary;
        std::uint64_t references;
        std::uint64_t count;
        // Arrays: the next item. Dictionaries: twice the next entry, plus one for its value.
        std::uint64_t step = 0;
    };

    std::uint8_t byte(std::uint64_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }
    // A big-endian number of n bytes; past 8 bytes only the last 8 count, as in the library.
    std::uint64_t number(std::uint64_t at, std::uint64_t n) const
    {
        if (n > 8) {
            at += n - 8;
            n = 8;
        }
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < n; ++i)
            value = value << 8 | byte(at + i);
        return value;
    }
    // The object a reference at this place names, or nothing when it is out of range.
    std::optional<std::uint64_t> reference(std::uint64_t at) const
    {
        if (at + referenceSize_ > offsetTable_)
            return std::nullopt;
        const std::uint64_t index = number(at, referenceSize_);
        if (index >= objectCount_)
            return std::nullopt;
        return index;
    }
    // Checks one object as the library would read it, starting to follow its
    // references if it has any. Answers the fault, if any.
    std::optional<std::string> visit(std::uint64_t index, bool isKey);

    std::string_view bytes_;
    std::uint64_t offsetSize_ = 0;
    std::uint64_t referenceSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t offsetTable_ = 0;
    std::vector<Frame> stack_;
    std::size_t elements_ = 0;
    std::uint64_t unpacked_ = 0;
};

std::optional<std::string> BinaryScan::visit(std::uint64_t index, bool isKey)
{
    if (++elements_ > SettingsFileBounds::elements)
        return SettingsFileBounds::tooManyElements();
    const std::uint64_t offset = number(offsetTable_ + index * offsetSize_, offsetSize_);
    if (offset >= offsetTable_)
        return notAPropertyList;
    for (const Frame& above : stack_) {
        if (above.index == index)
            return "object " + std::to_string(index) + " of the binary list holds itself";
    }

    const unsigned kind = byte(offset) & 0xf0;
    std::uint64_t size = byte(offset) & 0x0f;
    std::uint64_t at = offset + 1;
    const bool sized
        = kind == data || kind == ascii || kind == utf16 || kind == array || kind == set || kind == dictionary;
    if (sized && size == 0x0f) {
        // The size follows as an integer object of its own.
        if ((byte(at) & 0xf0) != integer)
            return notAPropertyList;
        const std::uint64_t width = std::uint64_t {1} << (byte(at) & 0x0f);
        ++at;
        if (at + width > offsetTable_)
            return notAPropertyList;
        size = number(at, width);
        at += width;
    }
    // The library reads a key of any other kind to its end, then refuses it.
    if (isKey && kind != ascii && kind != utf16)
        return notAPropertyList;
    // Whether size bytes from here stay before the offset table.
    const auto fits = [&](std::uint64_t bytes) { return at + bytes >= at && at + bytes <= offsetTable_; };

    switch (kind) {
    case simple:
        return size == 0x08 || size == 0x09 ? std::nullopt : std::optional(notAPropertyList);
    case integer: {
        const std::uint64_t width = std::uint64_t {1} << size;
        const bool known = width == 1 || width == 2 || width == 4 || width == 8 || width == 16;
        return fits(width) && known ? std::nullopt : std::optional(notAPropertyList);
    }
    case real: {
        const std::uint64_t width = std::uint64_t {1} << size;
        return fits(width) && (width == 4 || width == 8) ? std::nullopt : std::optional(notAPropertyList);
    }
    case date:
        return size == 3 && fits(8) ? std::nullopt : std::optional(notAPropertyList);
    case data:
    case ascii:
    case utf16: {
        const std::uint64_t bytes = kind == utf16 ? size * 2 : size;
        // The library turns an empty UTF-16 string into nothing, and gives up.
        if ((kind == utf16 && (bytes < size || size == 0)) || !fits(bytes))
            return notAPropertyList;
        unpacked_ += bytes;
        if (unpacked_ > SettingsFileBounds::unpackedBytes)
            return SettingsFileBounds::unpacksTooLarge();
        return std::nullopt;
    }
    case uid:
        return fits(size + 1) && number(at, size + 1) <= UINT32_MAX ? std::nullopt : std::optional(notAPropertyList);
    case array:
    case set:
    case dictionary:
        if (!fits(size))
            return notAPropertyList;
        if (stack_.size() + 1 > SettingsFileBounds::depth)
            return SettingsFileBounds::tooDeep();
        stack_.push_back(Frame {index, kind == dictionary, at, size});
        return std::nullopt;
    default:
        return notAPropertyList;
    }
}

std::optional<std::string> BinaryScan::run()
{
    constexpr std::uint64_t headerSize = 8;
    constexpr std::uint64_t trailerSize = 32;
    const std::uint64_t length = bytes_.size();
    if (length < headerSize + trailerSize || bytes_.substr(0, headerSize) != "bplist00")
        return notAPropertyList;
    // The trailer: six unused bytes, the offset and reference sizes, then the
    // number of objects, the top object and where the offset table starts.
    const std::uint64_t trailer = length - trailerSize;
    offsetSize_ = byte(trailer + 6);
    referenceSize_ = byte(trailer + 7);
    objectCount_ = number(trailer + 8, 8);
    const std::uint64_t top = number(trailer + 16, 8);
    offsetTable_ = number(trailer + 24, 8);
    if (objectCount_ == 0 || offsetSize_ == 0 || referenceSize_ == 0 || top >= objectCount_)
        return notAPropertyList;
    if (offsetTable_ < headerSize || offsetTable_ >= trailer)
        return notAPropertyList;
    const std::uint64_t tableSize = objectCount_ * offsetSize_;
    if (tableSize / offsetSize_ != objectCount_ || tableSize > trailer - offsetTable_)
        return notAPropertyList;

    if (auto fault = visit(top, false))
        return fault;
    while (!stack_.empty()) {
        Frame& frame = stack_.back();
        const std::uint64_t steps = frame.dictionary ? 2 * frame.count : frame.count;
        if (frame.step == steps) {
            stack_.pop_back();
            continue;
        }
        const std::uint64_t step = frame.step++;
        std::optional<std::uint64_t> next;
        bool isKey = false;
        if (!frame.dictionary) {
            next = reference(frame.references + step * referenceSize_);
        } else {
            // Both references of an entry are checked before its key is read.
            const std::uint64_t entry = step / 2;
            const auto key = reference(frame.references + entry * referenceSize_);
            const auto value = reference(frame.references + (entry + frame.count) * referenceSize_);
            if (!key || !value)
                return notAPropertyList;
            isKey = step % 2 == 0;
            next = isKey ? key : value;
        }
        if (!next)
            return notAPropertyList;
        // The frame may move as visit pushes another.
        if (auto fault = visit(*next, isKey))
            return fault;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> binaryPropertyListFault(std::string_view bytes)
{
    return BinaryScan(bytes).run();
}

} // namespace sim
