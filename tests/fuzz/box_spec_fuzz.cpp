// Box parameter strings: any text read as a BoxSpec and drawn as a framed box.
//
// Reading: no crash and no error but 6 (a number beyond 16 bits); every field lies within
// -32768 to 65535; the shadow is asked for exactly when the last character is "S"; the
// separators are not read (the same text with other separators reads the same); a text
// written from a BoxSpec's fields, each two digits wide, reads back as those fields.
// Drawing on a console of its own: no crash, and no error but 5 (a cell off the screen, a
// frame too narrow) and 6.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/backends/headless/headless_backend.hpp"
#include "console/base/error.hpp"
#include "notice/box_spec.hpp"
#include "notice/frame_box.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::fuzz::check;
using notice::BoxSpec;

bool sameFields(const BoxSpec& a, const BoxSpec& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom &&
           a.foreground == b.foreground && a.background == b.background && a.shadow == b.shadow;
}

void readAnyText(std::string_view text) {
    BoxSpec box;
    try {
        box = BoxSpec::read(text);
    } catch (const console::Error& error) {
        check(error.number() == console::error::kOverflow, "reading raises only error 6", text);
        return;
    }
    for (const int field : {box.left, box.right, box.top, box.bottom, box.foreground, box.background})
        check(field >= -32768 && field <= 65535, "every field is a 16-bit number", text);
    check(box.shadow == (!text.empty() && text.back() == 'S'), "a shadow exactly for a last S", text);

    std::string otherSeparators(text);
    for (std::size_t place = 3; place <= 15 && place < otherSeparators.size(); place += 3)
        otherSeparators[place - 1] = ',';
    if (!otherSeparators.empty()) otherSeparators.back() = text.back();
    check(sameFields(BoxSpec::read(otherSeparators), box), "the separators are not read", text);
}

void readWrittenFields(std::string_view text) {
    if (text.size() < 6) return;
    int fields[6];
    for (int i = 0; i < 6; ++i) fields[i] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]) % 100;
    char written[32];
    std::snprintf(written, sizeof written, "%02d,%02d,%02d,%02d,%02d,%02d,%c", fields[0], fields[1], fields[2],
                  fields[3], fields[4], fields[5], text.size() % 2 ? 'S' : 's');
    const BoxSpec box = BoxSpec::read(written);
    const BoxSpec expected{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], text.size() % 2 == 1};
    check(sameFields(box, expected), "written fields read back", written);
}

void drawAnyBox(std::string_view text) {
    console::HeadlessBackend backend;
    console::Console console(backend.platform());
    try {
        notice::FrameBox(console, text);
    } catch (const console::Error& error) {
        check(error.number() == console::error::kIllegalArgument || error.number() == console::error::kOverflow,
              "drawing raises only error 5 or 6", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAnyText(text);
    readWrittenFields(text);
    drawAnyBox(text);
    return 0;
}
