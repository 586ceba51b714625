#pragma once
// The program module: the file a chain starts in the running program's place.
//
// A module is a header of 24 bytes followed by the program it starts, all numbers
// little-endian:
//
//   offset  width  field
//        0      8  signature: "KAMMOD", then 1Ah (a Ctrl+Z, which ends a listing of the file
//                  as text) and 00h
//        8      2  module format version: 1
//       10      2  console services version the module was built for, which says the layouts
//                  in which the common block, the screen, the open files and the backend's
//                  part are handed over (console/base/handover_layouts.hpp)
//       12      4  facilities the module needs, one bit each (below)
//       16      8  program length in bytes: exactly the rest of the file
//       24      -  the program: an executable for this machine's processor, or WebAssembly
//
// Facilities: bit 0 an x86-64 processor, bit 1 an AArch64 processor (the program's own
// machine code), bit 2 a display with graphics modes, bit 3 a WebAssembly machine (the
// browser edition, where the program is the module's WebAssembly), bit 4 Linux and bit 5
// Windows (the operating system whose calls the program makes). A bit this system does not
// know is a facility no machine has.
//
// Checking the header is what keeps a chain from starting anything but a module of this
// system: a file whose header does not pass is never started.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/base/handover_layouts.hpp"
#include "console/base/platform.hpp"

namespace console {

inline constexpr std::uint8_t kModuleSignature[8] = {'K', 'A', 'M', 'M', 'O', 'D', 0x1A, 0x00};
inline constexpr std::uint16_t kModuleFormatVersion = 1;
inline constexpr std::size_t kModuleHeaderSize = 24;
// The largest program a chain loads; a larger one does not fit.
inline constexpr std::uint64_t kLargestModuleProgram = 64u << 20;

namespace facility {
inline constexpr std::uint32_t kX86_64 = 1u << 0;
inline constexpr std::uint32_t kAArch64 = 1u << 1;
inline constexpr std::uint32_t kGraphicsModes = 1u << 2;
inline constexpr std::uint32_t kWebAssembly = 1u << 3;
inline constexpr std::uint32_t kLinux = 1u << 4;
inline constexpr std::uint32_t kWindows = 1u << 5;
}  // namespace facility

struct ModuleHeader {
    std::uint16_t formatVersion = kModuleFormatVersion;
    std::uint16_t consoleServicesVersion = kConsoleServicesVersion;
    std::uint32_t facilities = 0;
    std::uint64_t programLength = 0;

    std::vector<std::uint8_t> encode() const;
    // The header at the start of a file, or nothing when the bytes do not start with the
    // signature of a module (too short included).
    static std::optional<ModuleHeader> decode(std::span<const std::uint8_t> bytes);
};

// The facilities of this machine: its processor, its operating system, and graphics when the
// display has them.
std::uint32_t facilitiesOfThisMachine(const DisplayFacts& display);

// The facility of a program's own machine code, read from its executable header (ELF, or a
// Windows program's PE header) or the WebAssembly magic; nothing for a file that is not a
// program of a machine this system knows.
std::optional<std::uint32_t> processorFacilityOf(std::span<const std::uint8_t> program);

// The operating system a program is for, from the same header: Linux for an ELF program of
// the System V or the GNU/Linux kind, Windows for a PE program; 0 for one that names none this
// system knows (WebAssembly runs on no operating system of its own).
std::uint32_t systemFacilityOf(std::span<const std::uint8_t> program);

// The error number that keeps a module from being started here, or 0 when none does:
// 205 another format version, 204 a facility this machine lacks, 203 other console
// services, 258 a program too large to load, 206 a program length that is not the rest of
// the file. The file size counts the header.
int moduleRefusal(const ModuleHeader& header, std::uint64_t fileSize, std::uint32_t machineFacilities);

}  // namespace console
