#pragma once
// The terminal while a program's screen is up: keys unprocessed (Ctrl+C, Ctrl+Z and the quit
// key stay signals), the alternate screen, standard error kept off the screen, and the way back
// to the state found at the start on every way out: the normal end, the signals that end a
// program, a suspend, and a crash (their handlers: terminal_signals). Signals are process-wide,
// so only one session may live.

#include <chrono>
#include <string_view>

#include "console/backends/terminal/session/session_handover.hpp"

namespace console {

struct TerminalCapabilities;

class TerminalSession {
public:
    // Sets up the terminal on standard input and output. With a handover, the terminal is
    // taken over from the program that chained here: its settings found at the start and its
    // alternate screen carry on. Raises the file error (67: too many files) when what it
    // needs cannot be had; the terminal is untouched then.
    TerminalSession(const TerminalCapabilities& caps, const SessionHandover* inherited);
    // Whether the sequences that set the screen up and give it back fit where the signal
    // handlers keep them; a session is only set up for a terminal whose do, never with half
    // a sequence.
    static bool sequencesFit(const TerminalCapabilities& caps);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Puts the terminal back as found, and standard error back where it went, passing on what
    // was written to it meanwhile. Only the first call does anything.
    void restore();

    // Writes in one go, unless the terminal is handed back for a suspend. A terminal that
    // stopped reading holds it up, but never the signals that end the program.
    void write(std::string_view bytes);
    // The terminal hung up without a SIGHUP (ignored, or not the controlling terminal): the
    // program ends as if it had come.
    [[noreturn]] void endOnHangUp();

    int inputFd() const;
    int outputFd() const;
    // Readable whenever a signal left something for the backend to do.
    int wakeFd() const;
    struct Events {
        bool resized = false;
        bool resumed = false;  // back from a suspend: the screen must be drawn whole
    };
    Events takeEvents();
    bool takeBreak();
    bool breakPending() const;

    // What a program chained to from here needs. The terminal stays as it is, and the real
    // standard error stays open across the start.
    SessionHandover handOver();
    // Whether this program is the first of a chain, which leaves the keeper behind.
    bool firstOfChain() const { return !chained_; }
    // Whether bytes may be put back into the terminal's input, asked once at the start.
    bool inputMayBePutBack() const;
    // How many answers to the program's questions are still on their way, asked that long
    // ago: a restore on a signal waits for them, within kAnswerWait of the question, so that
    // none lands at the shell's prompt.
    void awaitAnswers(int count, std::chrono::microseconds askedAgo);
    // Whether the screen is up on the terminal's alternate screen, which the end takes away.
    bool onAlternateScreen() const { return alternateScreen_; }

private:
    bool chained_;
    bool alternateScreen_ = false;  // the screen is up on the terminal's alternate screen
};

}  // namespace console
