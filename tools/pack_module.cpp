// pack_module: packs a program into a module file that a chain can start.
//
//   pack_module PROGRAM MODULE [--needs-graphics]
//
// The module's header names the program's processor and operating system as facilities it
// needs, read from the program's executable header, and a display with graphics modes when
// asked for.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/module_format.hpp"

namespace {
int fail(const std::string& why) {
    std::fprintf(stderr, "pack_module: %s\n", why.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "--needs-graphics"))
        return fail("usage: pack_module PROGRAM MODULE [--needs-graphics]");
    const std::string programPath = argv[1], modulePath = argv[2];

    std::ifstream in(programPath, std::ios::binary);
    if (!in) return fail("cannot read " + programPath);
    const std::vector<std::uint8_t> program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto processor = console::processorFacilityOf(program);
    if (!processor) return fail(programPath + " is not a program for a processor that modules know");
    if (program.size() > console::kLargestModuleProgram) return fail(programPath + " is too large for a module");

    console::ModuleHeader header;
    header.facilities = *processor | console::systemFacilityOf(program) |
                        (argc == 4 ? console::facility::kGraphicsModes : 0u);
    header.programLength = program.size();
    const std::vector<std::uint8_t> head = header.encode();

    // Written beside the module and renamed over it, so a module is never seen half written.
    const std::string partial = modulePath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
        if (!out.flush()) {
            std::remove(partial.c_str());
            return fail("cannot write " + partial);
        }
    }
    if (std::rename(partial.c_str(), modulePath.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail("cannot write " + modulePath);
    }
    ::chmod(modulePath.c_str(), 0644);
    return 0;
}
