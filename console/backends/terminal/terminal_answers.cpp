// What the terminal answers: the answers to the question at the start and what they find,
// and the line's round trips, which the Esc wait follows.
#include <algorithm>

#include "console/backends/terminal/chain/terminal_handover.hpp"
#include "console/backends/terminal/terminal_backend.hpp"

namespace console {

namespace {
// Device status: a terminal answers ESC [ 0 n at once, which times the line.
constexpr std::string_view kStatusRequest = "\x1b[5n";
// A round trip from which on a pause waits for its screen to reach the terminal, and how long
// after the question a terminal that has not answered it is taken not to.
constexpr MachineTime kSlowLine = std::chrono::milliseconds(50);
constexpr MachineTime kSilentTerminal = std::chrono::milliseconds(300);
}  // namespace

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
    if (whole) redraw();
    else writer_.assume(shown);
}

void TerminalBackend::awaitShown(MachineTime atMost) {
    if (!canMeasure_) return;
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

}  // namespace console
