#pragma once
// The layouts of what a chain hands to the module it starts, and the console services version
// a module's header names. A module reads its hand-over in the layouts of the version it was
// built for, so a chain starts only a module of its own version (console/files/module_format.hpp).

#include <cstdint>
#include <iterator>

namespace console {

// Each layout's version, the byte after its signature.
namespace handover_layout {
inline constexpr std::uint8_t kChain = 1;         // the whole hand-over, "KAMHND"
inline constexpr std::uint8_t kConsoleState = 1;  // the screen, "KAMCON"
inline constexpr std::uint8_t kOpenFiles = 2;     // the open files, "KAMFIL"
inline constexpr std::uint8_t kTerminal = 4;      // the terminal backend's own part, "KAMTTY"
}  // namespace handover_layout

struct HandoverLayouts {
    std::uint8_t chain, consoleState, openFiles, terminal;
    friend constexpr bool operator==(const HandoverLayouts&, const HandoverLayouts&) = default;
};

// The layouts of console services versions 2, 3, ... in order. A layout that changes makes a
// new version: a row is added, never changed, so that a module of an earlier build is refused
// rather than handed what it cannot read. Version 1 named no layouts: the builds that wrote it
// handed over several.
inline constexpr HandoverLayouts kLayoutsOfConsoleServices[] = {
    {1, 1, 2, 3},  // version 2
    {1, 1, 2, 4},  // version 3: the terminal's part holds the keys read ahead and the answers awaited
};
inline constexpr std::uint16_t kConsoleServicesVersion = static_cast<std::uint16_t>(1 + std::size(kLayoutsOfConsoleServices));

static_assert(kLayoutsOfConsoleServices[std::size(kLayoutsOfConsoleServices) - 1] ==
                  HandoverLayouts{handover_layout::kChain, handover_layout::kConsoleState,
                                  handover_layout::kOpenFiles, handover_layout::kTerminal},
              "a hand-over layout changed: add its row to kLayoutsOfConsoleServices, the next console services "
              "version, and leave the rows before it as they are");

}  // namespace console
