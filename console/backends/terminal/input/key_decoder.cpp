/*
 * Holds the terminal's bytes in one queue and turns its front into keys and pointer events. feed
 * appends bytes and looks among them for status and cursor reports to take out; takeInput then
 * asks match what the front stands for, erases that many bytes, and returns the result or goes
 * round again when they mean nothing. The match functions only judge and change nothing. A front
 * that could still grow stays queued until deadline(), which counts from the last feed, so feed
 * and take need times from the same clock.
 */
#include "console/backends/terminal/input/key_decoder.hpp"

#include <algorithm>
#include <string_view>

#include "console/backends/terminal/input/mouse_report.hpp"
#include "console/backends/terminal/input/sequence_keys.hpp"
#include "console/base/cp437.hpp"

namespace console {

namespace {
constexpr std::uint8_t kEsc = 0x1B;
}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeySequence> terminalKeys, bool mouseReports)
    : terminalKeys_(std::move(terminalKeys)), mouseReports_(mouseReports) {
    // Keys that are one plain byte are decoded as bytes; only sequences are looked up.
    std::erase_if(terminalKeys_, [](const KeySequence& k) { return k.bytes.size() < 2; });
}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, MachineTime now) {
    // An empty feed must not move lastFeed_, or it would put off the deadline of an Esc that is
    // waiting.
    if (bytes.empty()) return;
    // A pause as long as the Esc wait ends what was left of a sequence: the next bytes are typed.
    if (droppingSequence_ && now >= deadline()) {
        // What is queued already belongs to the old sequence, so it is dropped before the flag is
        // cleared and the new bytes join it.
        dropRestOfSequence();
        droppingSequence_ = false;
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    lastFeed_ = now;
    // A report ends in R or n, so a chunk with neither completes none and the scan is spared. The
    // scan covers the whole queue, since a report may have begun in an earlier feed.
    if (std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 'R' || b == 'n'; }) != bytes.end())
        takeOutReports(now);
}

// A round trip of 5 ms gives 10, raised to 25; 100 ms gives 200; 300 ms gives 600, cut to 500.
MachineTime KeyDecoder::escapeTimeoutFor(MachineTime roundTrip) { return clampedEscapeTimeout(2 * roundTrip); }

MachineTime KeyDecoder::clampedEscapeTimeout(MachineTime wait) {
    return std::clamp(wait, MachineTime(kEscapeTimeout), MachineTime(kLongestEscapeTimeout));
}

std::size_t statusReportAt(std::span<const std::uint8_t> bytes) {
    // One to five digits are accepted, so the longest report is eight bytes: ESC, [, five digits
    // and n. ESC [ 0 n gives 4.
    if (bytes.size() < 4 || bytes[0] != kEsc || bytes[1] != '[') return 0;
    std::size_t at = 2;
    while (at < bytes.size() && at < 7 && bytes[at] >= '0' && bytes[at] <= '9') ++at;
    return at > 2 && at < bytes.size() && bytes[at] == 'n' ? at + 1 : 0;
}

void KeyDecoder::takeOutReports(MachineTime now) {
    for (std::size_t at = 0; at < bytes_.size(); ++at) {
        if (bytes_[at] != kEsc) continue;
        // A deque is not contiguous and a span needs contiguous bytes, hence the copy. Eight bytes
        // hold the longest status report.
        const std::vector<std::uint8_t> from(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                             bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(at + 8, bytes_.size())));
        if (const std::size_t length = statusReportAt(from)) {
            statusReports_.push_back(now);
            bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(at), bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
    }
    const std::vector<std::uint8_t> bytes(bytes_.begin(), bytes_.end());
    std::vector<std::uint8_t> kept;
    std::size_t from = 0;
    while (const std::optional<FoundCursorReport> found = findCursorReport(std::span(bytes).subspan(from))) {
        const std::size_t begin = from + found->begin, end = from + found->end;
        CursorReport report = found->report;
        report.at = now;
        kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(begin));
        // A report from row 1 goes back among the bytes in its old place, where it can be matched
        // as a key: 'R' is two past 'P', which makes it F3.
        if (report.row != 1) reports_.push_back(report);
        else kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(begin), bytes.begin() + static_cast<std::ptrdiff_t>(end));
        from = end;
    }
    // A report found ends past 0, so 0 here means there was none and the queue stands as it is.
    if (from == 0) return;
    kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
    bytes_.assign(kept.begin(), kept.end());
}

