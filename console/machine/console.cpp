#include "console/machine/console.hpp"

#include "console/machine/video_firmware.hpp"

namespace console {

namespace {
// The display's text mode with the colour burst on; on a monochrome display the burst means
// nothing.
constexpr ScreenMode kStartMode{0, true};
}  // namespace

Console::Console(Platform platform) : platform_(platform) {
    state_.mode = state_.startMode = kStartMode;
}

Console::Console(Platform platform, const ConsoleState& inherited) : platform_(platform), state_(inherited) {}

ConsoleState Console::state() const {
    // A chained module takes over the page on view as its page 0.
    ConsoleState shown = state_;
    if (visiblePage_ != 0) shown.cells = page(visiblePage_);
    return shown;
}

Frame Console::visibleFrame() const {
    Frame frame{page(visiblePage_), state_.cursorRow, cursorColumn(), state_.border,
                biosVideoMode() == video::kMonochromeTextMode, list_};
    // A name written over (a clear, another line) no longer stands for its key.
    for (const NamedKey& named : legend_) {
        const ScreenList::Place& place = named.key.place;
        if (frame.cells.characters(place.row, place.column, place.column + place.width - 1) == named.name)
            frame.legend.push_back(named.key);
    }
    return frame;
}

void Console::showLegend(std::vector<LegendKey> keys) {
    legend_.clear();
    for (LegendKey& key : keys) {
        const ScreenList::Place& place = key.place;
        std::string name = page(activePage_).characters(place.row, place.column, place.column + place.width - 1);
        legend_.push_back({key, std::move(name)});
    }
}

void Console::present() { platform_.display.present(visibleFrame()); }

void Console::statementEnd() { arithmetic_.raisePending(); }

void Console::finishSound() {
    serviceSound();
    while (!beepQueue_.empty()) {
        platform_.clock.sleepUntil(nextSoundEvent());
        serviceSound();
    }
}

void Console::finishEnding() {
    finishSound();
    files_.closeAll();
    if (biosVideoMode() != biosModeOf(state_.startMode, platform_.facts))
        setMode(state_.startMode);
    present();
}

}  // namespace console
