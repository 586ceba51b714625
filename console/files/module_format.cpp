/*
 * Writes and reads the header in front of a module's program, and decides whether this machine can
 * start the module. Processor, system and graphics support are bits of one facility mask: one
 * function builds the mask of the running machine, two others derive bits from a program's own
 * leading bytes. moduleRefusal compares a decoded header with the machine's mask and the file's
 * size, and gives 0 or the error number to raise.
 */
#include "console/files/module_format.hpp"

#include "console/base/byte_layout.hpp"
#include "console/base/error.hpp"
#include "console/system/module_start.hpp"

namespace console {

namespace {
// The executable header of the programs this system runs: its magic and the machine field.
constexpr std::uint8_t kExecutableMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr std::size_t kMachineFieldOffset = 18;
constexpr std::uint16_t kMachineX86_64 = 62;
constexpr std::uint16_t kMachineAArch64 = 183;
// The ELF header's operating-system byte: System V (what Linux's programs say) or GNU/Linux.
constexpr std::size_t kOsAbiOffset = 7;
constexpr std::uint8_t kOsAbiSystemV = 0, kOsAbiLinux = 3;
// A Windows program: the old header's magic and where it says the PE header starts, the PE
// header's magic and its machine field right after it.
constexpr std::uint8_t kOldExecutableMagic[2] = {'M', 'Z'};
constexpr std::size_t kPeHeaderOffsetField = 0x3C;
constexpr std::uint8_t kPeMagic[4] = {'P', 'E', 0, 0};
constexpr std::uint16_t kPeMachineX86_64 = 0x8664;
constexpr std::uint16_t kPeMachineArm64 = 0xAA64;
// A WebAssembly binary: its magic and version 1.
constexpr std::uint8_t kWebAssemblyMagic[8] = {0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00};
}  // namespace

// The order of the writes is the file layout, so decode must read the same fields in the same
// order and widths.
std::vector<std::uint8_t> ModuleHeader::encode() const {
    ByteWriter out;
    out.raw(std::span<const std::uint8_t>(kModuleSignature));
    out.u16(formatVersion);
    out.u16(consoleServicesVersion);
    out.u32(facilities);
    out.u64(programLength);
    return out.take();
}

std::optional<ModuleHeader> ModuleHeader::decode(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    // The size is checked before any field is read, so a short file gives nothing instead of a
    // half-filled header. The values themselves are left for moduleRefusal to judge.
    if (bytes.size() < kModuleHeaderSize || !in.takeSignature(kModuleSignature)) return std::nullopt;
    ModuleHeader header;
    header.formatVersion = in.u16();
    header.consoleServicesVersion = in.u16();
    header.facilities = in.u32();
    header.programLength = in.u64();
    return header;
}

std::uint32_t facilitiesOfThisMachine(const DisplayFacts& display) {
    std::uint32_t facilities = 0;
#if defined(__x86_64__)
    facilities |= facility::kX86_64;
#elif defined(__aarch64__)
    facilities |= facility::kAArch64;
#elif defined(__wasm__)
    facilities |= facility::kWebAssembly;
#endif
    switch (programSystemHere()) {
        case ProgramSystem::linuxPrograms: facilities |= facility::kLinux; break;
        case ProgramSystem::windowsPrograms: facilities |= facility::kWindows; break;
        case ProgramSystem::none: break;
    }
    // This bit depends on the display passed in: one accepted graphics mode is enough to set it.
    if (!display.acceptedGraphicsModes.empty()) facilities |= facility::kGraphicsModes;
    return facilities;
}

namespace {
std::optional<std::uint32_t> windowsProcessorOf(std::span<const std::uint8_t> program) {
    if (program.size() < kPeHeaderOffsetField + 4) return std::nullopt;
    ByteReader field(program.subspan(kPeHeaderOffsetField, 4));
    const std::uint32_t peHeader = field.u32();
    // The offset comes from the file, so it is compared with the size before the subtraction,
    // which is unsigned and would wrap. Six bytes must remain, magic and machine field: in a
    // 100-byte program an offset of 94 passes and 95 does not.
    if (peHeader > program.size() || program.size() - peHeader < sizeof kPeMagic + 2) return std::nullopt;
    ByteReader in(program.subspan(peHeader));
    if (!in.takeSignature(kPeMagic)) return std::nullopt;
    const std::uint16_t machine = in.u16();
    if (machine == kPeMachineX86_64) return facility::kX86_64;
    if (machine == kPeMachineArm64) return facility::kAArch64;
    return std::nullopt;
}
}  // namespace

std::optional<std::uint32_t> processorFacilityOf(std::span<const std::uint8_t> program) {
    ByteReader in(program);
    if (in.takeSignature(kWebAssemblyMagic)) return facility::kWebAssembly;
    if (in.takeSignature(kOldExecutableMagic)) return windowsProcessorOf(program);
    if (program.size() < kMachineFieldOffset + 2 || !in.takeSignature(kExecutableMagic)) return std::nullopt;
    // The magic has already taken 4 bytes, so skipping 14 more puts the reader at offset 18, the
    // machine field.
    in.raw(kMachineFieldOffset - sizeof kExecutableMagic);
    const std::uint16_t machine = in.u16();
    if (machine == kMachineX86_64) return facility::kX86_64;
    if (machine == kMachineAArch64) return facility::kAArch64;
    return std::nullopt;
}

int moduleRefusal(const ModuleHeader& header, std::uint64_t fileSize, std::uint32_t machineFacilities) {
    // The version comes first: another format may lay the rest of its header out otherwise.
    if (header.formatVersion != kModuleFormatVersion) return error::kOtherModuleFormat;
    // What remains are the bits the module needs and the machine lacks: needing 0b101 where the
    // machine has 0b001 leaves 0b100, a refusal. Extra bits of the machine do no harm.
    if ((header.facilities & ~machineFacilities) != 0) return error::kMissingFacility;
    if (header.consoleServicesVersion != kConsoleServicesVersion) return error::kOtherConsoleServices;
    // Testing for a short file first keeps the unsigned subtraction from wrapping. The length must
    // match exactly, so a truncated file and one with trailing bytes are both refused.
    if (fileSize < kModuleHeaderSize || header.programLength != fileSize - kModuleHeaderSize)
        return error::kNotAModule;
    if (header.programLength > kLargestModuleProgram) return error::kModuleTooLarge;
    return 0;
}

std::uint32_t systemFacilityOf(std::span<const std::uint8_t> program) {
    ByteReader in(program);
    if (program.size() > kOsAbiOffset && in.takeSignature(kExecutableMagic)) {
        const std::uint8_t abi = program[kOsAbiOffset];
        return abi == kOsAbiSystemV || abi == kOsAbiLinux ? facility::kLinux : 0u;
    }
    // The old magic alone is not enough: without a PE header naming one of the two known
    // processors, the result is 0, no known system.
    if (in.takeSignature(kOldExecutableMagic) && windowsProcessorOf(program)) return facility::kWindows;
    return 0;
}

}  // namespace console
