#pragma once
// What the environment decides for the terminal backend, read once by the runner: the glyph
// set forced (KAM_GLYPHS, glyph_choice.hpp), the pointer and the cursor (access_options.hpp)
// and the multiplexer the terminal is drawn in. A
// multiplexer draws what its own screen model holds, whatever the entry TERM names says: tmux
// 3.3a repeats only ASCII glyphs, and from 3.2 on erases in the current background and
// repeats ASCII glyphs though its own entries declare neither; GNU screen erases in the
// default background unless told otherwise and shows no alternate screen unless its user
// turned it on.

#include "console/backends/terminal/probe/terminal_capabilities.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "console/base/access_options.hpp"
#include "console/base/glyph_choice.hpp"

namespace console {

struct TerminalOptions {
    GlyphChoice glyphs = GlyphChoice::automatic;
    AccessOptions access{};
    bool insideTmux = false;       // TMUX is set
    int tmuxVersion = 0;           // major x 100 + minor, from TERM_PROGRAM_VERSION (tmux 3.2 on); 0: not known
    bool insideGnuScreen = false;  // STY is set
};
TerminalOptions terminalOptionsFromEnvironment();
// The version tmux tells its programs ("3.3a", "next-3.5") as major x 100 + minor, where
// TERM_PROGRAM names tmux; 0 otherwise.
int tmuxVersionOf(const char* termProgram, const char* termProgramVersion);

// Whether glyphs go as UTF-8: where the locale's character set is, unless a set is forced.
bool drawsUtf8(const TerminalCapabilities& caps, const TerminalOptions& options);
// How the writer draws glyphs of ambiguous width: as the terminal answered, narrow while it
// has not, and always narrow where the glyph set is forced.
AmbiguousWidth drawnAs(AmbiguousWidth found, const TerminalOptions& options);
// What the writer may do beyond placement before the question is answered: the repeat is
// used from the first frame where nothing speaks against it; the answer confirms it or has
// the screen drawn again without it.
TerminalAbilities assumedAbilities(const TerminalCapabilities& caps, const TerminalOptions& options);
// What the answers leave of them: what the terminal did is the truth, but inside tmux a frame
// glyph is never repeated, since a version that moves the cursor on for it without drawing
// would pass the question, and from 3.2 on an ASCII glyph always is.
TerminalAbilities abilitiesFound(TerminalAbilities assumed, const TerminalFindings& findings,
                                 const TerminalOptions& options);
// Whether the screen, put up on the alternate screen, goes with it at the end.
bool alternateScreenShown(const TerminalOptions& options);

}  // namespace console
