#include "console/backends/terminal/terminal_backend.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "console/backends/terminal/width_probe.hpp"

namespace console {

namespace {
timespec timeoutUntil(MachineTime now, MachineTime until) {
    const auto left = std::max(until - now, MachineTime(0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return timespec{static_cast<time_t>(std::min<std::int64_t>(seconds.count(), 86400 * 2)),
                    static_cast<long>((left - seconds).count() * 1000)};
}
}  // namespace

TerminalBackend::TerminalBackend(TerminalSession& session, const TerminalCapabilities& caps,
                                 const TerminalHandover* inherited)
    : session_(session),
      colours_(caps.colours),
      bell_(caps.bell),
      writer_(caps.colours, caps.utf8),
      decoder_(caps.keys),
      size_(querySize()),
      epoch_(std::chrono::steady_clock::now()),
      modules_(session, writer_, ambiguousWidth_) {
    if (inherited) {
        ambiguousWidth_ = inherited->ambiguousWidth;
    } else if (caps.utf8 && !caps.cursorReportRequest.empty()) {
        // Asked once in a run: a resumed program keeps the answer, a chained one inherits it.
        const WidthProbe probe = probeAmbiguousWidth(
            session_.inputFd(), [this](std::string_view bytes) { session_.write(bytes); },
            caps.cursorReportRequest);
        ambiguousWidth_ = probe.width;
        decoder_.feed(probe.typedMeanwhile, now());
    }
    writer_ = ScreenWriter(caps.colours, caps.utf8, ambiguousWidth_);
    if (inherited) writer_.assume(inherited->shown);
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
    handleSignals();
    // Keys typed ahead are taken first and the screen drawn once they are used up: on a slow
    // line every frame in between would cost its bytes for a picture nobody sees.
    heldBack_ = keyTypedAhead();
    if (heldBack_) return;
    if (!draw()) waitWhileTooSmall();
}

bool TerminalBackend::keyTypedAhead() { return decoder_.pending() || inputReadable(); }

void TerminalBackend::drawHeldBack() {
    if (!heldBack_) return;
    heldBack_ = false;
    if (!draw()) waitWhileTooSmall();
}

void TerminalBackend::finish() { drawHeldBack(); }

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
    const int ready = ::ppoll(fds, 2, until == MachineTime::max() ? nullptr : &timeout, nullptr);
    if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) session_.endOnHangUp();
}

std::optional<KeyCode> TerminalBackend::takeKey() {
    handleSignals();
    for (;;) {
        if (std::optional<KeyCode> key = decoder_.take(now())) return key;
        // One byte at a time, so that keys typed ahead stay in the terminal until they are
        // taken, and are left for whatever runs next if the program never takes them.
        std::uint8_t byte;
        const ssize_t read = ::read(session_.inputFd(), &byte, 1);
        if (read == 1) {
            decoder_.feed(std::span(&byte, 1), now());
            continue;
        }
        if (read < 0 && errno == EIO) session_.endOnHangUp();
        if (!decoder_.incomplete()) return std::nullopt;
        // An Esc that may begin a sequence: the rest comes at once, or it is the Esc key.
        drawHeldBack();
        block(decoder_.deadline(), true);
    }
}

bool TerminalBackend::keyWaiting() {
    handleSignals();
    // Looks without reading, so that a key the program tests for but never reads stays.
    return decoder_.pending() || inputReadable();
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
        block(time, false);
    }
}

void TerminalBackend::play(const Note&, MachineTime) { session_.write(bell_); }

}  // namespace console
