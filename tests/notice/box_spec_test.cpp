// Box parameter strings: two-character numbers at fixed places and the style letter last.
#include <gtest/gtest.h>

#include "notice/box_spec.hpp"

namespace notice {
namespace {

// Reads a table of parameter strings and compares the seven resulting fields with the expected
// ones. The numbers sit at offsets 0, 3, 6, 9, 12 and 15, two characters each, in the order left,
// right, top, bottom, foreground, background. In "28,54,09,16,15,1,S" the last of them is
// therefore "1,", which reads as 1, and the S at offset 17 counts because it ends the text.
TEST(BoxSpecTest, FieldsAreReadFromTheirPlaces) {
    struct Case {
        const char* text;
        BoxSpec expected;
        const char* why;
    };
    const Case cases[] = {
        {"14,68,03,22,15,10,S", {14, 68, 3, 22, 15, 10, true}, "the main box; a leading zero is allowed"},
        {"28,54,09,16,15,1,S", {28, 54, 9, 16, 15, 1, true}, "a one-digit field followed by its comma"},
        {"28,54,09,16,15,1,s", {28, 54, 9, 16, 15, 1, false}, "only a capital S asks for a shadow"},
        {"28,54,09,16,15,1,SX", {28, 54, 9, 16, 15, 1, false}, "the style is the last character, not the 18th"},
        {" 5; 9/ 1. 7|15 0 S", {5, 9, 1, 7, 15, 0, true}, "leading blanks are skipped; separators are not checked"},
        {"10,20", {10, 20, 0, 0, 0, 0, false}, "fields the text lacks read as 0"},
        {"", {}, "an empty text is all zeros and no shadow"},
    };
    for (const Case& c : cases) {
        // The reason goes into the failure messages, since all cases share the same expectation
        // lines.
        SCOPED_TRACE(c.why);
        const BoxSpec box = BoxSpec::read(c.text);
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.right, c.expected.right);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.bottom, c.expected.bottom);
        EXPECT_EQ(box.foreground, c.expected.foreground);
        EXPECT_EQ(box.background, c.expected.background);
        EXPECT_EQ(box.shadow, c.expected.shadow);
    }
}

}  // namespace
}  // namespace notice
