#pragma once
// Fixed little-endian byte layouts, written and read field by field: the module header, the
// chain hand-over with the console state, the open files and the terminal's state in it, and
// the notice's common block. Reading past the end throws std::invalid_argument, so a damaged
// layout is never read as a good one. A layout that stands on its own starts with a
// signature of its kind and version, written with raw() and checked with takeSignature().

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/base/standard_library.hpp"

namespace console {

class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) { unsignedValue(value, 2); }
    void u32(std::uint32_t value) { unsignedValue(value, 4); }
    void u64(std::uint64_t value) { unsignedValue(value, 8); }
    void i16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void f32(float value) { u32(bitCast<std::uint32_t>(value)); }
    void raw(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void raw(std::string_view text) {
        for (const char c : text) u8(static_cast<std::uint8_t>(c));
    }
    // A length as 32 bits, then the bytes.
    void counted(std::span<const std::uint8_t> bytes) {
        u32(static_cast<std::uint32_t>(bytes.size()));
        raw(bytes);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    void unsignedValue(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8() { return raw(1)[0]; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(unsignedValue(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsignedValue(4)); }
    std::uint64_t u64() { return unsignedValue(8); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() { return bitCast<float>(u32()); }
    std::span<const std::uint8_t> raw(std::size_t count) {
        if (count > bytes_.size() - position_) throw std::invalid_argument("layout ends too early");
        const auto part = bytes_.subspan(position_, count);
        position_ += count;
        return part;
    }
    std::span<const std::uint8_t> counted() { return raw(u32()); }
    // A yes or no as one byte, 1 or 0; any other byte is no such layout.
    bool flag() {
        const std::uint8_t value = u8();
        if (value > 1) throw std::invalid_argument("a flag that is neither 0 nor 1");
        return value == 1;
    }
    // Whether the bytes go on with the signature; reads past it when they do, and reads
    // nothing when they do not (too few bytes included).
    bool takeSignature(std::span<const std::uint8_t> signature) {
        if (signature.size() > bytes_.size() - position_ ||
            !std::equal(signature.begin(), signature.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_)))
            return false;
        position_ += signature.size();
        return true;
    }
    bool atEnd() const { return position_ == bytes_.size(); }
    std::size_t position() const { return position_; }

private:
    std::uint64_t unsignedValue(int width) {
        const auto part = raw(static_cast<std::size_t>(width));
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) value = value << 8 | part[static_cast<std::size_t>(i)];
        return value;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace console
