#include "console/backends/windows/console_pointer.hpp"

#include "console/base/cell_grid.hpp"

namespace console {

namespace {
constexpr std::uint32_t kMainButton = 0x0001;  // FROM_LEFT_1ST_BUTTON_PRESSED
constexpr std::uint32_t kDoubleClick = 0x0002, kWheeled = 0x0004, kWheeledSideways = 0x0008;
}  // namespace

std::optional<PointerEvent> pointerEventOf(const ConsoleMouseEvent& event, std::uint32_t heldBefore) {
    const int row = event.y + 1, column = event.x + 1;
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return std::nullopt;
    if (event.eventFlags == kWheeled) {
        // The turn is a signed word: forward, away from the user, is up.
        const auto turn = static_cast<std::int16_t>(event.buttonState >> 16);
        if (turn == 0) return std::nullopt;
        return PointerEvent{row, column, turn > 0 ? PointerAction::wheelUp : PointerAction::wheelDown};
    }
    // A button's change comes with no flag, the second press of a double click with its own;
    // motion and the wheel sideways are no press.
    if (event.eventFlags != 0 && event.eventFlags != kDoubleClick) return std::nullopt;
    if (!(event.buttonState & kMainButton) || (heldBefore & kMainButton)) return std::nullopt;
    return PointerEvent{row, column, PointerAction::press};
}

std::uint32_t buttonsHeldAfter(const ConsoleMouseEvent& event, std::uint32_t heldBefore) {
    return event.eventFlags & (kWheeled | kWheeledSideways) ? heldBefore : event.buttonState & 0xFFFF;
}

}  // namespace console
