// Framed boxes: the frame, its blanks and its shadow, checked cell by cell against a screen
// that was full of coloured letters before.
#include <string>

#include "notice/box_spec.hpp"
#include "notice/frame_box.hpp"
#include "tests/support/console_fixture.hpp"

namespace notice {
namespace {

using console::kColumns;
using console::kRows;
using console::testing::expectError;

// Draws boxes over a screen of known letters and compares every cell with a model worked out here
// from the box's numbers. fillWithLetters() must come before each box, so that nothing of an
// earlier drawing is left; expectBoxOverLetters() then sorts each cell into frame, shadow or
// untouched. The second test asks only for the error of boxes that do not fit and looks at no
// cells. The value here is 14 + 4 * 16, from the colours that fillWithLetters() sets, so the two
// must change together.
constexpr std::uint8_t kUnderneath = 0x4E;  // yellow on red
constexpr std::uint8_t kShadow = 0x08;

struct FrameBoxTest : console::testing::ConsoleTest {
    // A letter in every cell, so that what the shadow keeps shows.
    void fillWithLetters() {
        console.setColours(14, 4);
        for (int row = 1; row <= kRows; ++row)
            for (int column = 1; column <= kColumns; ++column) {
                console.placeCursor(row, column);
                console.print(std::string(1, letterAt(row, column)));
            }
    }
    // One column further gives the next letter and one row further the seventh after it, so text
    // shifted by a cell would show. Row 1, column 1 is 'a' + 8 = 'i'.
    static char letterAt(int row, int column) { return static_cast<char>('a' + (row * 7 + column) % 26); }

    // What each cell must hold after the box: the frame in the box's colours, the shadow's
    // letters in dark grey on black, and everything else as it was.
    void expectBoxOverLetters(const BoxSpec& box) {
        // Only three bits of the background reach the attribute: 15 on 10 gives 10 & 7 = 2 and so
        // 0x2F.
        const auto boxAttribute = static_cast<std::uint8_t>(box.foreground | (box.background & 7) << 4);
        for (int row = 1; row <= kRows; ++row)
            for (int column = 1; column <= kColumns; ++column) {
                SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
                const bool inFrame = row >= box.top && row <= box.bottom && column >= box.left && column <= box.right;
                // For 14,68,03,22 the shadow covers columns 69 and 70 of rows 4 to 22, and columns
                // 16 to 70 of row 23.
                const bool inShadow =
                    box.shadow && ((row > box.top && row <= box.bottom && column > box.right && column <= box.right + 2) ||
                                   (row == box.bottom + 1 && column >= box.left + 2 && column <= box.right + 2));
                if (inFrame) {
                    EXPECT_EQ(console.characterAt(row, column), frameCharacter(box, row, column));
                    EXPECT_EQ(console.attributeAt(row, column), boxAttribute);
                } else {
                    EXPECT_EQ(console.characterAt(row, column), letterAt(row, column));
                    EXPECT_EQ(console.attributeAt(row, column), inShadow ? kShadow : kUnderneath);
                }
            }
    }
    // The codes are the double lines of code page 437. The top and bottom rows are decided first,
    // since the corners also lie on the side edges.
    static int frameCharacter(const BoxSpec& box, int row, int column) {
        const bool leftEdge = column == box.left, rightEdge = column == box.right;
        if (row == box.top) return leftEdge ? 201 : rightEdge ? 187 : 205;
        if (row == box.bottom) return leftEdge ? 200 : rightEdge ? 188 : 205;
        return leftEdge || rightEdge ? 186 : ' ';
    }
};

TEST_F(FrameBoxTest, FramesAndShadowsLieWhereTheirSpecSays) {
    struct Case {
        const char* boxSpec;
        const char* why;
    };
    const Case cases[] = {
        {"14,68,03,22,15,10,S", "the notice's main box"},
        {"28,54,09,16,15,1,S", "the notice's small box"},
        {"10,11,05,08,15,01,S", "right = left + 1: two columns, no inner characters"},
        {"10,20,05,06,14,02,S", "bottom = top + 1: a top and a bottom line only"},
        {"30,40,05,09,15,01,s", "a small s: no shadow"},
        {"70,78,02,23,07,05,S", "a shadow out to column 80 and down to row 24"},
        {"01,80,01,25,15,01,X", "no shadow: the frame may fill the whole screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fillWithLetters();
        FrameBox(console, c.boxSpec);
        const BoxSpec box = BoxSpec::read(c.boxSpec);
        expectBoxOverLetters(box);
        const auto boxAttribute = static_cast<std::uint8_t>(box.foreground | (box.background & 7) << 4);
        EXPECT_EQ(console.attribute(), box.shadow ? kShadow : boxAttribute)
            << "the colours are left where the drawing ended";
    }
}

TEST_F(FrameBoxTest, BoxesThatDoNotFitFailWithError5) {
    struct Case {
        const char* boxSpec;
        const char* why;
    };
    // The inner width is right - left - 1, so 20,19 gives -2 where 10,11 in the test above still
    // gives 0. A right edge of 79 puts the shadow in columns 80 and 81.
    const Case cases[] = {
        {"20,19,05,08,15,01,S", "a negative inner width cannot be built"},
        {"70,79,05,08,15,01,S", "the shadow would read column 81"},
        {"10,20,20,25,15,01,S", "the shadow would read row 26"},
        {"10,20,05,08,15,32,S", "a background colour out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        expectError(console::error::kIllegalArgument, [&] { FrameBox(console, c.boxSpec); });
    }
}

}  // namespace
}  // namespace notice