// A byte outside 20h to 7Eh, such as a new Esc, cannot belong to the sequence: it ends the
// dropping and stays queued to be decoded. If the queue runs out first, the flag stays set for the
// bytes of the next feed.
void KeyDecoder::dropRestOfSequence() {
    while (droppingSequence_ && !bytes_.empty()) {
        const std::uint8_t byte = bytes_.front();
        if (byte < 0x20 || byte > 0x7E) {
            droppingSequence_ = false;
            return;
        }
        bytes_.pop_front();
        if (byte >= 0x40) droppingSequence_ = false;  // its final byte
    }
}

bool KeyDecoder::incomplete() const { return !bytes_.empty() && match().kind == Match::needMore; }

// Finds the longest terminfo string that stands whole at the front. With ESC [ 1 and ESC [ 1 ~
// both known, the bytes ESC [ 1 must wait, while ESC [ 1 A gives the shorter string with length 3
// and leaves the A.
KeyDecoder::Match KeyDecoder::matchTerminalKeys() const {
    // The key strings' chars against the bytes read, as bytes: a char above 7Fh is negative.
    const auto sameByte = [](char c, std::uint8_t byte) { return static_cast<std::uint8_t>(c) == byte; };
    Match best{Match::none};
    for (const KeySequence& sequence : terminalKeys_) {
        const std::size_t common = std::min(sequence.bytes.size(), bytes_.size());
        if (!std::equal(sequence.bytes.begin(), sequence.bytes.begin() + static_cast<std::ptrdiff_t>(common),
                        bytes_.begin(), sameByte))
            continue;
        if (common == sequence.bytes.size()) {
            if (best.kind != Match::key || sequence.bytes.size() > best.length)
                best = Match{Match::key, sequence.bytes.size(), sequence.key};
        } else if (best.kind == Match::none) {
            best = Match{Match::needMore};
        }
    }
    // A longer key string that the bytes so far begin wins over a shorter one they hold.
    if (best.kind == Match::key) {
        for (const KeySequence& sequence : terminalKeys_)
            if (sequence.bytes.size() > best.length && sequence.bytes.size() > bytes_.size() &&
                std::equal(sequence.bytes.begin(), sequence.bytes.begin() + static_cast<std::ptrdiff_t>(bytes_.size()),
                           bytes_.begin(), sameByte))
                return Match{Match::needMore};
    }
    return best;
}

