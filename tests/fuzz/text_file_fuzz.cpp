// The text-file line reader on any file, read to its end as the notice reads "K2.ASC".
//
// The file's text is its bytes up to the first Ctrl+Z (26), or all of them. Reading line
// after line until the end-of-file test says the end:
//   - no crash, and no error but 62 (input past end), which only a read at the end gives;
//   - no line is longer than 255 characters, and none holds a Ctrl+Z;
//   - the lines, in their order, are the text with its line ends taken out, and nothing else:
//     a line end is a carriage return that does not follow a line feed in its line, with all
//     the line feeds right behind it;
//   - a line shorter than 255 characters ends at a line end or at the end of the text; a line
//     of 255 goes on as the next line unless a line end follows it;
//   - every line is read in full before the end, never a part of one lost;
//   - the end-of-file test says the end exactly when the text is used up.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/base/error.hpp"
#include "console/files/text_files.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::fuzz::check;
using console::fuzz::fail;

constexpr char kEndOfFile = 26, kCarriageReturn = 13, kLineFeed = 10;
constexpr std::size_t kLongestLine = console::TextFiles::kLongestLine;

// The index after the line end at the cursor, or the cursor when none stands there.
std::size_t pastLineEnd(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != kCarriageReturn) return at;
    ++at;
    while (at < text.size() && text[at] == kLineFeed) ++at;
    return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string name = console::fuzz::scratchFileName("lines.txt");
    console::fuzz::writeScratchFile(name, {data, size});
    std::string_view text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find(kEndOfFile));

    console::TextFiles files;
    files.openForInput(1, name);
    std::size_t at = 0;  // how far the lines have used up the text
    while (!files.atEnd(1)) {
        check(at < text.size(), "the end-of-file test says the end when the text is used up");
        std::string line;
        try {
            line = files.readLine(1);
        } catch (const console::Error& error) {
            fail("a line is read before the end", std::to_string(error.number()));
        }
        check(line.size() <= kLongestLine, "no line is longer than 255 characters");
        check(line.find(kEndOfFile) == std::string::npos, "no line holds a Ctrl+Z");
        check(text.substr(at, line.size()) == line, "the lines are the text in its order", line);
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == kCarriageReturn)
                check(i > 0 && line[i - 1] == kLineFeed, "a carriage return in a line follows a line feed", line);
        at += line.size();
        // After a line feed in its line a carriage return is no line end: it starts the next.
        const bool endMayFollow = line.empty() || line.back() != kLineFeed;
        const std::size_t next = endMayFollow ? pastLineEnd(text, at) : at;
        if (line.size() < kLongestLine)
            check(next > at || at == text.size(), "a short line ends at a line end or the end of the text", line);
        at = next;
    }
    check(at == text.size(), "the end-of-file test says the end only when the text is used up");
    try {
        files.readLine(1);
        fail("a read at the end fails", "");
    } catch (const console::Error& error) {
        check(error.number() == console::error::kReadPastEnd, "a read at the end is error 62");
    }
    return 0;
}
