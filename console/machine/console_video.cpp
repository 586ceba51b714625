// Screen modes, the register image with the video interrupt, absolute memory reads and the
// graphics window.
#include <algorithm>
#include <utility>

#include "console/machine/console.hpp"
#include "console/base/standard_library.hpp"
#include "console/machine/video_firmware.hpp"

namespace console {

namespace {
struct PixelSize {
    int width, height;
};

// Text mode would fall into the default, so callers must rule it out first, as mapCoordinate does.
PixelSize pixelSizeOf(int mode, const DisplayFacts& facts) {
    switch (mode) {
        case 1:
        case 7: return {320, 200};
        case 2: return facts.hercules ? PixelSize{720, 348} : PixelSize{640, 200};
        case 8: return {640, 200};
        case 9:
        case 10: return {640, 350};
        default: return {640, 480};  // 11 and 12
    }
}

constexpr int kEquipmentByteAddress = 0x410;
constexpr int kVideoModeByteAddress = 0x449;
using video::kRegisterAX, video::kRegisterBX, video::kRegisterCX, video::kRegisterDX;
}  // namespace

// Tells which numbers name a mode at all, as deserialize needs. Whether the display can show a
// graphics mode is a separate test in selectScreenMode.
bool modeExists(int mode) { return mode == 0 || mode == 1 || mode == 2 || (mode >= 7 && mode <= 12); }

int biosModeOf(const ScreenMode& mode, const DisplayFacts& facts) {
    switch (mode.mode) {
        case 0:
            // The monochrome display has one text mode, so the colour burst makes no difference
            // there.
            if (facts.displayType == 3) return video::kMonochromeTextMode;
            return mode.colourBurst ? 3 : 2;
        case 1: return 4;
        case 2: return facts.hercules ? 8 : 6;
        case 7: return 0x0D;
        case 8: return 0x0E;
        case 9: return 0x10;
        case 10: return 0x0F;
        case 11: return 0x11;
        default: return 0x12;
    }
}

int Console::biosVideoMode() const { return biosModeOf(state_.mode, platform_.facts); }

// Text on a colour display has pages 0 to 3; monochrome text and the graphics modes have page 0
// alone.
int Console::highestPage() const {
    if (state_.mode.mode != 0) return 0;
    return platform_.facts.displayType == 3 ? 0 : 3;
}

// Drops whatever belonged to the old mode: contents of all pages, colours, page selection, cursor,
// deferred wrap and graphics window. The start mode is left as it was.
void Console::setMode(const ScreenMode& mode) {
    state_.mode = mode;
    state_.attribute = kStartAttribute;
    state_.border = 0;
    activePage_ = visiblePage_ = 0;
    state_.cells.blankAll(kStartAttribute);
    for (auto& higher : higherPages_) higher.blankAll(kStartAttribute);
    state_.cursorRow = state_.cursorColumn = 1;
    state_.deferredWrap = false;
    graphicsWindow_.reset();
}

void Console::selectScreenMode(std::optional<int> mode, std::optional<int> colourSwitch,
                               std::optional<int> activePage, std::optional<int> visiblePage) {
    ScreenMode requested = state_.mode;
    if (mode) {
        if (!modeExists(*mode)) raiseError(error::kIllegalArgument);
        if (*mode != 0 && !platform_.facts.acceptedGraphicsModes.contains(*mode))
            raiseError(error::kIllegalArgument);
        // The colour switch counts only together with mode 0: omitted or 0 turns the burst off,
        // another value turns it on. Without a mode it is ignored.
        requested = ScreenMode{*mode, *mode == 0 ? colourSwitch.value_or(0) != 0 : false};
    }
    // Comparing firmware modes keeps the screen, colours and window when the current mode is
    // selected again. On a colour display, mode 0 with the burst switched from off to on goes from
    // 2 to 3 and so clears the screen.
    if (biosModeOf(requested, platform_.facts) != biosVideoMode()) setMode(requested);
    // A page the mode lacks fails after the mode has changed.
    if (activePage) {
        if (*activePage < 0 || *activePage > highestPage()) raiseError(error::kIllegalArgument);
        activePage_ = *activePage;
    }
    // A fault here leaves the active page already changed.
    if (visiblePage) {
        if (*visiblePage < 0 || *visiblePage > highestPage()) raiseError(error::kIllegalArgument);
        visiblePage_ = *visiblePage;
    }
}

void Console::setRegister(int number, double value) {
    if (number < 1 || number > 9) raiseError(error::kIllegalArgument);
    // The number is the index itself, and the value reads back through registerValue as 0 to
    // 65535.
    registers_[static_cast<std::size_t>(number)] = static_cast<std::uint16_t>(wordArgument(value));
}

int Console::registerValue(int number) const {
    if (number < 1 || number > 9) raiseError(error::kIllegalArgument);
    return registers_[static_cast<std::size_t>(number)];
}

void Console::callInterrupt(int interruptNumber) {
    if (interruptNumber < 0 || interruptNumber > 255) raiseError(error::kIllegalArgument);
    // Other interrupts, like unanswered functions below, return with the registers unchanged and
    // raise no error.
    if (interruptNumber != video::kInterrupt) return;
    const int function = registers_[kRegisterAX] >> 8;
    switch (function) {
        case video::kScrollUp: scrollWindow(true); break;
        case video::kScrollDown: scrollWindow(false); break;
        case video::kModeQuery:
            // The mode query: AL the mode, AH the columns, BH the active page.
            registers_[kRegisterAX] = static_cast<std::uint16_t>((kColumns << 8) | biosVideoMode());
            // BL keeps its value, as only BH reports the page. With 80 columns in mode 3, AX has
            // become 0x5003.
            registers_[kRegisterBX] =
                static_cast<std::uint16_t>((activePage_ << 8) | (registers_[kRegisterBX] & 0xFF));
            break;
        default: break;
    }
}

// Takes the line count from AL, the fill attribute from BH, the top left corner from CX and the
// bottom right from DX, row in the high byte and column in the low.
void Console::scrollWindow(bool up) {
    const int lines = registers_[kRegisterAX] & 0xFF;
    const auto fill = static_cast<std::uint8_t>(registers_[kRegisterBX] >> 8);
    // The firmware keeps the window on the screen.
    const int top = std::min(registers_[kRegisterCX] >> 8, kRows - 1);
    const int left = std::min(registers_[kRegisterCX] & 0xFF, kColumns - 1);
    const int bottom = std::min(registers_[kRegisterDX] >> 8, kRows - 1);
    const int right = std::min(registers_[kRegisterDX] & 0xFF, kColumns - 1);
    // Past this test the window has at least one row and one column, which the shift below relies
    // on.
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    // Zero lines, or as many as the window holds, blank the whole window.
    const int shift = (lines == 0 || lines >= height) ? height : lines;
    // The registers count rows and columns from 0.
    CellGrid& active = page(activePage_);
    auto copyRow = [&](int from, int to) {
        copyRange(active.rowBytes(from + 1, left + 1, right + 1),
                  active.rowBytes(to + 1, left + 1, right + 1).begin());
    };
    auto blankRow = [&](int row) {
        for (int column = left; column <= right; ++column) active.blank(row + 1, column + 1, fill);
    };
    // The copy runs away from the edge the text moves towards, so each row is read before it is
    // overwritten. Scrolling rows 4 to 9 up by 2 copies rows 6 to 9 onto 4 to 7 and blanks 8 and
    // 9. A shift of the full height copies nothing.
    if (up) {
        for (int row = top; row + shift <= bottom; ++row) copyRow(row + shift, row);
        for (int row = bottom - shift + 1; row <= bottom; ++row) blankRow(row);
    } else {
        for (int row = bottom; row - shift >= top; --row) copyRow(row - shift, row);
        for (int row = top; row < top + shift; ++row) blankRow(row);
    }
}

void Console::setPeekSegment(std::optional<double> segment) {
    if (!segment) {
        peekSegment_.reset();
        return;
    }
    peekSegment_ = static_cast<std::uint16_t>(wordArgument(*segment));
}

int Console::peek(double offset) const {
    const auto checkedOffset = static_cast<std::uint16_t>(wordArgument(offset));
    // Without a segment of its own the program reads its own data, of which nothing here is
    // laid out in memory.
    if (!peekSegment_) return 0;
    // Different pairs can name one address: segment 0x40 with offset 0x49 and segment 0 with
    // offset 0x449 both reach the video mode byte.
    const long address = static_cast<long>(*peekSegment_) * 16 + checkedOffset;
    // Bits 4 and 5 carry the display type, so type 3 reads as 0x31.
    if (address == kEquipmentByteAddress)
        return (platform_.facts.displayType & 3) << 4 | 0x01;  // bit 0: a diskette drive
    if (address == kVideoModeByteAddress) return biosVideoMode();
    const long videoBase = long{video::textSegment(biosVideoMode())} * 16;
    // Page 0 is read whichever page is active. Addresses past its cells, and video memory in a
    // graphics mode, read as 0.
    if (state_.mode.mode == 0 && address >= videoBase && address < videoBase + static_cast<long>(CellGrid::kByteCount))
        return page(0).bytes()[static_cast<std::size_t>(address - videoBase)];
    return 0;
}

// An empty span means that the segment holds no text cells now. Otherwise writes through the span
// change page 0 directly, past the cursor and wrap rules.
std::span<std::uint8_t> Console::videoMemory(std::uint16_t segment) {
    if (state_.mode.mode != 0) return {};
    if (segment != video::textSegment(biosVideoMode())) return {};
    return page(0).bytes();
}

void Console::setGraphicsWindow(double x1, double y1, double x2, double y2, bool yDownward) {
    // Equal bounds would make mapCoordinate divide by zero.
    if (state_.mode.mode == 0 || x1 == x2 || y1 == y2) raiseError(error::kIllegalArgument);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    graphicsWindow_ = GraphicsWindow{x1, y1, x2, y2, yDownward};
}

void Console::removeGraphicsWindow() {
    if (state_.mode.mode == 0) raiseError(error::kIllegalArgument);
    graphicsWindow_.reset();
}

// Selectors 0 and 1 turn a window x or y into a pixel position, 2 and 3 turn it back. In a
// 320-pixel mode with x from 0 to 100, 50 maps to 50 * 319 / 100 = 159.5, and selector 2 returns
// 50. Results are neither rounded nor clipped to the window.
double Console::mapCoordinate(double c, int selector) const {
    if (state_.mode.mode == 0 || selector < 0 || selector > 3) raiseError(error::kIllegalArgument);
    // Without a window both systems are the same, whatever the selector.
    if (!graphicsWindow_) return c;
    const auto& w = *graphicsWindow_;
    const PixelSize size = pixelSizeOf(state_.mode.mode, platform_.facts);
    const double lastColumn = size.width - 1, lastRow = size.height - 1;
    switch (selector) {
        case 0: return (c - w.x1) * lastColumn / (w.x2 - w.x1);
        // Pixel rows count downward, so a window with y upward is flipped: for y from 0 to 10 on
        // 200 rows, 10 maps to row 0 and 0 to row 199.
        case 1: return (w.yDownward ? c - w.y1 : w.y2 - c) * lastRow / (w.y2 - w.y1);
        case 2: return w.x1 + c * (w.x2 - w.x1) / lastColumn;
        default: return w.yDownward ? w.y1 + c * (w.y2 - w.y1) / lastRow : w.y2 - c * (w.y2 - w.y1) / lastRow;
    }
}

}  // namespace console
