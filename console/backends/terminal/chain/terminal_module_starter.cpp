/*
 * Hands the source's terminal state on as bytes and starts the next module, leaving a keeper
 * behind first where this session began the chain.
 */
#include "console/backends/terminal/chain/terminal_module_starter.hpp"

#include "console/backends/terminal/chain/chain_keeper.hpp"
#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/backends/terminal/session/terminal_session.hpp"
#include "console/system/module_start.hpp"

namespace console {

std::vector<std::uint8_t> TerminalModuleStarter::backendHandOver() const { return source_.handOver().serialize(); }

void TerminalModuleStarter::startModule(const ModuleStart& start) {
    // A chained program's keeper waits upstream already.
    if (session_.firstOfChain()) leaveKeeperBehind(start.program, start.where);
    // After a keeper was left, only the forked child gets here.
    becomeModule(start.name, start.program, start.handover, start.where);
}

}  // namespace console
