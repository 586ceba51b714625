#pragma once
// What the terminal can do, from its terminfo entry.

#include <string>
#include <string_view>
#include <vector>

#include "console/backends/terminal/output/colour_map.hpp"
#include "console/backends/terminal/input/key_decoder.hpp"

namespace console {

struct TerminalCapabilities {
    bool canPlaceCursor = false;  // without it nothing can be drawn
    ColourDepth colours = ColourDepth::none;
    bool utf8 = true;  // false: the locale's character set is not UTF-8, glyphs go as ASCII
    std::string enterAlternateScreen;  // empty when the terminal has none
    std::string leaveAlternateScreen;
    std::string resetRendition = "\x1b[0m";
    std::string bell = "\a";
    std::string cursorReportRequest;  // asks for ESC [ row ; column R; empty when it has none
    std::vector<KeySequence> keys;
    // The terminal's own repeat and erase where the entry declares them in the ANSI forms the
    // writer sends (CSI n b, CSI n X, CSI K, CSI J), erases in the current background only
    // with bce. What the terminal really does is decided again at the start.
    bool repeat = false;
    bool backColourErase = false;
    bool eraseCharacters = false;
    bool eraseLine = false;
    bool eraseDown = false;
    // The right margin as the writer can use it: am with xenl.
    bool autoWrap = false;
    // The cursor as an underline (Ss with style 3), and the terminal's own style back (Se);
    // both empty when the entry has no cursor style.
    std::string underlineCursor;
    std::string defaultCursor;
    // Whether the terminal is asked to report the mouse while the screen is up: where the entry
    // says it does (kmous), unless the user turned it off (KAM_MOUSE=off).
    bool mouseReports = false;
};

// Whether a cursor placement string is the ANSI one, ESC [ row ; column H, that the writer
// sends: vt52, adm3a and their like place the cursor some other way.
bool isAnsiCursorPlacement(std::string_view cup);

// A terminal's terminfo entry: its strings as they stand (empty where the entry has none or
// cancels one), its numbers (negative where it has none) and its flags.
class TerminfoEntry {
public:
    virtual ~TerminfoEntry() = default;
    virtual std::string text(const char* capability) const = 0;
    virtual int number(const char* capability) const = 0;
    virtual bool flag(const char* capability) const = 0;
};

// What a terminal of the entry can do, its strings without their padding; TERM's name is the
// term. The character set is left as it is.
TerminalCapabilities capabilitiesFromEntry(const TerminfoEntry& entry, std::string_view term);

// Reads the entry that TERM names for the terminal on the file descriptor. A terminal
// without a usable entry gets what every terminal that speaks ANSI sequences has. Whether
// glyphs may go as UTF-8 is the character set of the locale the environment names.
TerminalCapabilities readTerminalCapabilities(int fd);

}  // namespace console
