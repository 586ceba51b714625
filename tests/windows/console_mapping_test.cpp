/*
 * Checks how Windows console data and the PC-style values of the program map to each other: key
 * events to key codes and back, character and attribute bytes to console cells, a frame to its
 * rows, and mouse events to pointer events. The inputs are built by hand from plain numbers, so
 * the cases need no key pressed and no mouse moved. Most tests walk a table of cases. The key
 * codes are also sent out as events and read back, which ties the two directions together.
 */
#include <gtest/gtest.h>

#include "console/backends/windows/console_cells.hpp"
#include "console/backends/windows/console_keys.hpp"
#include "console/backends/windows/console_pointer.hpp"

namespace console {
namespace {

// The console's numbers for the keys and flags the cases use.
constexpr std::uint16_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkMenu = 0x12;
constexpr std::uint16_t kVkEscape = 0x1B, kVkSpace = 0x20, kVkHome = 0x24, kVkUp = 0x26, kVkDelete = 0x2E;
constexpr std::uint16_t kVk2 = 0x32, kVkA = 0x41, kVkF1 = 0x70, kVkF10 = 0x79, kVkF11 = 0x7A, kVkF12 = 0x7B;
constexpr std::uint16_t kVkNumpad1 = 0x61;
// Each flag is a bit of its own in the event's last field, with left and right Ctrl apart. The
// cases below hold Ctrl with either one, so a mapping that looks at a single Ctrl bit fails.
constexpr std::uint32_t kShift = 0x0010, kLeftCtrl = 0x0008, kRightCtrl = 0x0004, kNumLock = 0x0020;

// A key code is either a character with scan 0 or character 0 with a scan code, as on the PC.
// Backspace shows why the character alone can't decide: with Ctrl the event carries 0x7F, yet the
// result must stay 8.
TEST(ConsoleKeysTest, KeysBecomeThePcCodes) {
    struct Case {
        // In order: whether the key is down, its virtual key, its character (0 for none) and the
        // flags held.
        ConsoleKeyEvent event;
        // Empty where the event gives no key, as when Shift goes down alone.
        std::optional<KeyCode> key;
        const char* why;
    };
    // Releases give nothing, with one exception: letting go of Alt with a character in the event
    // delivers that character, so é comes out as 0x82.
    const Case cases[] = {
        {{true, kVkA, u'a', 0}, KeyCode{'a', 0}, "a letter as its character"},
        {{true, 0xDE, u'ë', 0}, KeyCode{0x89, 0}, "a letter beyond ASCII as its code page 437 byte"},
        {{true, 0xDE, u'€', 0}, std::nullopt, "a character the code page lacks is no key"},
        {{true, kVkEscape, 0, 0}, KeyCode{27, 0}, "Esc by its code, also without its character"},
        {{true, kVkReturn, u'\r', 0}, KeyCode{13, 0}, "Enter"},
        {{true, kVkBack, u'\b', 0}, KeyCode{8, 0}, "Backspace"},
        {{true, kVkBack, 0x7F, kLeftCtrl}, KeyCode{8, 0}, "Ctrl+Backspace as Backspace"},
        {{true, kVkTab, u'\t', 0}, KeyCode{9, 0}, "Tab"},
        {{true, kVkTab, u'\t', kShift}, KeyCode{0, scan::kShiftTab}, "Shift+Tab as its scan code"},
        {{true, kVkF1, 0, 0}, KeyCode{0, scan::kF1}, "F1"},
        {{true, kVkF10, 0, 0}, KeyCode{0, scan::kF1 + 9}, "F10"},
        {{true, kVkF11, 0, 0}, KeyCode{0, scan::kF11}, "F11, apart from F1 to F10 as on the PC"},
        {{true, kVkF12, 0, 0}, KeyCode{0, scan::kF12}, "F12"},
        {{true, kVkUp, 0, 0x0100}, KeyCode{0, scan::kUp}, "an arrow of the cursor block"},
        {{true, kVkHome, 0, kNumLock}, KeyCode{0, scan::kHome}, "Home of the keypad without Num Lock"},
        {{true, kVkDelete, 0, 0}, KeyCode{0, scan::kDelete}, "Delete"},
        {{true, kVkNumpad1, u'1', kNumLock}, KeyCode{'1', 0}, "a keypad digit with Num Lock"},
        {{true, kVk2, 0, kRightCtrl}, KeyCode{0, scan::kCtrlAt}, "Ctrl+2 as Ctrl+@"},
        {{true, kVkSpace, 0, kLeftCtrl}, KeyCode{0, scan::kCtrlAt}, "Ctrl+Space as Ctrl+@"},
        {{true, kVkSpace, u' ', 0}, KeyCode{' ', 0}, "Space"},
        {{true, kVkA, 0x01, kLeftCtrl}, KeyCode{1, 0}, "Ctrl+A as its control character"},
        {{false, kVkA, u'a', 0}, std::nullopt, "a key let go is no key"},
        {{true, kVkShift, 0, kShift}, std::nullopt, "Shift alone is no key"},
        {{false, kVkMenu, u'é', 0}, KeyCode{0x82, 0}, "a character composed with Alt, as Alt is let go"},
    };
    for (const Case& c : cases) {
        // The cases share one expectation line, so this text is what tells which of them failed.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(pcKeyOf(c.event), c.key);
    }
}

// Keys taken in but not by the program go back to the console for a module the chain starts.
TEST(ConsoleKeysTest, AKeyPutBackIsTakenAsTheSameKey) {
    // Scan codes outside the two groups added below.
    std::vector<KeyCode> keys = {KeyCode{0, scan::kShiftTab}, KeyCode{0, scan::kCtrlAt}, KeyCode{0, scan::kF11},
                                 KeyCode{0, scan::kF12}};
    // F1 to F10 have consecutive scan codes; F11 and F12 don't follow on and are listed above.
    for (std::uint8_t scan = scan::kF1; scan < scan::kF1 + 10; ++scan) keys.push_back(KeyCode{0, scan});
    for (std::uint8_t scan : {scan::kHome, scan::kUp, scan::kPageUp, scan::kLeft, scan::kRight, scan::kEnd, scan::kDown,
                              scan::kPageDown, scan::kInsert, scan::kDelete})
        keys.push_back(KeyCode{0, scan});
    // Character 0 marks a scan code key, so the characters start at 1. The counter is an int
    // because a byte would wrap from 255 to 0 and the loop would never end.
    for (int character = 1; character < 256; ++character) keys.push_back(KeyCode{static_cast<std::uint8_t>(character), 0});
    for (const KeyCode& key : keys) {
        // Converted to int so that the trace shows numbers; a byte would print as a character.
        SCOPED_TRACE(testing::Message() << "character " << int(key.character) << ", scan " << int(key.scan));
        EXPECT_EQ(pcKeyOf(consoleKeyEventOf(key)), key);
    }
}

// The low four bits of an attribute are the foreground and the high four the background. 0x8F has
// the blink bit set over black, and the console reads the same bits as background 8, dark grey.
TEST(ConsoleCellsTest, CellsKeepThePcColoursAndShowBlinkAsBrightBackground) {
    struct Case {
        std::uint8_t character;
        std::uint8_t attribute;
        bool monochrome;
        // The cell's attribute is wider than the PC's byte: 0x800F is the console's underline bit
        // 0x8000 together with bright white 0x0F.
        ConsoleCell cell;
        const char* why;
    };
    const Case cases[] = {
        {'A', 0x1E, false, {u'A', 0x1E}, "yellow on blue: the console's bits are the PC's"},
        {0xDB, 0x4F, false, {u'█', 0x4F}, "a block glyph of the code page"},
        {0, 0x07, false, {u' ', 0x07}, "byte 0 as a blank"},
        {0x01, 0x07, false, {u'☺', 0x07}, "a low byte as its symbol"},
        {'*', 0x8F, false, {u'*', 0x8F}, "blinking white on black as white on dark grey"},
        {'m', 0x70, true, {u'm', 0x70}, "monochrome: black on light grey is reverse video"},
        {'m', 0x09, true, {u'm', 0x800F}, "monochrome: foreground 1 underlines, bit 3 brightens"},
        {'m', 0x00, true, {u'm', 0x00}, "monochrome: black on black hides"},
        {'m', 0x42, true, {u'm', 0x07}, "monochrome: any other colour is light on black"},
        {'m', 0x87, true, {u'm', 0x87}, "monochrome: blink as the bright background"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(consoleCellOf(c.character, c.attribute, c.monochrome, ConsoleGlyphs::pc), c.cell);
    }
}

// Frame positions count from 1 and the rows from 0, so the cell set at 25, 80 is found at
// [24][79]. Opposite corners are set to catch swapped or shifted indices.
TEST(ConsoleCellsTest, AFrameBecomesItsRowsCellForCell) {
    Frame frame;
    frame.cells.set(1, 1, 'K', 0x1F);
    frame.cells.set(25, 80, 0xC4, 0x70);
    const std::vector<ConsoleRow> rows = consoleRowsOf(frame, ConsoleGlyphs::pc);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0][0], (ConsoleCell{u'K', 0x1F}));
    EXPECT_EQ(rows[24][79], (ConsoleCell{u'─', 0x70}));
    // A cell nobody set comes out as a light grey on black blank.
    EXPECT_EQ(rows[12][40], (ConsoleCell{u' ', 0x07}));
    const std::vector<ConsoleRow> ascii = consoleRowsOf(frame, ConsoleGlyphs::ascii);
    EXPECT_EQ(ascii[24][79], (ConsoleCell{u'-', 0x70})) << "the frame's nearest ASCII, its colours kept";
}

// The code page decides only under the automatic choice; an explicit choice wins in both
// directions, ASCII on 437 and PC glyphs on 932.
TEST(ConsoleCellsTest, TheCodePagesWhoseFontsDrawFramesWideGetAsciiUnlessKamGlyphsSaysOtherwise) {
    struct Case {
        unsigned codePage;
        GlyphChoice choice;
        ConsoleGlyphs glyphs;
    };
    const Case cases[] = {
        {437, GlyphChoice::automatic, ConsoleGlyphs::pc},     {850, GlyphChoice::automatic, ConsoleGlyphs::pc},
        {65001, GlyphChoice::automatic, ConsoleGlyphs::pc},   {932, GlyphChoice::automatic, ConsoleGlyphs::ascii},
        {936, GlyphChoice::automatic, ConsoleGlyphs::ascii},  {949, GlyphChoice::automatic, ConsoleGlyphs::ascii},
        {950, GlyphChoice::automatic, ConsoleGlyphs::ascii},  {437, GlyphChoice::ascii, ConsoleGlyphs::ascii},
        {932, GlyphChoice::unicode, ConsoleGlyphs::pc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", choice " << static_cast<int>(c.choice));
        EXPECT_EQ(consoleGlyphsFor(c.codePage, c.choice), c.glyphs);
    }
}

// The console gives column then row from 0, a pointer event row then column from 1: {9, 4} becomes
// row 5, column 10.
TEST(ConsolePointerTest, MouseEventsBecomePointerEvents) {
    // The console's numbers for the buttons and flags the cases use.
    constexpr std::uint32_t kLeft = 0x0001, kRight = 0x0002, kMoved = 0x0001, kDoubleClick = 0x0002;
    constexpr std::uint32_t kWheeled = 0x0004, kSideways = 0x0008;
    // The wheel's turn is a signed number in the upper 16 bits of the button field: -120 is 0xFF88
    // there, giving 0xFF880000.
    const auto turned = [](int delta) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16; };
    struct Case {
        ConsoleMouseEvent event;
        // An event tells which buttons are down, not which one changed, so a press shows only
        // against the state before it.
        std::uint32_t heldBefore;
        std::optional<PointerEvent> pointer;
        const char* why;
    };
    // The last cell of the 25 by 80 screen, {79, 24}, still counts; column 80 or row 25 is outside
    // and gives nothing.
    const Case cases[] = {
        {{9, 4, kLeft, 0}, 0, PointerEvent{5, 10, PointerAction::press}, "the main button pressed, at the cell from 0"},
        {{9, 4, 0, 0}, kLeft, std::nullopt, "its release"},
        {{9, 4, kLeft, kDoubleClick}, 0, PointerEvent{5, 10, PointerAction::press}, "a double click's second press"},
        {{9, 4, kLeft | kRight, 0}, kLeft, std::nullopt, "the right button pressed while the main one is held"},
        {{9, 4, kRight, 0}, 0, std::nullopt, "the right button"},
        {{9, 4, kLeft, kMoved}, kLeft, std::nullopt, "motion with the button held"},
        {{0, 0, turned(120), kWheeled}, 0, PointerEvent{1, 1, PointerAction::wheelUp}, "the wheel turned forward"},
        {{79, 24, turned(-120), kWheeled}, 0, PointerEvent{25, 80, PointerAction::wheelDown}, "the wheel turned back"},
        {{5, 5, turned(120), kSideways}, 0, std::nullopt, "the wheel sideways"},
        {{80, 4, kLeft, 0}, 0, std::nullopt, "right of the screen in a larger window"},
        {{9, 25, kLeft, 0}, 0, std::nullopt, "below it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(pointerEventOf(c.event, c.heldBefore), c.pointer);
    }
    // The buttons held follow the buttons' events, never the wheel's turn.
    EXPECT_EQ(buttonsHeldAfter({9, 4, kLeft, 0}, 0), kLeft);
    EXPECT_EQ(buttonsHeldAfter({9, 4, 0, 0}, kLeft), 0u);
    // The wheel's upper bits must not stay in the held state, or a later comparison would see
    // buttons nobody pressed.
    EXPECT_EQ(buttonsHeldAfter({9, 4, turned(-120) | kLeft, kWheeled}, kLeft), kLeft);
    EXPECT_EQ(buttonsHeldAfter({9, 4, turned(120), kSideways}, 0), 0u);
}

}  // namespace
}  // namespace console
