#include "console/backends/terminal/terminal_backend.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <tuple>

#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/backends/terminal/session/typed_text.hpp"
#include "console/base/pointer_keys.hpp"

namespace console {

namespace {
timespec timeoutUntil(MachineTime now, MachineTime until) {
    const auto left = std::max(until - now, MachineTime(0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return timespec{static_cast<time_t>(std::min<std::int64_t>(seconds.count(), 86400 * 2)),
                    static_cast<long>((left - seconds).count() * 1000)};
}

// What the terminal is taken to do until it answers: what the chaining program found, or
// what the entry and the options say.
TerminalAnswers startingAnswers(const TerminalCapabilities& caps, const TerminalOptions& options,
                                const TerminalHandover* inherited) {
    TerminalAnswers answers;
    if (inherited) {
        answers = inherited->answers;
        answers.abilities.autoWrap = caps.autoWrap;
    } else {
        answers.abilities = assumedAbilities(caps, options);
    }
    return answers;
}
}  // namespace

TerminalBackend::TerminalBackend(TerminalSession& session, const TerminalCapabilities& caps,
                                 const TerminalOptions& options, const TerminalHandover* inherited)
    : BackendCore(*this, *this),
      session_(session),
      options_(options),
      colours_(caps.colours),
      bell_(caps.bell),
      resetRendition_(caps.resetRendition),
      utf8_(drawsUtf8(caps, options)),
      answers_(startingAnswers(caps, options, inherited)),
      writerWidth_(drawnAs(answers_.width, options)),
      // Built once: it is some 50 KiB, with a rendition for every attribute.
      writer_(caps.colours, utf8_, writerWidth_, answers_.abilities),
      decoder_(caps.keys, caps.mouseReports),
      mouseReports_(caps.mouseReports),
      modules_(session, *this),
      canMeasure_(!caps.cursorReportRequest.empty()) {
    if (inherited) {
        // The answers the chaining program still awaited come here, after the keys it read.
        decoder_.setEscapeTimeout(answers_.escapeTimeout);
        answersAwaited_ = inherited->answersAwaited;
        askedAt_ = now() - inherited->sinceAsked;
        publishAwaited();
        decoder_.feed(inherited->typedAhead, now());
        writer_.assume(inherited->shown);
    } else if (utf8_ && !caps.cursorReportRequest.empty()) {
        // Asked once in a run: a resumed program keeps the answer, a chained one inherits it.
        session_.write(terminalQuestion(caps.cursorReportRequest, caps.repeat));
        askedAt_ = now();
        answersAwaited_ = answersTo(caps.repeat);
        followUpsLeft_ = kFollowUps;
        publishAwaited();
    }
}

void TerminalBackend::takeInput() {
    // Keys beyond what a chain can hand on stay in the terminal, and the answers behind them
    // are looked for as they are read.
    while (readingAhead() && inputReadable())
        if (readInput(TerminalHandover::kLongestTypedAhead - decoder_.pendingCount()) == 0) return;
}

std::size_t TerminalBackend::readInput(std::size_t most) {
    std::uint8_t bytes[256];
    ssize_t read;
    do read = ::read(session_.inputFd(), bytes, std::min(sizeof bytes, most));
    while (read < 0 && errno == EINTR);
    // Nothing there reads as 0 (the session reads with no minimum) or EAGAIN; a terminal that
    // hung up as EIO, or as the poll's hang-up, which inputReadable and block watch for.
    if (read < 0 && errno == EIO) session_.endOnHangUp();
    if (read <= 0) return 0;
    decoder_.feed(std::span(bytes, static_cast<std::size_t>(read)), now());
    takeAnswers();
    return static_cast<std::size_t>(read);
}

Platform TerminalBackend::platform() { return BackendCore::platform(facts(), &modules_); }

DisplayFacts TerminalBackend::facts() const {
    DisplayFacts facts;
    facts.displayType = colours_ == ColourDepth::none ? 3 : 2;
    return facts;
}

ViewSize TerminalBackend::viewSize() {
    winsize window{};
    if (::ioctl(session_.outputFd(), TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0)
        return ViewSize{};  // a terminal that does not say is taken to fit
    return ViewSize{window.ws_row, window.ws_col};
}

void TerminalBackend::drawFrame(const Frame& frame, ViewSize size) {
    const std::pair cursor = cursorShown(frame, options_.access);
    if (cursor == std::pair{frame.cursorRow, frame.cursorColumn}) return session_.write(writer_.render(frame, size));
    Frame moved = frame;
    std::tie(moved.cursorRow, moved.cursorColumn) = cursor;
    session_.write(writer_.render(moved, size));
}

void TerminalBackend::drawTooSmall(ViewSize size) { session_.write(writer_.renderTooSmall(size)); }

void TerminalBackend::pump(ArrivedInput& arrived) {
    const TerminalSession::Events events = session_.takeEvents();
    // The answers are read once the screen is drawn again for the new size.
    if (events.resized || events.resumed) return arrived.resize();
    takeInput();
}

void TerminalBackend::lookAhead(ArrivedInput& arrived) {
    // Read only where what is read can go back to the terminal at the end.
    if (!mouseReports_ || !session_.inputMayBePutBack()) return;
    // What the mouse did is read as far as it goes, and only that: a release, or a press that
    // stands for no key, is no key waiting; what follows it stays for whatever reads next.
    for (;;) {
        bool keys = false;
        for (const PointerEvent& event : decoder_.takeMouseReports()) {
            arrived.pointer(event);
            keys = keys || (lastFrame() && !keysOfPointer(event, *lastFrame()).empty());
        }
        if (keys || (decoder_.pending() && !decoder_.incomplete())) return;
        if (decoder_.pendingCount() >= TerminalHandover::kLongestTypedAhead || !inputReadable()) return;
        if (readInput(1) != 1) return;
    }
}

void TerminalBackend::finish() {
    drawHeldBack();
    eraseInOwnColours();
    takeLateAnswers();
    giveBackTypedText();
}

void TerminalBackend::takeLateAnswers() {
    const MachineTime due = lastAskedAt() + kAnswerWait;
    while (awaiting() && now() < due) {
        block(due, true);
        takeInput();
    }
    answersAwaited_ = 0;
    measureAskedAt_.reset();
    session_.awaitAnswers(0, MachineTime(0));
}

void TerminalBackend::eraseInOwnColours() {
    if (session_.onAlternateScreen() && alternateScreenShown(options_)) return;
    const Frame* frame = lastFrame();
    if (!frame || frame->cells != CellGrid{} || frame->border != 0 || showingTooSmall()) return;
    const auto [row, column] = cursorShown(*frame, options_.access);
    char cursor[24];
    std::snprintf(cursor, sizeof cursor, "\x1b[%d;%dH", row, column);
    session_.write(resetRendition_ + "\x1b[H\x1b[2J" + cursor);
}

void TerminalBackend::giveBackTypedText() {
    // A terminal's input can only be looked into by reading it: what cannot go back is left
    // where it is, unread.
    if (!session_.inputMayBePutBack()) return;
    const auto readAll = [this] {
        while (inputReadable() && readInput(256) > 0) {
        }
    };
    readAll();
    std::vector<std::uint8_t> bytes = decoder_.takeBytes();
    // The rest of a key's sequence that comes within the Esc wait is the key's, not the shell's.
    const MachineTime until = now() + decoder_.escapeTimeout();
    while (endsInSequenceCutShort(bytes.data(), bytes.size()) && now() < until) {
        block(until, true);
        readAll();
        const std::vector<std::uint8_t> more = decoder_.takeBytes();
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    int answers = 0;
    const std::size_t text = keepTypedText(bytes.data(), bytes.size(), answers);
    putBackIntoInput(session_.inputFd(), bytes.data(), text);
}

bool TerminalBackend::inputReadable() {
    pollfd input{session_.inputFd(), POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return false;
    if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) session_.endOnHangUp();
    return (input.revents & POLLIN) != 0;
}

bool TerminalBackend::block(MachineTime until, bool forInput) {
    // The keyboard is watched for a hang-up even when keys are not waited for; an answer to
    // the question at the start is taken as it comes.
    const short input = forInput || readingAhead() ? POLLIN : 0;
    pollfd fds[2] = {{session_.wakeFd(), POLLIN, 0}, {session_.inputFd(), input, 0}};
    const timespec timeout = timeoutUntil(now(), until);
    const int ready = terminal_compat::pollWithMask(fds, 2, until == MachineTime::max() ? nullptr : &timeout, nullptr);
    if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) session_.endOnHangUp();
    return false;
}

std::optional<MachineTime> TerminalBackend::readKey(ArrivedInput& arrived) {
    for (;;) {
        if (std::optional<TerminalInput> input = decoder_.takeInput(now())) {
            if (const PointerEvent* pointer = std::get_if<PointerEvent>(&*input)) {
                arrived.pointer(*pointer);
                return std::nullopt;
            }
            const KeyCode key = std::get<KeyCode>(*input);
            // A sequence whose rest came only after a wait: the line may be slower now.
            if (std::exchange(waitedForTheRest_, false) && key != KeyCode{0x1B, 0}) measureAgain();
            arrived.key(key);
            return std::nullopt;
        }
        if (readInput(1) == 1) continue;
        // An Esc that may begin a sequence: the rest comes at once, or it is the Esc key.
        waitedForTheRest_ = decoder_.incomplete();
        if (!waitedForTheRest_) return std::nullopt;
        return decoder_.deadline();
    }
}

void TerminalBackend::discardInput(ArrivedInput&) {
    decoder_.clear();
    ::tcflush(session_.inputFd(), TCIFLUSH);
}

TerminalHandover TerminalBackend::handOver() {
    drawHeldBack();
    TerminalHandover handover;
    handover.session = session_.handOver();
    handover.shown = writer_.shown();
    handover.answers = answers_;
    handover.answersAwaited = answersAwaited_;
    handover.sinceAsked = std::chrono::duration_cast<std::chrono::milliseconds>(now() - askedAt_);
    // Kept as well, for the end that follows should the module fail to start.
    handover.typedAhead = decoder_.takeBytes();
    decoder_.feed(handover.typedAhead, now());
    return handover;
}

}  // namespace console