KeyDecoder::Match KeyDecoder::matchEscape() const {
    // Beyond the longest sequence the bytes are not looked at: the sequence is too long.
    const std::size_t size = std::min(bytes_.size(), kLongestSequence);
    if (size < 2) return Match{Match::needMore};
    const std::uint8_t introducer = bytes_[1];
    // The SS3 form is three bytes long. An unknown third byte is dropped with the other two, or it
    // would show up as typed text.
    if (introducer == 'O') {
        if (size < 3) return Match{Match::needMore};
        if (auto key = cursorKey(bytes_[2])) return Match{Match::key, 3, *key};
        if (auto key = applicationKeypadKey(bytes_[2])) return Match{Match::key, 3, *key};
        return Match{Match::skip, 3};
    }
    if (introducer != '[') return Match{Match::key, 1, ordinary(kEsc)};  // Esc, then a key of its own

    if (size < 3) return Match{Match::needMore};
    // This has to come before the general scan, where the second [ would count as a final byte and
    // leave the letter behind as a typed key.
    if (bytes_[2] == '[') {  // the Linux console's F1 to F5
        if (size < 4) return Match{Match::needMore};
        if (bytes_[3] >= 'A' && bytes_[3] <= 'E')
            return Match{Match::key, 4, extended(static_cast<std::uint8_t>(scan::kF1 + bytes_[3] - 'A'))};
        return Match{Match::skip, 4};
    }
    // M is a final byte too, so without this branch the three bytes after it would be decoded as
    // keys.
    if (mouseReports_ && bytes_[2] == 'M') return matchOlderMouseReport();
    std::size_t i = 2;
    std::string parameters;
    while (i < size && bytes_[i] >= 0x30 && bytes_[i] <= 0x3F) parameters += static_cast<char>(bytes_[i++]);
    while (i < size && bytes_[i] >= 0x20 && bytes_[i] <= 0x2F) ++i;
    if (i >= size) return Match{Match::needMore};
    const std::uint8_t final = bytes_[i];
    // The byte that breaks the sequence stays queued: ESC [ 1 followed by another ESC drops three
    // bytes and starts afresh at the second ESC.
    if (final < 0x40 || final > 0x7E) return Match{Match::skip, i};  // not a sequence after all
    const std::size_t length = i + 1;
    // The comparison with i rules out intermediate bytes after the numbers. ESC [ < 0 ; 10 ; 5 M
    // is a press at column 10, row 5. Reports that give no event are still marked as the mouse's,
    // so that takeMouseReports goes on past them.
    if (mouseReports_ && parameters.starts_with('<') && i == 2 + parameters.size() && (final == 'M' || final == 'm')) {
        const auto numbers = sgrReportNumbers(std::string_view(parameters).substr(1));
        const auto event = numbers ? pointerEventOf((*numbers)[0], (*numbers)[1], (*numbers)[2], final == 'M') : std::nullopt;
        return event ? Match{Match::pointer, length, {}, *event, true} : Match{Match::skip, length, {}, {}, true};
    }
    if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';'))
        return Match{Match::skip, length};  // private sequences (reports) are no keys
    // The first parameter names the key; a second one (Shift, Ctrl, Alt) is left aside.
    int number = 0;
    // The cap keeps a long run of digits from overflowing, and 1000 names no key. ESC [ 15 ; 2 ~
    // gives 15, which is F5; no digits give 0.
    for (std::size_t k = 0; k < parameters.size() && parameters[k] >= '0' && parameters[k] <= '9'; ++k)
        number = std::min(number * 10 + (parameters[k] - '0'), 1000);
    // A cursor position report (a late answer to the width probe) gives a row, never the 1
    // that F3 with a modifier key sends.
    if (final == 'R' && number != 1 && parameters.find(';') != std::string::npos) return Match{Match::skip, length};
    if (final == '~') {
        if (auto key = tildeKey(number)) return Match{Match::key, length, *key};
    } else if (final == 'Z') {
        return Match{Match::key, length, extended(scan::kShiftTab)};
    } else if (auto key = cursorKey(final)) {
        return Match{Match::key, length, *key};
    }
    return Match{Match::skip, length};
}

KeyDecoder::Match KeyDecoder::matchOlderMouseReport() const {
    // ESC [ M and three bytes.
    constexpr std::size_t kLength = 6;
    // Bytes of a report carry 32 added, so a lower one cannot be part of it. The check runs before
    // all six bytes are there, so a control key is not held back by the wait for the rest.
    for (std::size_t k = 3; k < std::min(kLength, bytes_.size()); ++k)
        if (bytes_[k] < 0x20) return Match{Match::skip, 3};  // no report: the control is a key of its own
    if (bytes_.size() < kLength) return Match{Match::needMore};
    const auto event = olderMouseReportEvent(bytes_[3], bytes_[4], bytes_[5]);
    return event ? Match{Match::pointer, kLength, {}, *event, true} : Match{Match::skip, kLength, {}, {}, true};
}

