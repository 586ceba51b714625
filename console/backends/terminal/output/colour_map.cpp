#include "console/backends/terminal/output/colour_map.hpp"

#include <array>
#include <iterator>
#include <utility>

#include "console/base/pc_palette.hpp"

namespace console {

namespace {
// The xterm 256-colour cube has the levels 0, 95, 135, 175, 215 and 255 on each axis.
constexpr int cubeStep(int level) {
    constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
    const auto distance = [&](std::size_t step) {
        return levels[step] > level ? levels[step] - level : level - levels[step];
    };
    std::size_t nearest = 0;
    for (std::size_t step = 1; step < levels.size(); ++step)
        if (distance(step) < distance(nearest)) nearest = step;
    return static_cast<int>(nearest);
}

// A PC colour as the nearest colour of the cube, each axis on its own: the 0xAA and 0x55
// levels become 175 and 95, so brown stays brown rather than dark yellow. A grey darker
// than the cube's first step takes the grey ramp (8, 18, ... 238), which is finer there.
constexpr int xtermIndex(const Rgb& colour) {
    if (colour.red == colour.green && colour.green == colour.blue && colour.red > 0 && colour.red < 95)
        return 232 + (colour.red - 8 + 5) / 10;
    return 16 + 36 * cubeStep(colour.red) + 6 * cubeStep(colour.green) + cubeStep(colour.blue);
}

constexpr std::array<int, 16> kPalette256 = [] {
    std::array<int, 16> indices{};
    for (std::size_t colour = 0; colour < 16; ++colour) indices[colour] = xtermIndex(kPcPalette[colour]);
    return indices;
}();

// PC colour bits are blue 1, green 2, red 4; ANSI colour bits are red 1, green 2, blue 4.
constexpr int ansiFromPc(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// Which of a cell's two colours a code sets: the background's codes are the foreground's
// plus ten.
enum class Plane { foreground = 0, background = 10 };

std::string colourCode(int colour, ColourDepth depth, Plane plane) {
    const int offset = static_cast<int>(plane);
    switch (depth) {
        case ColourDepth::palette256: return std::to_string(38 + offset) + ";5;" + std::to_string(kPalette256[colour]);
        case ColourDepth::sixteen:
        case ColourDepth::eightBright: return std::to_string((colour & 8 ? 90 : 30) + offset + ansiFromPc(colour & 7));
        case ColourDepth::eight: return std::to_string(30 + offset + ansiFromPc(colour & 7));
        case ColourDepth::none: break;
    }
    return {};
}

Rendition monochromeRendition(std::uint8_t attribute) {
    const MonochromeLook look = monochromeLook(attribute);
    Rendition r;
    r.bold = look.bright;
    r.blink = look.blink;
    r.reverse = look.reverse;
    r.hidden = look.hidden;
    r.underline = look.underline;
    return r;
}

void add(std::string& parameters, std::string_view parameter) {
    if (parameter.empty()) return;
    if (!parameters.empty()) parameters += ';';
    parameters += parameter;
}
}  // namespace

ColourDepth colourDepthFor(int terminfoColours, std::string_view term) {
    if (terminfoColours >= 256) return ColourDepth::palette256;
    if (terminfoColours >= 16) return ColourDepth::sixteen;
    if (terminfoColours < 8) return ColourDepth::none;
    // The families known to take the codes 90 to 97 whatever their entry says; any other
    // terminal (the Linux console among them) keeps bold for bright.
    constexpr std::string_view kBrightCodes[] = {"xterm", "mlterm", "rxvt", "screen", "tmux", "vte", "gnome",
                                                 "konsole", "alacritty", "kitty", "foot", "st", "putty"};
    for (const std::string_view family : kBrightCodes)
        if (term.starts_with(family)) return ColourDepth::eightBright;
    return ColourDepth::eight;
}

Rendition attributeRendition(std::uint8_t attribute, bool monochrome, ColourDepth depth) {
    if (monochrome || depth == ColourDepth::none) return monochromeRendition(attribute);
    Rendition r;
    r.foreground = colourCode(attribute & 0x0F, depth, Plane::foreground);
    r.background = colourCode((attribute >> 4) & 7, depth, Plane::background);
    r.bold = depth == ColourDepth::eight && (attribute & 0x08) != 0;
    r.blink = (attribute & 0x80) != 0;
    return r;
}

Rendition borderRendition(int border, ColourDepth depth) {
    Rendition r;
    r.background = colourCode(depth == ColourDepth::eight ? border & 7 : border & 15, depth, Plane::background);
    return r;
}

std::string renditionChange(const Rendition* from, const Rendition& to, bool switchesOff) {
    if (from && *from == to) return {};
    // From a reset (an empty first parameter is 0), everything that is on named again.
    std::string reset;
    add(reset, to.foreground);
    add(reset, to.background);
    const std::pair<bool Rendition::*, const char*> switches[] = {{&Rendition::bold, "1"}, {&Rendition::underline, "4"},
                                                                   {&Rendition::blink, "5"}, {&Rendition::reverse, "7"},
                                                                   {&Rendition::hidden, "8"}};
    for (const auto& [on, code] : switches)
        if (to.*on) add(reset, code);
    reset = "\x1b[" + (reset.empty() ? std::string() : ";" + reset) + "m";
    if (!from) return reset;
    // Or only what changes, where each attribute can be switched off by itself.
    const std::pair<bool Rendition::*, const char*> offs[] = {{&Rendition::bold, "22"}, {&Rendition::underline, "24"},
                                                               {&Rendition::blink, "25"}, {&Rendition::reverse, "27"},
                                                               {&Rendition::hidden, "28"}};
    std::string parameters;
    bool possible = true;
    if (from->foreground != to.foreground) add(parameters, to.foreground.empty() ? "39" : to.foreground);
    if (from->background != to.background) add(parameters, to.background.empty() ? "49" : to.background);
    for (std::size_t k = 0; k < std::size(switches); ++k) {
        if (!(from->*switches[k].first) && to.*switches[k].first) add(parameters, switches[k].second);
        if (from->*switches[k].first && !(to.*switches[k].first)) {
            add(parameters, offs[k].second);
            possible = possible && switchesOff;
        }
    }
    if ((!switchesOff && ((!from->foreground.empty() && to.foreground.empty()) ||
                          (!from->background.empty() && to.background.empty()))))
        possible = false;
    const std::string changes = "\x1b[" + parameters + "m";
    return possible && changes.size() <= reset.size() ? changes : reset;
}

}  // namespace console
