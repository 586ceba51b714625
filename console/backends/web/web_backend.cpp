/*
 * Joins the console's core to the page: frames, notes and waits go out as calls, with times in
 * microseconds, and keys come back from the page's buffer. Browser events enter through the
 * exported kam_page_key_down and kam_page_pointer, which queue PC key numbers in that buffer; the
 * program takes them out later through readKey. A click is read against the frame shown last, so
 * the constructor registers the backend for pointer events and the destructor withdraws it.
 */
#include "console/backends/web/web_backend.hpp"

#include <emscripten/em_macros.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/backends/web/browser_keys.hpp"
#include "console/backends/web/page_imports.hpp"
#include "console/base/cp437.hpp"
#include "console/base/pc_palette.hpp"
#include "console/base/pointer_keys.hpp"
#include "console/system/handover_environment.hpp"

namespace console {

namespace {
double microseconds(MachineTime time) { return static_cast<double>(time.count()); }

// The backend the page's pointer events go to: the program's, while it runs.
WebBackend* pointedBackend = nullptr;

// The palette as the page reads it: red, green and blue bytes one after the other.
constexpr std::array<std::uint8_t, 48> kPaletteBytes = [] {
    std::array<std::uint8_t, 48> bytes{};
    // Three bytes to a colour, in palette order: colour 6 fills bytes 18 to 20.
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
        // Hidden is tested first, so an attribute both hidden and reversed stays black on black.
        // Otherwise reverse swaps the light into the background: plain gives black on light grey,
        // bright gives dark grey on white.
        if (look.hidden) foreground = colour::kBlack;
        else if (look.reverse) foreground = look.bright ? colour::kDarkGrey : colour::kBlack, background = light;
        bytes[attribute * 3] = static_cast<std::uint8_t>(foreground);
        bytes[attribute * 3 + 1] = static_cast<std::uint8_t>(background);
        bytes[attribute * 3 + 2] = look.underline;
    }
    return bytes;
}();
}  // namespace

// The core gets this object as both its screen and its input port. BackendCore is built before
// those two bases, so its constructor must not call through the references.
WebBackend::WebBackend() : BackendCore(*this, *this) {
    pointedBackend = this;
    kam_page_tables(kCp437Glyphs.data(), kPaletteBytes.data(), kMonochromeBytes.data(), kRows, kColumns,
                    CellGrid::kByteCount / kCellCount);
}

WebBackend::~WebBackend() {
    // Withdraws only itself: a backend made after this one stays registered.
    if (pointedBackend == this) pointedBackend = nullptr;
}

const Frame& WebBackend::shownFrame() const {
    // Stands in until the first frame is shown; static, so that the returned reference outlives
    // the call.
    static const Frame blank;
    return lastFrame() ? *lastFrame() : blank;
}

// A colour display without graphics modes: the page shows text only.
Platform WebBackend::platform() { return BackendCore::platform(DisplayFacts{}, this); }

void WebBackend::startModule(const ModuleStart& start) {
    const std::string name(start.name);
    kam_page_start_module(name.c_str(), start.program.data(), start.program.size(), start.handover.data(),
                          start.handover.size());
    showing_ = false;
}

void WebBackend::drawFrame(const Frame& frame, ViewSize) {
    if (!showing_) return;
    std::vector<int> places;
    if (frame.list)
        for (const ScreenList::Place& place : frame.list->items) places.insert(places.end(), {place.row, place.column, place.width});
    // Each item takes three numbers, so two items make six and are passed as a count of 2. Without
    // a list the count is 0.
    kam_page_present(frame.cells.bytes().data(), frame.cells.bytes().size(), frame.cursorRow, frame.cursorColumn,
                     frame.border, frame.monochrome, places.data(), static_cast<int>(places.size() / 3),
                     frame.list ? frame.list->selected : 0);
}

std::optional<MachineTime> WebBackend::readKey(ArrivedInput& arrived) {
    // Takes at most one key a call, and asks first because kam_page_take_key may be called only
    // when a key waits.
    if (inputWaiting()) arrived.key(keyOfNumber(kam_page_take_key()));
    return std::nullopt;
}

bool WebBackend::inputWaiting() { return kam_page_key_waiting() != 0; }

bool WebBackend::block(MachineTime until, bool forInput) {
    if (forInput) kam_page_wait_for_key(microseconds(until));
    else kam_page_sleep_until(microseconds(until));
    return true;
}

bool WebBackend::takeBreakKey() { return kam_page_take_break() != 0; }
void WebBackend::discardInput(ArrivedInput&) { kam_page_discard_keys(); }
MachineTime WebBackend::time() { return MachineTime(static_cast<std::int64_t>(std::floor(kam_page_now()))); }

void WebBackend::sound(const Note& note, MachineTime at) {
    kam_page_play(note.frequencyHz(), microseconds(at), microseconds(note.length()));
}

}  // namespace console

extern "C" {

EMSCRIPTEN_KEEPALIVE int kam_page_key_down(const char* key, const char* code, int shift, int ctrl, int alt, int meta,
                                           int altGraph) {
    using console::PcKeyPress;
    const PcKeyPress pressed =
        console::pcKeyOf({key, code, shift != 0, ctrl != 0, alt != 0, meta != 0, altGraph != 0});
    switch (pressed.kind) {
        case PcKeyPress::Kind::none: return 0;
        // The number packs both codes: character 13 with scan code 28 goes as 28 * 256 + 13 =
        // 7181, which readKey splits again with keyOfNumber.
        case PcKeyPress::Kind::key: kam_page_queue_key(console::keyNumber(pressed.key)); return 1;
        case PcKeyPress::Kind::ctrlBreak: kam_page_queue_break(); return 1;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE int kam_page_pointer(int row, int column, int action) {
    using console::PointerAction;
    const console::WebBackend* backend = console::pointedBackend;
    // The action is checked before the cast, so that only a number naming a PointerAction becomes
    // one. With no backend running there is no frame to read the event against.
    if (!backend || action < 0 || action > static_cast<int>(PointerAction::wheelDown)) return 0;
    const console::PointerEvent event{row, column, static_cast<PointerAction>(action)};
    const std::vector<console::KeyCode> keys = console::keysOfPointer(event, backend->shownFrame());
    for (const console::KeyCode key : keys) kam_page_queue_key(console::keyNumber(key));
    return static_cast<int>(keys.size());
}

// A file of the page's own file system that no program opens by name.
EMSCRIPTEN_KEEPALIVE const char* kam_page_handover_path() { return "/tmp/kam-chain-handover"; }
EMSCRIPTEN_KEEPALIVE const char* kam_page_handover_variable() { return console::kChainHandOverVariable; }

}
