/*
 * Feeds hand-built program headers to processorFacilityOf and systemFacilityOf and compares the
 * facility read from each, then checks which modules moduleRefusal turns away. The headers hold
 * only the few bytes under test, with zeros elsewhere. An unknown processor is told by an empty
 * optional, an unknown system by 0. The last test depends on the machine it runs on: it asks for
 * that machine's facilities first and derives the expected refusals from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/files/module_format.hpp"

namespace console {
namespace {

// The first bytes of a Windows program: the old header whose field at 3Ch says where the PE
// header stands, the PE magic and the machine there.
std::vector<std::uint8_t> windowsProgram(std::uint32_t peOffset, std::uint16_t machine, std::size_t size = 0x100) {
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The offset goes in low byte first, so 0x80 becomes 80 00 00 00 at 3Ch to 3Fh. The size must
    // be at least 0x40 for this.
    for (int i = 0; i < 4; ++i) bytes[0x3C + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(peOffset >> (8 * i));
    // Magic and machine take six bytes. For peOffset 0xFC in 0x100 bytes the sum is 0x102, so
    // neither is written and the old header points at zeros.
    if (peOffset + 6 <= size) {
        bytes[peOffset] = 'P';
        bytes[peOffset + 1] = 'E';
        bytes[peOffset + 4] = static_cast<std::uint8_t>(machine);
        bytes[peOffset + 5] = static_cast<std::uint8_t>(machine >> 8);
    }
    return bytes;
}

TEST(ModuleFormatTest, AWindowsProgramsProcessorIsReadFromItsPeHeader) {
    struct Case {
        std::vector<std::uint8_t> program;
        std::optional<std::uint32_t> facility;
        const char* why;
    };
    std::vector<std::uint8_t> noMagic = windowsProgram(0x80, 0x8664);
    // Spoils only the E of the magic. The machine stays valid, so a reader that skipped the magic
    // check would answer x86-64 here.
    noMagic[0x81] = 'X';
    const Case cases[] = {
        {windowsProgram(0x80, 0x8664), facility::kX86_64, "an x86-64 program"},
        {windowsProgram(0x80, 0xAA64), facility::kAArch64, "an ARM64 program"},
        {windowsProgram(0x80, 0x014C), std::nullopt, "a 32-bit x86 program is for no processor modules know"},
        {noMagic, std::nullopt, "an old header that leads to no PE header"},
        {windowsProgram(0xFC, 0x8664), std::nullopt, "a PE header cut off before its machine"},
        {windowsProgram(0xFFFFFFF0u, 0x8664), std::nullopt, "a PE header beyond the end of the file"},
        {std::vector<std::uint8_t>{'M', 'Z', 0, 0}, std::nullopt, "a file too short for the old header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(processorFacilityOf(c.program), c.facility);
    }
}

TEST(ModuleFormatTest, AProgramsOperatingSystemIsReadFromItsHeader) {
    struct Case {
        std::vector<std::uint8_t> program;
        std::uint32_t system;
        const char* why;
    };
    const auto elf = [](std::uint8_t abi) {
        std::vector<std::uint8_t> bytes(64, 0);
        // Byte 7 names the ABI, the one thing in which the ELF cases differ.
        bytes[0] = 0x7F, bytes[1] = 'E', bytes[2] = 'L', bytes[3] = 'F', bytes[7] = abi, bytes[18] = 62;
        return bytes;
    };
    const Case cases[] = {
        {elf(0), facility::kLinux, "an ELF program of the System V kind, as Linux's are"},
        {elf(3), facility::kLinux, "an ELF program for GNU/Linux"},
        {elf(9), 0, "an ELF program for FreeBSD names no system this one knows"},
        {windowsProgram(0x80, 0x8664), facility::kWindows, "a Windows program"},
        {windowsProgram(0x80, 0x014C), 0, "an old header without a machine this system knows"},
        {std::vector<std::uint8_t>{0x00, 'a', 's', 'm', 1, 0, 0, 0}, 0, "WebAssembly runs on no system of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(systemFacilityOf(c.program), c.system);
    }
}

// A module for another operating system is refused before anything of it starts.
TEST(ModuleFormatTest, AModuleForAnotherSystemIsRefusedWith204) {
    ModuleHeader header;
    header.programLength = 100;
    const std::uint64_t size = kModuleHeaderSize + 100;
    const std::uint32_t thisMachine = facilitiesOfThisMachine(DisplayFacts{});
    // Taking over the processor bits this machine has leaves the system bit as the only facility
    // that can be missing.
    const std::uint32_t processor = thisMachine & (facility::kX86_64 | facility::kAArch64 | facility::kWebAssembly);
    for (const std::uint32_t system : {facility::kLinux, facility::kWindows}) {
        SCOPED_TRACE(system == facility::kLinux ? "a Linux module" : "a Windows module");
        header.facilities = processor | system;
        // On a Linux machine the Linux module gives 0 and the Windows module kMissingFacility; on
        // Windows it is the other way round.
        EXPECT_EQ(moduleRefusal(header, size, thisMachine), (thisMachine & system) ? 0 : error::kMissingFacility);
    }
}

}  // namespace
}  // namespace console
