#pragma once
// The one owner of an operating-system file descriptor, and the read every file service
// goes through.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <utility>

namespace console {

// How far a read goes: until the bytes are full or the file ends, or only as far as the
// file system gives at once (a terminal gives a line).
enum class ReadUntil { full, firstBytes };

// Owns a descriptor and closes it on every way out; -1 owns nothing.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(descriptor_, -1); }
    // Closes what it owns, then owns the new one.
    void reset(int descriptor = -1);

    // Reads into the bytes from the file's position, again whenever a signal cuts a read
    // short: the count read, fewer than asked only at the end of the file or, with
    // ReadUntil::firstBytes, where the file system gave no more at once; -1 with errno set on
    // a failure.
    ssize_t read(std::span<std::uint8_t> into, ReadUntil until) const;

private:
    int descriptor_ = -1;
};

// Writes all the bytes at the file's position, again whenever a signal cuts a write short;
// false with errno set on a failure (a file system that takes nothing is ENOSPC).
bool writeAll(int descriptor, std::span<const std::uint8_t> bytes);

// A descriptor as a program this one starts knows it: on Windows the system's handle under it
// (a descriptor is the C library's own there), elsewhere the descriptor itself. The value
// passes in a hand-over, where the program started takes it as a descriptor of its own.
std::uint64_t handOverValueOf(int descriptor);
// Whether a value handed over names something open in this program.
bool handedOverIsOpen(std::uint64_t value);
// The descriptor of a value handed over, which handedOverIsOpen found good; -1 when no
// descriptor is left for it.
int adoptHandedOver(std::uint64_t value);

}  // namespace console
