#pragma once
// The 80 x 25 text screen as a value: for each cell of each row, left to right and top to
// bottom, the character byte and then the attribute byte, exactly as the PC's video memory
// holds it. Rows and columns count from 1.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCellCount = kRows * kColumns;

// Light grey on black, the attribute the PC starts with.
inline constexpr std::uint8_t kStartAttribute = 7;

class CellGrid {
public:
    static constexpr std::size_t kByteCount = kCellCount * 2;

    // Every cell a blank in the start attribute.
    CellGrid() { blankAll(kStartAttribute); }

    // Where a cell's character byte stands in the bytes; its attribute byte follows it.
    static constexpr std::size_t offsetOf(int row, int column) {
        return static_cast<std::size_t>(((row - 1) * kColumns + column - 1) * 2);
    }

    std::uint8_t character(int row, int column) const { return bytes_[offsetOf(row, column)]; }
    std::uint8_t attribute(int row, int column) const { return bytes_[offsetOf(row, column) + 1]; }
    void set(int row, int column, std::uint8_t character, std::uint8_t attribute) {
        const std::size_t at = offsetOf(row, column);
        bytes_[at] = character;
        bytes_[at + 1] = attribute;
    }
    void blank(int row, int column, std::uint8_t attribute) { set(row, column, ' ', attribute); }
    void blankAll(std::uint8_t attribute);

    // The bytes of columns first to last of a row, both bytes of each cell.
    std::span<std::uint8_t> rowBytes(int row, int firstColumn = 1, int lastColumn = kColumns) {
        return std::span(bytes_).subspan(offsetOf(row, firstColumn), rowByteCount(firstColumn, lastColumn));
    }
    std::span<const std::uint8_t> rowBytes(int row, int firstColumn = 1, int lastColumn = kColumns) const {
        return std::span(bytes_).subspan(offsetOf(row, firstColumn), rowByteCount(firstColumn, lastColumn));
    }
    // The character bytes of columns first to last of a row.
    std::string characters(int row, int firstColumn = 1, int lastColumn = kColumns) const;

    // The whole grid in video-memory layout, for what reads or writes that memory directly.
    std::span<std::uint8_t, kByteCount> bytes() { return bytes_; }
    std::span<const std::uint8_t, kByteCount> bytes() const { return bytes_; }

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

private:
    static constexpr std::size_t rowByteCount(int firstColumn, int lastColumn) {
        return static_cast<std::size_t>(lastColumn - firstColumn + 1) * 2;
    }

    std::array<std::uint8_t, kByteCount> bytes_;
};

}  // namespace console
