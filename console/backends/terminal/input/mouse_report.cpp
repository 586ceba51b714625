#include "console/backends/terminal/input/mouse_report.hpp"

#include <algorithm>

#include "console/base/cell_grid.hpp"

namespace console {

namespace {
// A mouse report's button code: the button in the low two bits (3 a release in the older
// form), 4, 8 and 16 for Shift, Alt and Ctrl, 32 for motion, 64 for the wheel.
constexpr int kModifierBits = 4 | 8 | 16;
constexpr int kMotionBit = 32;
constexpr int kWheelBit = 64;
}  // namespace

std::optional<PointerEvent> pointerEventOf(int button, int column, int row, bool pressed) {
    if (!pressed || (button & kMotionBit) || row < 1 || row > kRows || column < 1 || column > kColumns)
        return std::nullopt;
    PointerEvent event{row, column, PointerAction::press};
    switch (button & ~kModifierBits) {
        case 0: return event;
        case kWheelBit: event.action = PointerAction::wheelUp; return event;
        case kWheelBit + 1: event.action = PointerAction::wheelDown; return event;
        default: return std::nullopt;
    }
}

std::optional<std::array<int, 3>> sgrReportNumbers(std::string_view parameters) {
    std::array<int, 3> numbers{};
    std::size_t at = 0;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (k > 0 && (at >= parameters.size() || parameters[at++] != ';')) return std::nullopt;
        const std::size_t digits = at;
        for (; at < parameters.size() && parameters[at] >= '0' && parameters[at] <= '9'; ++at)
            numbers[k] = std::min(numbers[k] * 10 + (parameters[at] - '0'), 10000);
        if (at == digits) return std::nullopt;
    }
    if (at != parameters.size()) return std::nullopt;
    return numbers;
}

std::optional<PointerEvent> olderMouseReportEvent(std::uint8_t button, std::uint8_t column, std::uint8_t row) {
    const int code = button - 0x20;
    // A release names no button, only 3.
    return pointerEventOf(code, column - 0x20, row - 0x20, (code & 3) != 3 || (code & kWheelBit));
}

}  // namespace console
