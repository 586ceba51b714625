#pragma once
// How a chain starts the next module on a terminal: the first program of the chain leaves its
// keeper behind, and the process becomes the module, handing it the terminal as it stands.

#include "console/backends/terminal/screen_writer.hpp"
#include "console/backends/terminal/terminal_session.hpp"
#include "console/backends/terminal/width_probe.hpp"
#include "console/base/platform.hpp"

namespace console {

class TerminalModuleStarter final : public ModuleStarter {
public:
    // The session, the writer and the answers must outlive the starter; the starter reads them
    // at the start.
    TerminalModuleStarter(TerminalSession& session, const ScreenWriter& writer, const TerminalAnswers& answers)
        : session_(session), writer_(writer), answers_(answers) {}

    // The terminal's settings found at the start, its screen as shown and what the question
    // at the start found.
    std::vector<std::uint8_t> backendHandOver() const override;
    void startModule(const ModuleStart& start) override;

private:
    TerminalSession& session_;
    const ScreenWriter& writer_;
    const TerminalAnswers& answers_;
};

}  // namespace console
