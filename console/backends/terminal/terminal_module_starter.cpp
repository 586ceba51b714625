/*
 * Gathers the terminal's state into bytes for the next module, then turns this process into that
 * module.
 */
#include "console/backends/terminal/terminal_module_starter.hpp"

#include "console/backends/terminal/chain_keeper.hpp"
#include "console/backends/terminal/terminal_handover.hpp"
#include "console/system/module_start.hpp"

namespace console {

std::vector<std::uint8_t> TerminalModuleStarter::backendHandOver() const {
    TerminalHandover handover = session_.handOver(writer_.shown());
    // The session leaves these three at their defaults, so the answers found at the start go in
    // here.
    handover.ambiguousWidth = answers_.width;
    handover.abilities = answers_.abilities;
    handover.escapeTimeout = answers_.escapeTimeout;
    return handover.serialize();
}

void TerminalModuleStarter::startModule(const ModuleStart& start) {
    // A chained program's keeper waits upstream already.
    if (session_.firstOfChain()) leaveKeeperBehind(start.program, start.where);
    // Comes last, since this process gives way to the module here.
    becomeModule(start.name, start.program, start.handover, start.where);
}

}  // namespace console
