// The backend core takes what a pointer did among the keys, in the order they came: its keys
// are those of the screen the keys before it led to.
#include <gtest/gtest.h>

#include <deque>
#include <variant>

#include "console/backends/core/backend_core.hpp"

namespace console {
namespace {

// A port that hands over what it was given, all at once, as a console's input events come.
class GivenInput final : public InputPort {
public:
    std::deque<std::variant<KeyCode, PointerEvent>> given;
    void pump(ArrivedInput& arrived) override {
        for (const auto& input : given) {
            if (const KeyCode* key = std::get_if<KeyCode>(&input)) arrived.key(*key);
            else arrived.pointer(std::get<PointerEvent>(input));
        }
        given.clear();
    }
    bool block(MachineTime, bool) override { return true; }
    MachineTime time() override { return {}; }
};

// A list of four items on rows 10 to 13 from column 4, the bar on the one selected.
Frame listFrame(int selected) {
    Frame frame;
    ScreenList list;
    for (int row = 10; row < 14; ++row) list.items.push_back({row, 4, 13});
    list.selected = selected;
    frame.list = list;
    return frame;
}

constexpr KeyCode kDown{0, scan::kDown};
constexpr KeyCode kEnter{13, 0};

TEST(BackendCorePointer, APressCountsFromWhereTheKeysBeforeItLeftTheBar) {
    ScreenPort screen;
    GivenInput input;
    BackendCore core(screen, input);
    core.present(listFrame(0));
    // Down typed, then a press on the fourth item, before the program took the Down.
    input.given = {kDown, PointerEvent{13, 8, PointerAction::press}, PointerEvent{13, 8, PointerAction::press}};
    EXPECT_EQ(core.takeKey(), kDown);
    core.present(listFrame(1));
    // From the second item, two Downs reach the fourth; then the press on it is Enter.
    EXPECT_EQ(core.takeKey(), kDown);
    core.present(listFrame(2));
    EXPECT_EQ(core.takeKey(), kDown);
    core.present(listFrame(3));
    EXPECT_EQ(core.takeKey(), kEnter);
    EXPECT_EQ(core.takeKey(), std::nullopt);
}

TEST(BackendCorePointer, APressOnNoItemIsNoKeyAndTheKeysAfterItCome) {
    ScreenPort screen;
    GivenInput input;
    BackendCore core(screen, input);
    core.present(listFrame(0));
    input.given = {PointerEvent{2, 2, PointerAction::press}, PointerEvent{11, 5, PointerAction::wheelDown}, kEnter};
    EXPECT_EQ(core.takeKey(), kDown);  // the wheel over the list
    EXPECT_EQ(core.takeKey(), kEnter);
}

// A program that waits for any key (the credits) looks whether one waits: a press on no item
// is none, and a press on an item is one.
TEST(BackendCorePointer, APressOnNoItemLeavesNoKeyWaiting) {
    ScreenPort screen;
    GivenInput input;
    BackendCore core(screen, input);
    core.present(listFrame(0));
    input.given = {PointerEvent{2, 2, PointerAction::press}};
    EXPECT_FALSE(core.keyWaiting());
    input.given = {PointerEvent{2, 2, PointerAction::press}, PointerEvent{11, 5, PointerAction::press}};
    EXPECT_TRUE(core.keyWaiting());
    EXPECT_EQ(core.takeKey(), kDown);
}

}  // namespace
}  // namespace console
