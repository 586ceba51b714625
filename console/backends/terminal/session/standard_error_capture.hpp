#pragma once
// What was written on standard error while the screen was up, passed on within a bound: its
// first and its last bytes whole, and between them a line that says how many were left out.
// Nothing here allocates, so that a signal handler may pass it on.

#include <cstddef>
#include <cstdint>

namespace console {

inline constexpr std::size_t kCapturedHead = 32 * 1024;
inline constexpr std::size_t kCapturedTail = 32 * 1024;

// The line between head and tail: "\n... N bytes of standard error left out ...\n". Returns
// its length; the buffer holds at least kLongestLeftOutNote bytes.
inline constexpr std::size_t kLongestLeftOutNote = 64;
std::size_t leftOutNote(std::uint64_t leftOut, char* buffer);

// What comes through a pipe: the head as it came, the tail in a ring.
class BoundedCapture {
public:
    void add(const char* data, std::size_t size);
    // Whether the head is whole, so that only the tail takes what comes.
    bool headWhole() const { return headLength_ == kCapturedHead; }
    // Bytes that came once the head was whole, with at least a tail's length after them, and
    // so can never stand in the tail: counted, never seen.
    void skip(std::uint64_t size) {
        total_ += size;
        tailStart_ = tailLength_ = 0;
    }
    std::uint64_t leftOut() const { return total_ - headLength_ - tailLength_; }
    // Hands the head, the note when something was left out, and the tail to write(data, size)
    // in that order; stops when write returns false.
    template <typename Write>
    void passOn(Write write) const {
        if (!write(head_, headLength_)) return;
        if (leftOut() > 0) {
            char note[kLongestLeftOutNote];
            if (!write(note, leftOutNote(leftOut(), note))) return;
        }
        const std::size_t first = tailLength_ < kCapturedTail ? 0 : tailStart_;
        if (!write(tail_ + first, tailLength_ - first)) return;
        write(tail_, first);
    }

private:
    char head_[kCapturedHead]{};
    std::size_t headLength_ = 0;
    char tail_[kCapturedTail]{};
    std::size_t tailStart_ = 0;  // where the oldest byte of a full ring stands
    std::size_t tailLength_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace console
