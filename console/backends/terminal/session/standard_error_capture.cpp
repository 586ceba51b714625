/*
 * Incoming bytes fill the head, then the tail, and only after that overwrite the tail's oldest
 * bytes. What was dropped is not tracked separately: it is the running total less what both
 * buffers hold, and the note spells that number out.
 */
#include "console/backends/terminal/session/standard_error_capture.hpp"

#include <algorithm>
#include <cstring>

namespace console {

std::size_t leftOutNote(std::uint64_t leftOut, char* buffer) {
    char digits[24];
    std::size_t count = 0;
    // Lowest digit first, so 120 is stored as 0, 2, 1 and copied out backwards; testing afterwards
    // gives 0 its one digit.
    do {
        digits[count++] = static_cast<char>('0' + leftOut % 10);
        leftOut /= 10;
    } while (leftOut > 0);
    static constexpr char kBefore[] = "\n... ";
    static constexpr char kAfter[] = " bytes of standard error left out ...\n";
    std::size_t length = 0;
    std::memcpy(buffer, kBefore, sizeof kBefore - 1);
    length += sizeof kBefore - 1;
    while (count > 0) buffer[length++] = digits[--count];
    std::memcpy(buffer + length, kAfter, sizeof kAfter - 1);
    // No terminating null is written; 20 digits, the most possible, make 63 bytes.
    return length + sizeof kAfter - 1;
}

void BoundedCapture::add(const char* data, std::size_t size) {
    // Counted before size shrinks below, so that dropped bytes show up in leftOut().
    total_ += size;
    const std::size_t toHead = std::min(size, kCapturedHead - headLength_);
    std::memcpy(head_ + headLength_, data, toHead);
    headLength_ += toHead;
    data += toHead, size -= toHead;
    // Only the last bytes can stay.
    if (size > kCapturedTail) data += size - kCapturedTail, size = kCapturedTail;
    const std::size_t toFill = std::min(size, kCapturedTail - tailLength_);
    std::memcpy(tail_ + tailLength_, data, toFill);
    tailLength_ += toFill;
    data += toFill, size -= toFill;
    // The ring is full: the oldest bytes give way, from its start on, wrapping round.
    while (size > 0) {
        // With tailStart_ at 32760, 20 bytes go in as 8, then 12 from index 0, leaving tailStart_
        // at 12.
        const std::size_t piece = std::min(size, kCapturedTail - tailStart_);
        std::memcpy(tail_ + tailStart_, data, piece);
        tailStart_ = (tailStart_ + piece) % kCapturedTail;
        data += piece, size -= piece;
    }
}

}  // namespace console
