#include "console/backends/terminal/probe/terminal_capabilities.hpp"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; this one is also a member here.
#undef bell

namespace console {

namespace {
// A delay in a terminfo string, "$<5>" or "$<2.5*/>", tells tputs how long to pad; sent as
// it stands the terminal shows it as text. Terminals of today need no padding, so it goes.
std::string withoutPadding(std::string text) {
    for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
        const std::size_t end = text.find_first_not_of("0123456789.*/", at + 2);
        if (end != std::string::npos && end > at + 2 && text[end] == '>') {
            text.erase(at, end + 1 - at);
        } else {
            at += 2;
        }
    }
    return text;
}

// The entry setupterm read for the terminal.
class CurrentTerminfoEntry final : public TerminfoEntry {
public:
    std::string text(const char* capability) const override {
        // terminfo's absent and cancelled strings are null and (char*)-1.
        const char* value = tigetstr(capability);
        if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
        return value;
    }
    int number(const char* capability) const override { return tigetnum(capability); }
    bool flag(const char* capability) const override { return tigetflag(capability) > 0; }
};

// The program itself runs in the C locale; the environment's is only asked.
bool localeIsUtf8() {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = before ? before : "C";
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = ::nl_langinfo(CODESET);
        utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
    }
    std::setlocale(LC_CTYPE, kept.c_str());
    return utf8;
}

// Se of most entries names a fixed style (xterm's "CSI 2 SP q", a steady block), not the
// style the user gave the terminal; "CSI 0 SP q" gives that one back.
std::string userCursorStyle(std::string back) {
    const std::size_t digits =
        back.starts_with("\x1b[") ? back.find_first_not_of("0123456789", 2) : std::string::npos;
    const bool fixedStyle = digits != std::string::npos && digits > 2 && back.substr(digits) == " q";
    return fixedStyle ? "\x1b[0 q" : back;
}

// Whether a parameterised string asks for one parameter alone, a number: terminfo's
// formatting reads a string parameter (%s, and %l, its length) through a pointer, and a
// parameter beyond those passed from wherever the call left it.
bool takesOneNumber(std::string_view format) {
    for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at)) {
        if (++at == format.size()) break;
        if (format[at] == '%') {
            ++at;
            continue;
        }
        if (format[at] == ':') ++at;
        at = std::min(format.find_first_not_of("-+# .0123456789", at), format.size());
        if (at == format.size()) break;
        const char conversion = format[at];
        if (conversion == 's' || conversion == 'l') return false;
        if (conversion == 'p' && (at + 1 == format.size() || format[at + 1] != '1')) return false;
        at += conversion == '\'' ? 3 : 1;  // a character constant, %'c'
    }
    return true;
}

struct NamedKey {
    const char* capability;
    KeyCode key;
};

constexpr NamedKey kNamedKeys[] = {
    {"kcuu1", {0, scan::kUp}},     {"kcud1", {0, scan::kDown}},      {"kcub1", {0, scan::kLeft}},
    {"kcuf1", {0, scan::kRight}},  {"khome", {0, scan::kHome}},      {"kend", {0, scan::kEnd}},
    {"kpp", {0, scan::kPageUp}},   {"knp", {0, scan::kPageDown}},    {"kich1", {0, scan::kInsert}},
    {"kdch1", {0, scan::kDelete}}, {"kcbt", {0, scan::kShiftTab}},   {"kf1", {0, scan::kF1}},
    {"kf2", {0, scan::kF1 + 1}},   {"kf3", {0, scan::kF1 + 2}},      {"kf4", {0, scan::kF1 + 3}},
    {"kf5", {0, scan::kF1 + 4}},   {"kf6", {0, scan::kF1 + 5}},      {"kf7", {0, scan::kF1 + 6}},
    {"kf8", {0, scan::kF1 + 7}},   {"kf9", {0, scan::kF1 + 8}},      {"kf10", {0, scan::kF1 + 9}},
    {"kf11", {0, scan::kF11}},     {"kf12", {0, scan::kF12}},
};
}  // namespace

bool isAnsiCursorPlacement(std::string_view cup) {
    return cup.starts_with("\x1b[") && cup.ends_with("H") && cup.find("%d") != std::string_view::npos;
}

TerminalCapabilities capabilitiesFromEntry(const TerminfoEntry& entry, std::string_view term) {
    const auto capability = [&](const char* name) { return withoutPadding(entry.text(name)); };
    TerminalCapabilities caps;
    caps.canPlaceCursor = isAnsiCursorPlacement(capability("cup"));
    caps.colours = colourDepthFor(entry.number("colors"), term);
    caps.enterAlternateScreen = capability("smcup");
    caps.leaveAlternateScreen = capability("rmcup");
    if (caps.enterAlternateScreen.empty() || caps.leaveAlternateScreen.empty())
        caps.enterAlternateScreen.clear(), caps.leaveAlternateScreen.clear();
    if (const std::string reset = capability("sgr0"); !reset.empty()) caps.resetRendition = reset;
    if (std::string sound = capability("bel"); !sound.empty()) caps.bell = sound;
    caps.cursorReportRequest = capability("u7");
    caps.mouseReports = !capability("kmous").empty();
    for (const NamedKey& named : kNamedKeys)
        if (std::string bytes = capability(named.capability); !bytes.empty())
            caps.keys.push_back(KeySequence{std::move(bytes), named.key});
    const std::string rep = capability("rep");
    caps.repeat = rep.find("\x1b[%p2%{1}%-%db") != std::string::npos;
    caps.backColourErase = entry.flag("bce");
    caps.eraseCharacters = capability("ech") == "\x1b[%p1%dX";
    caps.eraseLine = capability("el") == "\x1b[K";
    caps.eraseDown = capability("ed") == "\x1b[J";
    caps.autoWrap = entry.flag("am") && entry.flag("xenl");
    if (const std::string style = capability("Ss"), back = capability("Se");
        !style.empty() && !back.empty() && takesOneNumber(style)) {
        // Style 3: a blinking underline, as the PC's cursor.
        if (const char* underline = tiparm(style.c_str(), 3)) caps.underlineCursor = underline;
        if (!caps.underlineCursor.empty()) caps.defaultCursor = userCursorStyle(back);
    }
    return caps;
}

TerminalCapabilities readTerminalCapabilities(int fd) {
    const bool utf8 = localeIsUtf8();
    TerminalCapabilities caps;
    int status = 0;
    if (setupterm(nullptr, fd, &status) != OK) {
        caps.canPlaceCursor = true;
        caps.colours = ColourDepth::eight;
    } else {
        const char* term = std::getenv("TERM");
        caps = capabilitiesFromEntry(CurrentTerminfoEntry{}, term ? term : "");
        // The entry's strings have been copied; the terminal's description is not kept.
        del_curterm(cur_term);
    }
    caps.utf8 = utf8;
    return caps;
}

}  // namespace console
