#pragma once
// How a chain starts the next module on a terminal: the first program of the chain leaves its
// keeper behind, and the process becomes the module, handing it the terminal as it stands.

#include "console/base/platform.hpp"

namespace console {

class TerminalSession;
struct TerminalHandover;

// What the terminal backend hands on at a chain.
class TerminalHandOverSource {
public:
    virtual ~TerminalHandOverSource() = default;
    // The screen as it stands, drawn first where a frame was held back for keys typed ahead;
    // what the question at the start found and what is still awaited; the keys read that the
    // program has not taken.
    virtual TerminalHandover handOver() = 0;
};

class TerminalModuleStarter final : public ModuleStarter {
public:
    // The session and the source must outlive the starter.
    TerminalModuleStarter(TerminalSession& session, TerminalHandOverSource& source)
        : session_(session), source_(source) {}

    std::vector<std::uint8_t> backendHandOver() const override;
    void startModule(const ModuleStart& start) override;

private:
    TerminalSession& session_;
    TerminalHandOverSource& source_;
};

}  // namespace console
