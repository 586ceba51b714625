#pragma once
// The platform on a real terminal: the screen drawn by a diffing writer, keys decoded from
// what the terminal sends, the machine clock from the monotonic clock, and the beep as the
// terminal's bell. Every wait blocks in the kernel until a key, a signal or the time comes.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/backends/core/backend_core.hpp"
#include "console/backends/terminal/input/key_decoder.hpp"
#include "console/backends/terminal/output/screen_writer.hpp"
#include "console/backends/terminal/probe/terminal_capabilities.hpp"
#include "console/backends/terminal/chain/terminal_module_starter.hpp"
#include "console/backends/terminal/session/terminal_session.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "console/backends/terminal/terminal_options.hpp"

namespace console {

class TerminalBackend final : public BackendCore,
                              private ScreenPort,
                              private InputPort,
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

    TerminalHandover handOver() override;
    // The program is ending: draws a frame held back for keys typed ahead, takes the answers
    // to the question still on their way, and of the keys left for what runs next gives the
    // typed text back, up to the first key that is not text (typed_text.hpp).
    void finish();

private:
    // The screen port: the writer's diff, held back while keys typed ahead wait, since every
    // frame costs its bytes on a slow line; the bell.
    ViewSize viewSize() override;
    void drawFrame(const Frame& frame, ViewSize size) override;
    void drawTooSmall(ViewSize size) override;
    void forgetShown() override { writer_.forget(); }
    bool holdsBackForTypedKeys() const override { return true; }
    void sound(const Note&, MachineTime) override { session_.write(bell_); }
    // On a slow line, until the terminal has answered a status request sent after the frame.
    void awaitShown(MachineTime atMost) override;

    // The input port. The news of a resize or a resume comes from the signals; while an answer
    // is awaited, what the terminal sent is read at once, so that the answer is seen among the
    // keys typed before it. Keys are read one byte at a time as the program takes them, so
    // that keys typed ahead stay in the terminal, and are left for whatever runs next if the
    // program never takes them.
    void pump(ArrivedInput& arrived) override;
    std::optional<MachineTime> readKey(ArrivedInput& arrived) override;
    // Looks without reading, so that a key the program tests for but never reads stays.
    bool inputWaiting() override { return decoder_.pending() || inputReadable(); }
    // Waits in the kernel for the wake-up pipe and, if asked or reading ahead, the keyboard.
    bool block(MachineTime until, bool forInput) override;
    bool takeBreakKey() override { return session_.takeBreak(); }
    void discardInput(ArrivedInput& arrived) override;
    MachineTime time() override { return clock_.now(); }

    // The one place that reads the terminal: at most most bytes (up to 256) into the decoder,
    // and the answers among them taken; 0 where nothing is there. A hung-up terminal ends the
    // program.
    std::size_t readInput(std::size_t most);
    bool inputReadable();
    void takeInput();
    // Takes the mouse's reports that come first among what the terminal sent.
    void lookAhead(ArrivedInput& arrived) override;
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
    // When the last of the program's questions to the terminal went out.
    MachineTime lastAskedAt() const;
    // Tells the session what is awaited, for a restore on a signal.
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
    MonotonicClock clock_;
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
    int answersAwaited_ = 0;
    MachineTime askedAt_{0};
    // A key's sequence came split: its rest was waited for.
    bool waitedForTheRest_ = false;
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
