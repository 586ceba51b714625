/*
 * Starts a console afresh or from the state a chaining program left, takes that state for the next
 * chain, and winds the console down when the program ends. state() and the inheriting constructor
 * mirror each other, so a field added to one needs its line in the other.
 */
#include "console/screen/console.hpp"

namespace console {

namespace {
// The display's text mode with the colour burst on; on a monochrome display the burst means
// nothing.
constexpr ScreenMode kStartMode{0, true};
}  // namespace

Console::Console(Platform platform) : platform_(platform) {
    mode_ = startMode_ = kStartMode;
}

Console::Console(Platform platform, const ConsoleState& inherited) : platform_(platform) {
    pages_[0] = inherited.cells;
    cursorRow_ = inherited.cursorRow;
    cursorColumn_ = inherited.cursorColumn;
    deferredWrap_ = inherited.deferredWrap;
    attribute_ = inherited.attribute;
    border_ = inherited.border;
    mode_ = inherited.mode;
    startMode_ = inherited.startMode;
}

ConsoleState Console::state() const {
    ConsoleState state;
    // Of the pages only the visible one goes along; the inheriting constructor puts it on page 0.
    state.cells = pages_[visiblePage_];
    state.cursorRow = cursorRow_;
    state.cursorColumn = cursorColumn_;
    state.deferredWrap = deferredWrap_;
    state.attribute = attribute_;
    state.border = border_;
    state.mode = mode_;
    state.startMode = startMode_;
    return state;
}

Frame Console::visibleFrame() const {
    return Frame{pages_[visiblePage_], cursorRow_, cursorColumn(), border_, biosVideoMode() == 7};
}

void Console::present() { platform_.display.present(visibleFrame()); }

void Console::statementEnd() { arithmetic_.raisePending(); }

void Console::finishSound() {
    serviceSound();
    // Each round sleeps to the next unplayed note's start or, once all are played, to the end of
    // the front note, which serviceSound() then drops.
    while (!beepQueue_.empty()) {
        platform_.clock.sleepUntil(nextSoundEvent());
        serviceSound();
    }
}

void Console::finishEnding() {
    finishSound();
    files_.closeAll();
    // A mode with the start mode's BIOS number is left as it is, with no mode set.
    if (biosVideoMode() != biosModeOf(startMode_, platform_.facts))
        setMode(startMode_);
    present();
}

}  // namespace console
