#pragma once
// The platform on a real terminal: the screen drawn by a diffing writer, keys decoded from
// what the terminal sends, the machine clock from the monotonic clock, and the beep as the
// terminal's bell. Every wait blocks in the kernel until a key, a signal or the time comes.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/backends/terminal/output/screen_writer.hpp"
#include "console/backends/terminal/probe/terminal_capabilities.hpp"
#include "console/backends/terminal/chain/terminal_module_starter.hpp"
#include "console/backends/terminal/session/terminal_session.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "console/backends/terminal/terminal_options.hpp"
#include "console/base/platform.hpp"

namespace console {

class TerminalBackend final : public Display,
                              public KeySource,
                              public TickClock,
                              public Speaker,
                              public TerminalHandOverSource {
public:
    // The session must outlive the backend. A program started afresh asks the terminal how
    // wide it draws glyphs of ambiguous width and whether it repeats glyphs, and draws at
    // once as on a terminal that draws them narrow; the answer, when it comes, may have the
    // screen drawn again whole. One started by a chain takes what was found and the screen
    // the chaining program left from the handover, and sends its first frame as a diff.
    // A glyph set forced in the options holds whatever the terminal answers. With the screen
    // reader's option the cursor stands on the selected item whenever a list is shown. Where
    // caps say the mouse is reported, its reports are read.
    TerminalBackend(TerminalSession& session, const TerminalCapabilities& caps, const TerminalOptions& options,
                    const TerminalHandover* inherited = nullptr);
    Platform platform();
    // A terminal with colours is a colour display (2), one without is monochrome (3); no
    // graphics mode is offered.
    DisplayFacts facts() const;

    void present(const Frame& frame) override;
    // On a slow line, until the terminal has answered a status request sent after the frame.
    void awaitShown(MachineTime atMost) override;
    std::optional<KeyCode> takeKey() override;
    bool keyWaiting() override;
    void waitForKey(MachineTime until) override;
    bool takeBreak() override;
    void discardKeys() override;
    MachineTime now() override;
    void sleepUntil(MachineTime time) override;
    void play(const Note& note, MachineTime at) override;
    TerminalHandover handOver() override;
    // The program is ending: draws a frame held back for keys typed ahead, takes the answers
    // to the question still on their way, and of the keys left for what runs next gives the
    // typed text back, up to the first key that is not text (typed_text.hpp).
    void finish();

private:
    // Redraws after a resize or a resume; shows the request to enlarge a small terminal and
    // waits while it is shown.
    void handleSignals();
    // Takes the news of a resize or a resume: the size asked again, everything to be drawn
    // again. False when there was none.
    bool takeResize();
    // On a terminal too small for the screen the program waits, its state untouched, until
    // the screen fits; keys typed meanwhile are dropped, not queued. A Ctrl+Break meanwhile
    // lets it go on to its end undrawn.
    void waitWhileTooSmall();
    // Draws the last frame; false when the terminal is too small for it.
    bool draw();
    // Whether a key has been typed that the program has not taken yet.
    bool keyTypedAhead();
    // Takes the mouse's reports that come first among what the terminal sent.
    void takeMouseAhead();
    void takePointer(const PointerEvent& event);
    // Draws the frame held back while keys were typed ahead, before any wait.
    void drawHeldBack();
    TerminalSize querySize() const;
    // Waits in the kernel for the wake-up pipe and, if asked, the keyboard.
    void block(MachineTime until, bool forKeys);
    bool inputReadable();
    // While the question at the start is not answered, what the terminal sent is read at
    // once, so that the answer is seen among keys typed before it.
    void takeInput();
    void takeAnswers();
    // A round trip measured: the Esc wait follows the least of the series.
    void takeRoundTrip(MachineTime roundTrip);
    // A new series of round trips, when a key's sequence came split.
    void measureAgain();
    void askRoundTrip();
    // Whether an answer is on its way: to the question at the start or to a round trip's.
    bool awaiting();
    bool awaitingRoundTrip();
    // Whether what the terminal sends is read as it comes: while an answer is awaited, so
    // that it is seen among the keys typed before it, up to what a chain can hand on.
    bool readingAhead();
    // Tells the session what is awaited, for a restore on a signal.
    // When the last of the program's questions to the terminal went out.
    MachineTime lastAskedAt() const;
    void publishAwaited();
    // Without an alternate screen the last screen stays in the window: a blank one is erased
    // again after a colour reset, so that the terminal's own colours come back.
    void eraseInOwnColours();
    // Waits for answers to the question still on their way, within kAnswerWait of it.
    void takeLateAnswers();
    // Of the keys left for what runs next, puts the typed text back and drops the rest.
    void giveBackTypedText();
    // Draws with what the answers found: whole again if the glyphs change, or if the repeat
    // was used where the terminal turns out not to do it.
    void applyFindings();

    TerminalSession& session_;
    TerminalOptions options_;
    ColourDepth colours_;
    std::string bell_;
    std::string resetRendition_;
    // These before the writer, which is made from them once.
    bool utf8_;
    TerminalAnswers answers_;
    AmbiguousWidth writerWidth_;  // what the writer draws for
    ScreenWriter writer_;
    KeyDecoder decoder_;
    bool mouseReports_;
    std::deque<KeyCode> pointerKeys_;  // the keys a press or the wheel stands for, not taken yet
    int answersAwaited_ = 0;
    MachineTime askedAt_{0};
    std::optional<Frame> frame_;
    // The last frame is not drawn yet: a key typed ahead was there to be taken first.
    bool heldBack_ = false;
    TerminalSize size_;  // asked again on every resize and resume
    bool showingTooSmall_ = false;
    TerminalSize tooSmallShown_{0, 0};
    // A Ctrl+Break came while waiting for the terminal to be enlarged: no more waits for it.
    bool gaveWayToBreak_ = false;
    std::chrono::steady_clock::time_point epoch_;
    TerminalModuleStarter modules_;
    // The round trips of the line: where the terminal answers at all, the question out, the
    // least of the series, and the questions the series may still ask.
    static constexpr int kFollowUps = 2;
    bool canMeasure_;
    std::optional<MachineTime> measureAskedAt_;
    MachineTime leastRoundTrip_ = MachineTime::max();
    int followUpsLeft_ = 0;
    // Status reports had, answered or not; what the terminal sends is read meanwhile too
    // while a pause waits for its screen to be shown.
    std::uint64_t statusReports_ = 0;
    bool awaitingShown_ = false;
};

}  // namespace console
