// The browser's key events as PC keys: the keys the programs read, the code page's letters,
// Ctrl+Break, and every browser shortcut left to the browser.
#include "console/backends/web/browser_keys.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

using Kind = PcKeyPress::Kind;

// One table row: the browser event, the press it must turn into, and the reason, which the loop
// prints as a trace when the row fails.
struct Case {
    BrowserKey pressed;
    PcKeyPress wanted;
    const char* why;
};

// The two shapes of an ordinary key. An extended key has character code 0 and its scan code in the
// second byte; a character has its code and scan code 0. So Up is {0, scan::kUp}, while Enter is
// {13, 0}.
constexpr PcKeyPress extended(std::uint8_t scan) { return {Kind::key, KeyCode{0, scan}}; }
constexpr PcKeyPress character(std::uint8_t code) { return {Kind::key, KeyCode{code, 0}}; }
constexpr PcKeyPress kBreak{Kind::ctrlBreak, {}};
// The default press, expected wherever the browser must keep the event.
constexpr PcKeyPress kBrowser{};

BrowserKey plain(std::string_view key, std::string_view code = "") { return {key, code}; }
BrowserKey withShift(std::string_view key) { return {key, "", true}; }
// The flags are positional: after key and code come Shift, Ctrl, Alt, Cmd and AltGr, as the rows
// that spell out a BrowserKey show. A flag put one place off still compiles and tests another
// shortcut.
BrowserKey withCtrl(std::string_view key, std::string_view code = "") { return {key, code, false, true}; }

