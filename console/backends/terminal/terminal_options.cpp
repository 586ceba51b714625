#include "console/backends/terminal/terminal_options.hpp"

#include <cstdlib>

namespace console {

TerminalOptions terminalOptionsFromEnvironment() {
    return TerminalOptions{glyphChoice(), accessOptionsFromEnvironment(), std::getenv("TMUX") != nullptr,
                           std::getenv("STY") != nullptr};
}

bool drawsUtf8(const TerminalCapabilities& caps, const TerminalOptions& options) {
    return options.glyphs == GlyphChoice::unicode || (caps.utf8 && options.glyphs != GlyphChoice::ascii);
}

AmbiguousWidth drawnAs(AmbiguousWidth found, const TerminalOptions& options) {
    const bool unicodeForced = options.glyphs == GlyphChoice::unicode;
    return found == AmbiguousWidth::wide && !unicodeForced ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
}

TerminalAbilities assumedAbilities(const TerminalCapabilities& caps, const TerminalOptions& options) {
    TerminalAbilities abilities;
    abilities.erase = caps.backColourErase && caps.eraseCharacters && caps.eraseLine && caps.eraseDown &&
                      !options.insideGnuScreen;
    const bool multiplexed = options.insideTmux || options.insideGnuScreen;
    abilities.repeatAscii = caps.repeat && !options.insideGnuScreen;
    abilities.repeatOthers = caps.repeat && !multiplexed;
    return abilities;
}

TerminalAbilities abilitiesFound(TerminalAbilities assumed, const TerminalFindings& findings,
                                 const TerminalOptions& options) {
    if (findings.repeatsOthers) assumed.repeatOthers = *findings.repeatsOthers && !options.insideTmux;
    if (findings.repeatsAscii) assumed.repeatAscii = *findings.repeatsAscii;
    return assumed;
}

bool alternateScreenShown(const TerminalOptions& options) { return !options.insideGnuScreen; }

}  // namespace console
