#pragma once
// What the terminal can do, from its terminfo entry.

#include <string>
#include <vector>

#include "console/backends/terminal/colour_map.hpp"
#include "console/backends/terminal/key_decoder.hpp"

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
};

// Reads the entry that TERM names for the terminal on the file descriptor. A terminal
// without a usable entry gets what every terminal that speaks ANSI sequences has. Whether
// glyphs may go as UTF-8 is the character set of the locale the environment names.
TerminalCapabilities readTerminalCapabilities(int fd);

}  // namespace console
