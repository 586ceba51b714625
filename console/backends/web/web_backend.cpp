#include "console/backends/web/web_backend.hpp"

#include <cmath>
#include <string>

#include "console/backends/web/page_imports.hpp"
#include "console/base/cp437.hpp"
#include "console/base/pc_palette.hpp"

namespace console {

namespace {
double microseconds(MachineTime time) { return static_cast<double>(time.count()); }

// The palette as the page reads it: red, green and blue bytes one after the other.
constexpr std::array<std::uint8_t, 48> kPaletteBytes = [] {
    std::array<std::uint8_t, 48> bytes{};
    for (std::size_t colour = 0; colour < kPcPalette.size(); ++colour) {
        bytes[colour * 3] = kPcPalette[colour].red;
        bytes[colour * 3 + 1] = kPcPalette[colour].green;
        bytes[colour * 3 + 2] = kPcPalette[colour].blue;
    }
    return bytes;
}();

// The monochrome adapter's look of each attribute as the page draws it: foreground and
// background as palette colours, and whether it is underlined.
constexpr std::array<std::uint8_t, 256 * 3> kMonochromeBytes = [] {
    std::array<std::uint8_t, 256 * 3> bytes{};
    for (std::size_t attribute = 0; attribute < 256; ++attribute) {
        const MonochromeLook look = monochromeLook(static_cast<std::uint8_t>(attribute));
        const int light = look.bright ? colour::kWhite : colour::kLightGrey;
        int foreground = light, background = colour::kBlack;
        if (look.hidden) foreground = colour::kBlack;
        else if (look.reverse) foreground = look.bright ? colour::kDarkGrey : colour::kBlack, background = light;
        bytes[attribute * 3] = static_cast<std::uint8_t>(foreground);
        bytes[attribute * 3 + 1] = static_cast<std::uint8_t>(background);
        bytes[attribute * 3 + 2] = look.underline;
    }
    return bytes;
}();
}  // namespace

WebBackend::WebBackend() { kam_page_tables(kCp437Glyphs.data(), kPaletteBytes.data(), kMonochromeBytes.data()); }

// A colour display without graphics modes: the page shows text only.
Platform WebBackend::platform() { return Platform{*this, *this, *this, *this, DisplayFacts{}, this}; }

void WebBackend::startModule(const ModuleStart& start) {
    const std::string name(start.name);
    kam_page_start_module(name.c_str(), start.program.data(), start.program.size(), start.handover.data(),
                          start.handover.size());
    showing_ = false;
}

void WebBackend::present(const Frame& frame) {
    if (!showing_) return;
    kam_page_present(frame.cells.bytes().data(), frame.cursorRow, frame.cursorColumn, frame.border, frame.monochrome);
}

std::optional<KeyCode> WebBackend::takeKey() {
    const int key = kam_page_take_key();
    if (key < 0) return std::nullopt;
    return KeyCode{static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>(key >> 8)};
}

bool WebBackend::keyWaiting() { return kam_page_key_waiting() != 0; }
void WebBackend::waitForKey(MachineTime until) { kam_page_wait_for_key(microseconds(until)); }
bool WebBackend::takeBreak() { return kam_page_take_break() != 0; }
void WebBackend::discardKeys() { kam_page_discard_keys(); }
MachineTime WebBackend::now() { return MachineTime(static_cast<std::int64_t>(std::floor(kam_page_now()))); }
void WebBackend::sleepUntil(MachineTime time) { kam_page_sleep_until(microseconds(time)); }

void WebBackend::play(const Note& note, MachineTime at) {
    kam_page_play(note.frequencyHz(), microseconds(at), microseconds(note.length()));
}

}  // namespace console
