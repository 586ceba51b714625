/*
 * Settles what the screen writer may send, from the environment, the terminfo entry and the
 * terminal's own answers. The options are read first; assumedAbilities combines them with the
 * entry for the first frames, and abilitiesFound later corrects that with what was observed.
 * Knowledge of a multiplexer can overrule both the entry and the answers.
 */
#include "console/backends/terminal/terminal_options.hpp"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace console {

TerminalOptions terminalOptionsFromEnvironment() {
    // A variable set to an empty string still counts as set.
    TerminalOptions options{glyphChoice(), accessOptionsFromEnvironment(), std::getenv("TMUX") != nullptr};
    if (options.insideTmux) options.tmuxVersion = tmuxVersionOf(std::getenv("TERM_PROGRAM"), std::getenv("TERM_PROGRAM_VERSION"));
    options.insideGnuScreen = std::getenv("STY") != nullptr;
    return options;
}

int tmuxVersionOf(const char* termProgram, const char* termProgramVersion) {
    if (!termProgram || std::strcmp(termProgram, "tmux") != 0 || !termProgramVersion) return 0;
    // The first number and the one after its dot.
    const char* at = termProgramVersion;
    while (*at && !std::isdigit(static_cast<unsigned char>(*at))) ++at;
    // Parsing stops at the first character that is not a digit: "3.3a" gives 3 and 3, so 303, and
    // "next-3.5" gives 305.
    char* end = nullptr;
    const long major = std::strtol(at, &end, 10);
    const long minor = end && *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    // Without a digit nothing was parsed and end stays at the start. A minor of 100 or more would
    // spill into the major's place.
    if (end == at || major <= 0 || major >= 100 || minor < 0 || minor >= 100) return 0;
    return static_cast<int>(major * 100 + minor);
}

bool drawsUtf8(const TerminalCapabilities& caps, const TerminalOptions& options) {
    // A forced set beats the locale either way; the locale decides only for the automatic choice.
    return options.glyphs == GlyphChoice::unicode || (caps.utf8 && options.glyphs != GlyphChoice::ascii);
}

AmbiguousWidth drawnAs(AmbiguousWidth found, const TerminalOptions& options) {
    const bool unicodeForced = options.glyphs == GlyphChoice::unicode;
    return found == AmbiguousWidth::wide && !unicodeForced ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
}

namespace {
// tmux 3.2 and later erases in the current background and repeats ASCII glyphs.
bool tmuxErasesAndRepeatsAscii(const TerminalOptions& options) { return options.insideTmux && options.tmuxVersion >= 302; }
}  // namespace

TerminalAbilities assumedAbilities(const TerminalCapabilities& caps, const TerminalOptions& options) {
    TerminalAbilities abilities;
    const bool tmuxDoesThem = tmuxErasesAndRepeatsAscii(options);
    // A recent tmux passes whatever its entry lacks; elsewhere all four capabilities are needed
    // together.
    abilities.erase = tmuxDoesThem || (caps.backColourErase && caps.eraseCharacters && caps.eraseLine &&
                                       caps.eraseDown && !options.insideGnuScreen);
    const bool multiplexed = options.insideTmux || options.insideGnuScreen;
    abilities.repeatAscii = tmuxDoesThem || (caps.repeat && !options.insideGnuScreen);
    abilities.repeatOthers = caps.repeat && !multiplexed;
    abilities.autoWrap = caps.autoWrap;
    return abilities;
}

TerminalAbilities abilitiesFound(TerminalAbilities assumed, const TerminalFindings& findings,
                                 const TerminalOptions& options) {
    // An unanswered question leaves the assumption standing.
    if (findings.repeatsOthers) assumed.repeatOthers = *findings.repeatsOthers && !options.insideTmux;
    if (findings.repeatsAscii) assumed.repeatAscii = *findings.repeatsAscii || tmuxErasesAndRepeatsAscii(options);
    return assumed;
}

bool alternateScreenShown(const TerminalOptions& options) { return !options.insideGnuScreen; }

}  // namespace console