// Each key that is mapped stands beside near neighbours that must not be: Ctrl+Left is a PC key
// but Ctrl+PgDn stays with the browser, and Shift leaves Up alone but turns Ins and Del into
// clipboard shortcuts. A new mapping needs a row here for both sides of its border.
TEST(BrowserKeys, MapToThePcKeysOrStayTheBrowsers) {
    // The overlong rows carry bits that would decode to plain ASCII if the length were not
    // checked: C1 AA gives 0x6A, which is j, E0 80 A0 gives 0x20, and F0 80 81 81 gives 0x41. They
    // must be refused as malformed, not typed as those letters.
    const Case cases[] = {
        {plain("ArrowUp"), extended(scan::kUp), "Up"},
        {plain("ArrowDown"), extended(scan::kDown), "Down"},
        {plain("ArrowLeft"), extended(scan::kLeft), "Left"},
        {plain("ArrowRight"), extended(scan::kRight), "Right"},
        {plain("Home"), extended(scan::kHome), "Home"},
        {plain("End"), extended(scan::kEnd), "End"},
        {plain("PageUp"), extended(scan::kPageUp), "PgUp"},
        {plain("PageDown"), extended(scan::kPageDown), "PgDn"},
        {plain("Insert"), extended(scan::kInsert), "Ins"},
        {plain("Delete"), extended(scan::kDelete), "Del"},
        {withShift("ArrowUp"), extended(scan::kUp), "Shift leaves a cursor key as it is"},
        {withCtrl("ArrowLeft"), extended(scan::kCtrlLeft), "Ctrl+Left has its own scan code"},
        {withCtrl("End"), extended(scan::kCtrlEnd), "Ctrl+End has its own scan code"},
        {withCtrl("PageDown"), kBrowser, "Ctrl+PgDn switches tabs"},
        {withCtrl("Insert"), kBrowser, "Ctrl+Ins copies"},
        {withShift("Insert"), kBrowser, "Shift+Ins pastes"},
        {withShift("Delete"), kBrowser, "Shift+Del cuts"},
        {plain("Enter"), character(13), "Enter"},
        {plain("Escape"), character(27), "Esc"},
        {plain("Backspace"), character(8), "Backspace"},
        {plain(" "), character(32), "the space bar"},
        {plain("a"), character('a'), "a letter"},
        {withShift("A"), character('A'), "a capital: the browser has applied Shift"},
        {plain("7"), character('7'), "a digit"},
        {plain("é"), character(0x82), "an accented letter of the code page"},
        {plain("ë"), character(0x89), "e with diaeresis"},
        {plain("ç"), character(0x87), "c with cedilla"},
        {plain("½"), character(0xAB), "a fraction the code page has"},
        {plain("€"), kBrowser, "not in the code page"},
        {plain("☺"), kBrowser, "the screen's symbol for byte 1 would type a control key"},
        {plain("\n"), kBrowser, "a line end (of a paste) is not Enter"},
        {plain("ab"), kBrowser, "not one character"},
        {plain("\xC3"), kBrowser, "not UTF-8"},
        {plain("\xC1\xAA"), kBrowser, "an overlong form of j is not UTF-8"},
        {plain("\xE0\x80\xA0"), kBrowser, "nor one of the blank in three bytes"},
        {plain("\xF0\x80\x81\x81"), kBrowser, "nor one of A in four"},
        {plain("Unidentified"), kBrowser, "a device keyboard's key that says nothing"},
        {withCtrl("b"), kBreak, "Ctrl+B is Ctrl+Break"},
        {BrowserKey{"B", "", true, true}, kBreak, "Ctrl+Shift+B too"},
        {withCtrl("Pause"), kBreak, "Ctrl+Pause"},
        {withCtrl("Cancel", "Pause"), kBreak, "Ctrl+Pause as some systems name it"},
        {plain("Pause"), kBrowser, "Pause alone"},
        {withCtrl("c"), kBrowser, "Ctrl+C copies"},
        {withCtrl("v"), kBrowser, "Ctrl+V pastes"},
        {withCtrl("a"), kBrowser, "Ctrl+A selects all"},
        {withCtrl("r"), kBrowser, "Ctrl+R reloads"},
        {withCtrl("f"), kBrowser, "Ctrl+F finds"},
        {withCtrl("l"), kBrowser, "Ctrl+L goes to the address bar"},
        {withCtrl("p"), kBrowser, "Ctrl+P prints"},
        {withCtrl("t"), kBrowser, "Ctrl+T opens a tab"},
        {withCtrl("w"), kBrowser, "Ctrl+W closes it"},
        {withCtrl("+"), kBrowser, "Ctrl++ zooms"},
        {withCtrl("0"), kBrowser, "Ctrl+0 resets the zoom"},
        {withCtrl("Enter"), kBrowser, "Ctrl+Enter"},
        {plain("F5"), kBrowser, "F5 reloads"},
        {plain("F11"), kBrowser, "F11 is full screen"},
        {plain("F12"), kBrowser, "F12 opens the developer tools"},
        {plain("F1"), kBrowser, "the programs read no function key"},
        {plain("Tab"), kBrowser, "Tab moves the focus"},
        {withShift("Tab"), kBrowser, "Shift+Tab moves it back"},
        {BrowserKey{"ArrowLeft", "", false, false, true}, kBrowser, "Alt+Left goes back"},
        {BrowserKey{"x", "", false, false, true}, kBrowser, "Alt with a letter opens a menu"},
        {BrowserKey{"r", "", false, false, false, true}, kBrowser, "Cmd+R reloads"},
        {BrowserKey{"@", "", false, true, true, false, true}, character('@'), "AltGr, reported as Ctrl+Alt, types"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const PcKeyPress got = pcKeyOf(c.pressed);
        // Kind and key are compared separately, so the key code counts even where no key is typed:
        // a Ctrl+Break or a refused event that still carries a code fails its row.
        EXPECT_EQ(got.kind, c.wanted.kind);
        EXPECT_EQ(got.key, c.wanted.key);
    }
}

// Only the round trip is fixed here, not how the two bytes are packed into the number.
TEST(BrowserKeys, PassThroughThePageAsOneNumber) {
    // The samples put a value in the scan byte alone, in the code byte alone (once above 127,
    // where a signed byte would go wrong), and 255 in both, so that lost or mixed bits show up.
    for (const KeyCode key : {KeyCode{0, scan::kCtrlDelete}, KeyCode{0x82, 0}, KeyCode{13, 0}, KeyCode{255, 255}}) {
        SCOPED_TRACE(keyNumber(key));
        EXPECT_EQ(keyOfNumber(keyNumber(key)), key);
    }
}

}  // namespace
}  // namespace console