// C3h alone waits for a second byte; C3h A9h is é and becomes the code page 437 byte 82h.
KeyDecoder::Match KeyDecoder::matchUtf8() const {
    // How long the character is by its lead byte: C0, C1 and F5 up lead no UTF-8.
    const std::uint8_t lead = bytes_[0];
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return Match{Match::skip, 1};
    std::string character(1, static_cast<char>(lead));
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= bytes_.size()) return Match{Match::needMore};
        // Just the lead byte goes: in E2h 41h the A is still typed.
        if ((bytes_[k] & 0xC0) != 0x80) return Match{Match::skip, 1};
        character += static_cast<char>(bytes_[k]);
    }
    std::size_t end = 0;
    const std::optional<char32_t> codePoint = decodeUtf8(character, end);
    // An overlong form or a surrogate, or a character the PC cannot type.
    const int byte = codePoint ? cp437FromCodePoint(*codePoint) : -1;
    if (byte < 0) return Match{Match::skip, length};
    return Match{Match::key, length, ordinary(static_cast<std::uint8_t>(byte))};
}

// The queue must not be empty. The result is never none, and apart from needMore its length is at
// least 1.
KeyDecoder::Match KeyDecoder::match() const {
    const std::uint8_t first = bytes_.front();
    if (first == kEsc) {
        const Match known = matchTerminalKeys();
        // needMore counts as an answer too: a built-in form that is already whole waits as long as
        // a terminfo string could still grow from it.
        if (known.kind != Match::none) return known;
        return matchEscape();
    }
    if (first == 0x7F) return Match{Match::key, 1, ordinary(8)};  // Backspace, as either byte
    // As an ordinary key this would be character 0, which marks an extended key.
    if (first == 0) return Match{Match::key, 1, extended(scan::kCtrlAt)};
    if (first < 0x80) return Match{Match::key, 1, ordinary(first)};
    return matchUtf8();
}

// Gives up one byte at a time: ESC [ left unfinished becomes the Esc key, and the [ is typed by
// the next take.
KeyDecoder::Match KeyDecoder::timedOut() const {
    if (bytes_.front() == kEsc) return Match{Match::key, 1, ordinary(kEsc)};
    return Match{Match::skip, 1};  // a UTF-8 character cut short
}

// Pointer events met on the way to the next key are lost here; a caller that wants them uses
// takeInput or takeMouseReports.
std::optional<KeyCode> KeyDecoder::take(MachineTime now) {
    for (;;) {
        const std::optional<TerminalInput> input = takeInput(now);
        if (!input) return std::nullopt;
        if (const KeyCode* key = std::get_if<KeyCode>(&*input)) return *key;
    }
}

// Takes no time and applies no deadline: an unfinished report stays queued, and so does everything
// from the first key on.
std::vector<PointerEvent> KeyDecoder::takeMouseReports() {
    std::vector<PointerEvent> events;
    dropRestOfSequence();
    while (!bytes_.empty()) {
        const Match found = match();
        if (!found.mouseReport || found.kind == Match::needMore) break;
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(found.length));
        if (found.kind == Match::pointer) events.push_back(found.event);
    }
    return events;
}

std::optional<TerminalInput> KeyDecoder::takeInput(MachineTime now) {
    for (;;) {
        dropRestOfSequence();
        if (bytes_.empty()) return std::nullopt;
        Match found = match();
        if (found.kind == Match::needMore) {
            // Still unfinished at 32 bytes. For ESC [ and 40 digits, 32 bytes go here, the other
            // 10 in dropRestOfSequence on the next round, and the flag then waits for the final
            // byte.
            if (bytes_.size() >= kLongestSequence) {
                found = Match{Match::skip, kLongestSequence};
                droppingSequence_ = true;
            } else if (now < deadline()) {
                return std::nullopt;
            } else {
                found = timedOut();
            }
        }
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(found.length));
        if (found.kind == Match::key) return found.code;
        if (found.kind == Match::pointer) return found.event;
    }
}

}  // namespace console
