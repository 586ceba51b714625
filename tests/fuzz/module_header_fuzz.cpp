// The module header on any bytes, and a chain to a module file of any bytes.
//
// Decoding: a header exactly when the bytes are 24 or more and start with the signature, and
// it encodes back to those 24 bytes. The refusal is 0 or one of 203, 204, 205, 206, 258,
// and 0 only for a program length that is the rest of the file, within the largest program,
// and facilities this machine has. The processor of a program is one this system knows, or
// none.
// Chaining to the file: no crash, and either the refusal's error (206 for a file with no
// header) with nothing started, or a start of exactly the program the file holds after its
// header, with the program ending there.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/backends/headless/headless_backend.hpp"
#include "console/base/error.hpp"
#include "console/run/chain.hpp"
#include "console/files/module_format.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::ModuleHeader;
using console::fuzz::check;
using console::fuzz::fail;

int refusalOf(std::span<const std::uint8_t> file, std::uint32_t machine) {
    const auto header = ModuleHeader::decode(file);
    const bool signed_ = file.size() >= console::kModuleHeaderSize &&
                         std::equal(std::begin(console::kModuleSignature), std::end(console::kModuleSignature), file.begin());
    check(header.has_value() == signed_, "a header exactly for a signed start of 24 bytes or more");
    if (!header) return console::error::kNotAModule;
    const std::vector<std::uint8_t> encoded = header->encode();
    check(std::equal(encoded.begin(), encoded.end(), file.begin()) && encoded.size() == console::kModuleHeaderSize,
          "a header encodes back to its bytes");
    const int refusal = console::moduleRefusal(*header, file.size(), machine);
    const int known[] = {0, 203, 204, 205, 206, 258};
    check(std::find(std::begin(known), std::end(known), refusal) != std::end(known), "a known refusal");
    if (refusal == 0) {
        check(header->programLength == file.size() - console::kModuleHeaderSize, "a program that is the rest");
        check(header->programLength <= console::kLargestModuleProgram, "a program within the largest");
        check((header->facilities & ~machine) == 0, "facilities this machine has");
    }
    return refusal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string name = console::fuzz::scratchFileName("MAIN.CHN");
    const std::span<const std::uint8_t> file(data, size);
    const console::DisplayFacts facts{};
    const int refusal = refusalOf(file, console::facilitiesOfThisMachine(facts));
    if (const auto processor = console::processorFacilityOf(file))
        check(*processor == console::facility::kX86_64 || *processor == console::facility::kAArch64 ||
                  *processor == console::facility::kWebAssembly,
              "a processor this system knows");

    console::fuzz::writeScratchFile(name, file);
    console::HeadlessBackend backend(facts);
    bool started = false;
    backend.onModuleStart([&](const console::ModuleStart& start) {
        started = true;
        const std::span<const std::uint8_t> loaded = start.program;
        check(std::equal(loaded.begin(), loaded.end(), file.begin() + console::kModuleHeaderSize, file.end()) &&
                  loaded.size() == size - console::kModuleHeaderSize,
              "the program started is the program after the header");
    });
    console::Console console(backend.platform());
    try {
        console::chain(console, name, {});
    } catch (const console::Error& error) {
        check(error.number() == refusal, "the chain refuses with the header's refusal",
              std::to_string(error.number()) + " for " + std::to_string(refusal));
        check(!started, "nothing refused is started");
        return 0;
    } catch (const console::ProgramEnd&) {
        check(refusal == 0 && started, "only a module that passes its checks starts");
        return 0;
    }
    fail("the chain ends the program", "");
}
