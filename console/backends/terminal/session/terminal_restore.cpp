#include "console/backends/terminal/session/terminal_restore.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/backends/terminal/session/standard_error_capture.hpp"
#include "console/backends/terminal/session/terminal_signals.hpp"
#include "console/backends/terminal/session/terminal_writes.hpp"
#include "console/backends/terminal/session/typed_text.hpp"

namespace console {

namespace {
// How long a restore waits for a terminal that stopped reading before it gives up on it.
constexpr int kRestoreWaitMilliseconds = 200;

SignalShared& shared = signalShared;

// Answers still on their way would land at the shell's prompt: within their time they are
// waited for and taken out of what the terminal sent; the typed text read meanwhile goes back.
void takeLateAnswers() {
    if (shared.answersAwaited <= 0 || !shared.up) return;
    std::size_t size = 0;
    while (answersAmong(shared.drained, size) < shared.answersAwaited && size < sizeof shared.drained) {
        const std::int64_t left = shared.answersDueMilliseconds.load() - monotonicMilliseconds();
        if (left <= 0) break;
        pollfd input{kTerminalInput, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(input.revents & POLLIN)) break;
        const ssize_t n = ::read(kTerminalInput, shared.drained + size, sizeof shared.drained - size);
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    shared.answersAwaited = 0;
    int answers = 0;
    const std::size_t text = keepTypedText(shared.drained, size, answers);
    if (shared.inputMayBePutBack) putBackIntoInput(kTerminalInput, shared.drained, text);
}

// Bytes of the capture file from the position up to the end, false when the way it goes is gone.
bool passOnCapturedFrom(off_t at, off_t end, StandardErrorPassOn& passOn) {
    char buffer[4096];
    ssize_t n;
    while (at < end && (n = ::pread(shared.captureFd.get(), buffer,
                                    static_cast<std::size_t>(std::min<off_t>(end - at, sizeof buffer)), at)) > 0) {
        if (!passOn.write(buffer, static_cast<std::size_t>(n))) return false;
        at += n;
    }
    return true;
}

void passOnCaptureFile(StandardErrorPassOn& passOn) {
    struct stat file {};
    if (!shared.captureFd.valid() || ::fstat(shared.captureFd.get(), &file) != 0) return;
    const off_t head = static_cast<off_t>(kCapturedHead), tail = static_cast<off_t>(kCapturedTail);
    if (file.st_size <= head + tail) {
        passOnCapturedFrom(0, file.st_size, passOn);
        return;
    }
    char note[kLongestLeftOutNote];
    if (passOnCapturedFrom(0, head, passOn) &&
        passOn.write(note, leftOutNote(static_cast<std::uint64_t>(file.st_size - head - tail), note)))
        passOnCapturedFrom(file.st_size - tail, file.st_size, passOn);
}
}  // namespace

void giveTerminalBack() {
    if (!shared.up) return;
    shared.up = 0;
    writeWithinLimit(shared.output, shared.leave, shared.leaveLength, kRestoreWaitMilliseconds);
    // TCSANOW: keys typed ahead stay for whatever reads the terminal next.
    ::tcsetattr(kTerminalInput, TCSANOW, &shared.found);
}

void takeTerminal() {
    ::tcsetattr(kTerminalInput, TCSANOW, &shared.raw);
    writeWithinLimit(shared.output, shared.enter, shared.enterLength, kRestoreWaitMilliseconds);
    shared.up = 1;
}

void restoreAll() {
    if (shared.restored) return;
    restoreTerminal();
    StandardErrorPassOn passOn(shared.passOnFd, kPassOnMilliseconds);
    giveStandardErrorBack(passOn);
    passOn.finish();
}

void restoreTerminal() {
    shared.restored = 1;
    takeLateAnswers();
    giveTerminalBack();
}

void giveStandardErrorBack(StandardErrorPassOn& passOn) {
    if (!shared.realStderr.valid()) return;
    ::dup2(shared.realStderr.get(), STDERR_FILENO);
    passOnCaptureFile(passOn);
}

}  // namespace console
