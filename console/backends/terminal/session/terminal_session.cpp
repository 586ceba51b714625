#include "console/backends/terminal/session/terminal_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "console/backends/terminal/session/terminal_compat.hpp"
#include "console/backends/terminal/session/terminal_restore.hpp"
#include "console/backends/terminal/session/terminal_signals.hpp"
#include "console/backends/terminal/session/terminal_writes.hpp"
#include "console/backends/terminal/probe/terminal_capabilities.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "console/base/error.hpp"
#include "console/files/text_files.hpp"
#include "console/run/command_line.hpp"
#include "console/system/system_compat.hpp"

namespace console {

namespace {
constexpr int kInput = kTerminalInput;
constexpr int kOutput = kTerminalOutput;
SignalShared& shared = signalShared;
bool sessionLives = false;

// The mouse's presses reported (1000), in the SGR form (1006), which knows every column; off
// in the reverse order. With Shift held the terminal selects text as it always does.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

std::string enterSequence(const TerminalCapabilities& caps, bool alternate) {
    return (alternate ? caps.enterAlternateScreen : "") + caps.underlineCursor +
           std::string(caps.mouseReports ? kMouseOn : "");
}

std::string leaveSequence(const TerminalCapabilities& caps, bool alternate) {
    return std::string(caps.mouseReports ? kMouseOff : "") + caps.resetRendition + caps.defaultCursor +
           (alternate ? caps.leaveAlternateScreen : "");
}

// Known to fit (sequencesFit).
void copyInto(char* target, std::size_t& length, const std::string& text) {
    length = text.size();
    std::memcpy(target, text.data(), length);
}

termios rawFrom(const termios& found) {
    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG stays: Ctrl+C is Ctrl+Break even while the program sleeps, and Ctrl+Z suspends.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // Reads never wait: the backend waits in poll, and reads only what is there.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Whether a user could type into the terminal in these settings: it echoes and edits lines.
bool typable(const termios& settings) { return (settings.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON); }

// The settings a chained program gives the terminal back in at its end: those handed over,
// unless they would leave it without echo while it echoes now. A chain hands its module the
// terminal in the screen's settings, which do not echo; one that echoes came from no chain,
// and no hand-over may take its echo away.
termios settingsToGiveBack(const termios& handedOver) {
    termios now{};
    if (!typable(handedOver) && ::tcgetattr(kInput, &now) == 0 && typable(now)) return now;
    return handedOver;
}

bool sameTerminal(int one, int other) {
    struct stat a {}, b {};
    return ::fstat(one, &a) == 0 && ::fstat(other, &b) == 0 && S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) &&
           a.st_rdev == b.st_rdev;
}

// A file description of the terminal of our own, so that its writes can be non-blocking
// without changing anything for the shell that shares the one it gave us: opened again
// through the process's own handle, or else by the terminal's name (no /proc).
// Nothing when neither may be opened (another user's terminal): the output is then written
// blocking, with the signals that end the program let through meanwhile.
FileDescriptor openOwnOutput() {
    for (const char* path : {terminal_compat::ownOutputPath(), static_cast<const char*>(::ttyname(kOutput))}) {
        if (path == nullptr) continue;
        FileDescriptor own(::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (own.valid() && sameTerminal(own.get(), kOutput)) return own;
    }
    return {};
}

// Standard error goes to an anonymous file while the screen is up; a file rather than a
// pipe, so that a writer can never block on it.
void captureStandardError(const SessionHandover* inherited) {
    if (inherited && inherited->realStandardError >= 0) {
        // Standard error is still the capture file of the program that chained here.
        shared.realStderr.reset(inherited->realStandardError);
        ::fcntl(shared.realStderr.get(), F_SETFD, FD_CLOEXEC);
        shared.captureFd.reset(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
    } else {
        FileDescriptor capture(system_compat::anonymousFile("standard error", AcrossStart::closed, Executable::no));
        if (!capture.valid()) {
            // Said before the screen is up, so that it stands on the terminal after the end.
            const int failure = errno;
            capture.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
            std::fprintf(stderr, "%s: no file to hold standard error while the screen is up (%s): %s\n",
                         programName(terminal_compat::invocationName()).c_str(), std::strerror(failure),
                         capture.valid() ? "it goes to /dev/null" : "it is left as it is");
        }
        if (!capture.valid()) return;
        shared.realStderr.reset(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
        if (!shared.realStderr.valid()) return;
        ::dup2(capture.get(), STDERR_FILENO);
        shared.captureFd = std::move(capture);
    }
    // Passed on to the terminal, it goes the way that cannot block.
    shared.passOnFd = sameTerminal(shared.realStderr.get(), shared.output) ? shared.output : shared.realStderr.get();
}
}  // namespace

TerminalSession::TerminalSession(const TerminalCapabilities& caps, const SessionHandover* inherited)
    : chained_(inherited != nullptr) {
    if (sessionLives) throw std::logic_error("a terminal session already lives");
    if (!sequencesFit(caps)) throw std::logic_error("the terminal's screen sequences do not fit");
    sessionLives = true;
    shared.restored = 0;
    shared.up = 0;
    shared.breakPressed = 0;
    shared.resized = 0;
    shared.resumed = 0;
    shared.realStderr.reset();
    shared.captureFd.reset();
    shared.passOnFd = -1;
    shared.answersAwaited = 0;
    shared.inputMayBePutBack = terminal_compat::inputMayBePutBack(kInput);

    if (inherited) {
        shared.found = settingsToGiveBack(inherited->found);
    } else if (::tcgetattr(kInput, &shared.found) != 0) {
        sessionLives = false;
        throw std::runtime_error("cannot read the terminal settings");
    }
    shared.raw = rawFrom(shared.found);
    const bool alternate = inherited ? inherited->alternateScreen : !caps.enterAlternateScreen.empty();
    alternateScreen_ = alternate;
    copyInto(shared.enter, shared.enterLength, enterSequence(caps, alternate));
    copyInto(shared.leave, shared.leaveLength, leaveSequence(caps, alternate));

    int wakePipe[2];
    if (terminal_compat::closingNonBlockingPipe(wakePipe) != 0) {
        sessionLives = false;
        // Too few file handles, most likely: error 67, reported with the terminal untouched.
        raiseError(fileSystemErrorNumber(errno));
    }
    shared.wakeRead.reset(wakePipe[0]);
    shared.wakeWrite.reset(wakePipe[1]);
    shared.ownOutput = openOwnOutput();
    shared.output = shared.ownOutput.valid() ? shared.ownOutput.get() : kOutput;

    // Handlers first, with their signals held back, so that no way out finds the terminal
    // half set up.
    const sigset_t held = heldSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &held, &before);
    installSignalHandlers();
    captureStandardError(inherited);
    if (inherited) {
        // The screen is already up; only the key settings are made sure of.
        ::tcsetattr(kInput, TCSANOW, &shared.raw);
        shared.up = 1;
    } else {
        takeTerminal();
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool TerminalSession::sequencesFit(const TerminalCapabilities& caps) {
    return enterSequence(caps, true).size() <= sizeof shared.enter &&
           leaveSequence(caps, true).size() <= sizeof shared.leave;
}

TerminalSession::~TerminalSession() {
    restore();
    uninstallSignalHandlers();
    shared.wakeRead.reset();
    shared.wakeWrite.reset();
    shared.ownOutput.reset();
    shared.output = kOutput;
    sessionLives = false;
}

void TerminalSession::restore() {
    const sigset_t held = heldSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &held, &before);
    restoreAll();
    shared.captureFd.reset();
    shared.realStderr.reset();
    shared.passOnFd = -1;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalSession::write(std::string_view bytes) {
    if (bytes.empty()) return;
    const sigset_t held = heldSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &held, &before);
    const sigset_t waiting = heldWhileWaiting(before);
    bool gone = false;
    if (shared.up && shared.ownOutput.valid()) {
        gone = !writeAll(shared.output, bytes.data(), bytes.size(), &waiting);
    } else if (shared.up) {
        // Blocking, the write itself waits for the terminal.
        ::sigprocmask(SIG_SETMASK, &waiting, nullptr);
        gone = !writeAll(shared.output, bytes.data(), bytes.size(), nullptr);
        ::sigprocmask(SIG_BLOCK, &held, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (gone) endOnHangUp();
}

void TerminalSession::endOnHangUp() { console::endOnHangUp(); }

int TerminalSession::inputFd() const { return kInput; }
int TerminalSession::outputFd() const { return kOutput; }
int TerminalSession::wakeFd() const { return shared.wakeRead.get(); }

TerminalSession::Events TerminalSession::takeEvents() {
    char drain[64];
    while (::read(shared.wakeRead.get(), drain, sizeof drain) > 0) {
    }
    Events events;
    if (shared.resized) shared.resized = 0, events.resized = true;
    if (shared.resumed) shared.resumed = 0, events.resumed = true;
    return events;
}

bool TerminalSession::takeBreak() {
    if (!shared.breakPressed) return false;
    shared.breakPressed = 0;
    return true;
}

bool TerminalSession::breakPending() const { return shared.breakPressed != 0; }

bool TerminalSession::inputMayBePutBack() const { return shared.inputMayBePutBack; }

void TerminalSession::awaitAnswers(int count, std::chrono::microseconds askedAgo) {
    shared.answersDueMilliseconds =
        monotonicMilliseconds() + (kAnswerWait - std::chrono::duration_cast<std::chrono::milliseconds>(askedAgo)).count();
    shared.answersAwaited = count;
}

SessionHandover TerminalSession::handOver() {
    SessionHandover handover;
    handover.found = shared.found;
    handover.alternateScreen = alternateScreen_;
    handover.realStandardError = shared.realStderr.get();
    // The next program finds the real standard error on this descriptor.
    if (shared.realStderr.valid()) ::fcntl(shared.realStderr.get(), F_SETFD, 0);
    return handover;
}

}  // namespace console
