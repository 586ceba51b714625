#include "console/backends/terminal/terminal_backend.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <tuple>

#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/backends/terminal/session/typed_text.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "console/base/pointer_keys.hpp"
#include "console/system/file_descriptor.hpp"

namespace console {

namespace {
// Device status: a terminal answers ESC [ 0 n at once, which times the line.
constexpr std::string_view kStatusRequest = "\x1b[5n";
// A round trip from which on a pause waits for its screen to reach the terminal, and how long
// after the question a terminal that has not answered it is taken not to.
constexpr MachineTime kSlowLine = std::chrono::milliseconds(50);
constexpr MachineTime kSilentTerminal = std::chrono::milliseconds(300);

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
    : session_(session),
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
      size_(querySize()),
      epoch_(std::chrono::steady_clock::now()),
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
    while (readingAhead() && inputReadable()) {
        std::uint8_t bytes[256];
        const std::size_t room = TerminalHandover::kLongestTypedAhead - decoder_.pendingCount();
        const ssize_t read = ::read(session_.inputFd(), bytes, std::min(sizeof bytes, room));
        if (read <= 0) {
            if (read < 0 && errno == EIO) session_.endOnHangUp();
            return;
        }
        decoder_.feed(std::span(bytes, static_cast<std::size_t>(read)), now());
        takeAnswers();
    }
}

void TerminalBackend::takeAnswers() {
    bool found = false;
    for (const CursorReport& report : decoder_.takeReports()) {
        if (answersAwaited_ == 0 || report.row != kQuestionRow) continue;  // a late or stray report
        if (answers_.columns.empty()) takeRoundTrip(report.at - askedAt_);
        answers_.columns.push_back(report.column);
        --answersAwaited_;
        found = true;
    }
    for (const MachineTime at : decoder_.takeStatusReports()) {
        ++statusReports_;
        if (!measureAskedAt_) continue;  // one nobody asked for
        const MachineTime roundTrip = at - *measureAskedAt_;
        measureAskedAt_.reset();
        takeRoundTrip(roundTrip);
    }
    publishAwaited();
    if (found) applyFindings();
}

void TerminalBackend::takeRoundTrip(MachineTime roundTrip) {
    // An arrow key's bytes may come as far apart as the line's round trip: the Esc wait
    // follows the least of the series, so that one slow answer does not hold it up.
    leastRoundTrip_ = std::min(leastRoundTrip_, roundTrip);
    answers_.escapeTimeout =
        std::chrono::duration_cast<std::chrono::milliseconds>(KeyDecoder::escapeTimeoutFor(leastRoundTrip_));
    decoder_.setEscapeTimeout(answers_.escapeTimeout);
    // A slow answer may have been a moment's: the line is asked again, a few times at most.
    if (KeyDecoder::escapeTimeoutFor(roundTrip) > KeyDecoder::kEscapeTimeout && followUpsLeft_ > 0) {
        --followUpsLeft_;
        askRoundTrip();
    }
}

void TerminalBackend::measureAgain() {
    if (!canMeasure_ || awaitingRoundTrip()) return;
    leastRoundTrip_ = MachineTime::max();
    followUpsLeft_ = kFollowUps;
    askRoundTrip();
}

void TerminalBackend::askRoundTrip() {
    session_.write(kStatusRequest);
    measureAskedAt_ = now();
    publishAwaited();
}

bool TerminalBackend::awaitingRoundTrip() {
    // A terminal that does not answer it within the answer wait never will.
    if (measureAskedAt_ && now() - *measureAskedAt_ >= kAnswerWait) measureAskedAt_.reset();
    return measureAskedAt_.has_value();
}

bool TerminalBackend::awaiting() { return answersAwaited_ > 0 || awaitingRoundTrip(); }

bool TerminalBackend::readingAhead() {
    return (awaiting() || awaitingShown_) && decoder_.pendingCount() < TerminalHandover::kLongestTypedAhead;
}

MachineTime TerminalBackend::lastAskedAt() const {
    return measureAskedAt_ ? std::max(*measureAskedAt_, askedAt_) : askedAt_;
}

void TerminalBackend::publishAwaited() {
    session_.awaitAnswers(answersAwaited_ + (measureAskedAt_ ? 1 : 0), now() - lastAskedAt());
}

void TerminalBackend::applyFindings() {
    const TerminalFindings findings = findingsFrom(answers_.columns);
    answers_.width = findings.width;
    const TerminalAbilities abilities = abilitiesFound(answers_.abilities, findings, options_);
    const AmbiguousWidth width = drawnAs(answers_.width, options_);
    // A repeat the terminal did not do may have left cells out.
    const bool repeatFailed = (answers_.abilities.repeatAscii && !abilities.repeatAscii) ||
                              (answers_.abilities.repeatOthers && !abilities.repeatOthers);
    if (width == writerWidth_ && abilities == answers_.abilities) return;
    const bool whole = width != writerWidth_ || repeatFailed;
    const ShownScreen shown = writer_.shown();
    answers_.abilities = abilities;
    writerWidth_ = width;
    writer_ = ScreenWriter(colours_, utf8_, width, answers_.abilities);
    if (!whole) {
        writer_.assume(shown);
    } else if (!heldBack_) {
        showingTooSmall_ = false;
        draw();
    }
}

Platform TerminalBackend::platform() {
    return Platform{*this, *this, *this, *this, facts(), &modules_};
}

DisplayFacts TerminalBackend::facts() const {
    DisplayFacts facts;
    facts.displayType = colours_ == ColourDepth::none ? 3 : 2;
    return facts;
}

TerminalSize TerminalBackend::querySize() const {
    winsize window{};
    if (::ioctl(session_.outputFd(), TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0)
        return TerminalSize{};  // a terminal that does not say is taken to fit
    return TerminalSize{window.ws_row, window.ws_col};
}

bool TerminalBackend::draw() {
    if (!frame_) return true;
    const TerminalSize now = size_;
    if (!now.fits()) {
        if (!showingTooSmall_ || tooSmallShown_ != now) {
            session_.write(writer_.renderTooSmall(now));
            showingTooSmall_ = true;
            tooSmallShown_ = now;
        }
        return false;
    }
    showingTooSmall_ = false;
    session_.write(writer_.render(*frame_, now));
    return true;
}

bool TerminalBackend::takeResize() {
    const TerminalSession::Events events = session_.takeEvents();
    if (!events.resized && !events.resumed) return false;
    // The terminal may have reflowed or been drawn over: everything is drawn again.
    size_ = querySize();
    writer_.forget();
    showingTooSmall_ = false;
    return true;
}

void TerminalBackend::handleSignals() {
    if (takeResize()) draw();
    waitWhileTooSmall();
}

void TerminalBackend::waitWhileTooSmall() {
    if (!showingTooSmall_ || gaveWayToBreak_) return;
    while (!draw()) {
        if (session_.breakPending()) {
            gaveWayToBreak_ = true;
            return;
        }
        block(MachineTime::max(), false);
        takeResize();
    }
    // Typed at a screen nobody could see.
    discardKeys();
}

void TerminalBackend::present(const Frame& frame) {
    frame_ = frame;
    std::tie(frame_->cursorRow, frame_->cursorColumn) = cursorShown(frame, options_.access);
    handleSignals();
    takeInput();
    // Keys typed ahead are taken first and the screen drawn once they are used up: on a slow
    // line every frame in between would cost its bytes for a picture nobody sees.
    heldBack_ = keyTypedAhead();
    if (heldBack_) return;
    if (!draw()) waitWhileTooSmall();
}

void TerminalBackend::awaitShown(MachineTime atMost) {
    drawHeldBack();
    if (!canMeasure_ || showingTooSmall_) return;
    const MachineTime until = now() + atMost;
    awaitingShown_ = true;
    const auto waitUntil = [this](MachineTime end, auto done) {
        while (!done() && now() < end && !session_.breakPending()) {
            block(end, true);
            takeInput();
        }
    };
    // Whether the line is slow shows in the first answer to the question, where it comes soon.
    const MachineTime silent = std::min(until, askedAt_ + kSilentTerminal);
    waitUntil(silent, [this] { return !answers_.columns.empty() || answersAwaited_ == 0; });
    if (leastRoundTrip_ != MachineTime::max() && leastRoundTrip_ >= kSlowLine) {
        // The terminal answers once everything sent before the request has reached it; one
        // on its way already was sent after the frame.
        const std::uint64_t answered = statusReports_ + 1;
        if (!awaitingRoundTrip()) askRoundTrip();
        waitUntil(until, [this, answered] { return statusReports_ >= answered; });
    }
    awaitingShown_ = false;
}

bool TerminalBackend::keyTypedAhead() { return !pointerKeys_.empty() || decoder_.pending() || inputReadable(); }

void TerminalBackend::drawHeldBack() {
    if (!heldBack_) return;
    heldBack_ = false;
    if (!draw()) waitWhileTooSmall();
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
    if (!frame_ || frame_->cells != CellGrid{} || frame_->border != 0 || showingTooSmall_) return;
    char cursor[24];
    std::snprintf(cursor, sizeof cursor, "\x1b[%d;%dH", frame_->cursorRow, frame_->cursorColumn);
    session_.write(resetRendition_ + "\x1b[H\x1b[2J" + cursor);
}

void TerminalBackend::giveBackTypedText() {
    // A terminal's input can only be looked into by reading it: what cannot go back is left
    // where it is, unread.
    if (!session_.inputMayBePutBack()) return;
    const auto readAll = [this] {
        std::uint8_t bytes[256];
        ssize_t read;
        while (inputReadable() && (read = ::read(session_.inputFd(), bytes, sizeof bytes)) > 0)
            decoder_.feed(std::span(bytes, static_cast<std::size_t>(read)), now());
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

void TerminalBackend::block(MachineTime until, bool forKeys) {
    // The keyboard is watched for a hang-up even when keys are not waited for.
    pollfd fds[2] = {{session_.wakeFd(), POLLIN, 0}, {session_.inputFd(), static_cast<short>(forKeys ? POLLIN : 0), 0}};
    const timespec timeout = timeoutUntil(now(), until);
    const int ready = terminal_compat::pollWithMask(fds, 2, until == MachineTime::max() ? nullptr : &timeout, nullptr);
    if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) session_.endOnHangUp();
}

std::optional<KeyCode> TerminalBackend::takeKey() {
    handleSignals();
    bool waitedForTheRest = false;
    for (;;) {
        if (!pointerKeys_.empty()) {
            const KeyCode key = pointerKeys_.front();
            pointerKeys_.pop_front();
            return key;
        }
        if (std::optional<TerminalInput> input = decoder_.takeInput(now())) {
            if (const PointerEvent* pointer = std::get_if<PointerEvent>(&*input)) {
                takePointer(*pointer);
                continue;
            }
            const KeyCode key = std::get<KeyCode>(*input);
            // A sequence whose rest came only after a wait: the line may be slower now.
            if (waitedForTheRest && key != KeyCode{0x1B, 0}) measureAgain();
            return key;
        }
        // One byte at a time, so that keys typed ahead stay in the terminal until they are
        // taken, and are left for whatever runs next if the program never takes them.
        std::uint8_t byte;
        const ssize_t read = ::read(session_.inputFd(), &byte, 1);
        if (read == 1) {
            decoder_.feed(std::span(&byte, 1), now());
            takeAnswers();
            continue;
        }
        if (read < 0 && errno == EIO) session_.endOnHangUp();
        if (!decoder_.incomplete()) return std::nullopt;
        // An Esc that may begin a sequence: the rest comes at once, or it is the Esc key.
        drawHeldBack();
        block(decoder_.deadline(), true);
        waitedForTheRest = true;
    }
}

bool TerminalBackend::keyWaiting() {
    handleSignals();
    takeInput();
    // Read only where what is read can go back to the terminal at the end.
    if (mouseReports_ && session_.inputMayBePutBack()) takeMouseAhead();
    // Looks without reading, so that a key the program tests for but never reads stays.
    return keyTypedAhead();
}

// What the mouse did stands for the keys it does on the screen the keys before it led to.
void TerminalBackend::takePointer(const PointerEvent& event) {
    if (frame_) std::ranges::copy(keysOfPointer(event, *frame_), std::back_inserter(pointerKeys_));
}

void TerminalBackend::takeMouseAhead() {
    // What the mouse did is read as far as it goes, and only that: a release, or a press that
    // stands for no key, is no key waiting; what follows it stays for whatever reads next.
    for (;;) {
        for (const PointerEvent& event : decoder_.takeMouseReports()) takePointer(event);
        if (!pointerKeys_.empty() || (decoder_.pending() && !decoder_.incomplete())) return;
        if (decoder_.pendingCount() >= TerminalHandover::kLongestTypedAhead || !inputReadable()) return;
        std::uint8_t byte;
        if (::read(session_.inputFd(), &byte, 1) != 1) return;
        decoder_.feed(std::span(&byte, 1), now());
        takeAnswers();
    }
}

void TerminalBackend::waitForKey(MachineTime until) {
    for (;;) {
        handleSignals();
        if (keyWaiting()) return;
        if (now() >= until) return;
        drawHeldBack();
        block(until, true);
    }
}

bool TerminalBackend::takeBreak() { return session_.takeBreak(); }

void TerminalBackend::discardKeys() {
    pointerKeys_.clear();
    decoder_.clear();
    ::tcflush(session_.inputFd(), TCIFLUSH);
}

MachineTime TerminalBackend::now() {
    return std::chrono::duration_cast<MachineTime>(std::chrono::steady_clock::now() - epoch_);
}

void TerminalBackend::sleepUntil(MachineTime time) {
    for (;;) {
        handleSignals();
        drawHeldBack();
        if (now() >= time) return;
        // An answer to the question at the start is taken as it comes.
        block(time, readingAhead());
        takeInput();
    }
}

void TerminalBackend::play(const Note&, MachineTime) { session_.write(bell_); }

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
