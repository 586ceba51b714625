// The text operations and the edges where they raise errors.
#include <string>

#include "console/base/cp437.hpp"
#include "console/text/text_operations.hpp"
#include "tests/support/console_fixture.hpp"

namespace console {
namespace {

using namespace console::literals;
using testing::expectError;

// Asking for more than there is shortens the result without an error; only negative counts and
// positions below 1 are errors, tested further down.
TEST(TextOperationsTest, PartsOfATextStopAtItsEnds) {
    struct Case {
        const char* why;
        std::string result;
        const char* expected;
    };
    // Positions count from 1, so position 2 of "ABCDE" is B, and 10 characters from position 4 are
    // just "DE". The calls run while this table is built: one that raises an error ends the test
    // before any case is compared.
    const Case cases[] = {
        {"first characters", firstCharacters("ABC", 2), "AB"},
        {"more first characters than there are", firstCharacters("ABC", 5), "ABC"},
        {"no first characters", firstCharacters("ABC", 0), ""},
        {"last characters", lastCharacters("ABC", 2), "BC"},
        {"more last characters than there are", lastCharacters("ABC", 5), "ABC"},
        {"characters from a position", charactersFrom("ABCDE", 2, 3), "BCD"},
        {"what lies beyond the end is left out", charactersFrom("ABCDE", 4, 10), "DE"},
        {"a position past the end", charactersFrom("ABCDE", 6, 1), ""},
        {"the rest of the text", charactersFrom("ABCDE", 2), "BCDE"},
        {"no characters from a position", charactersFrom("ABCDE", 1, 0), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(TextOperationsTest, PositionOfOneTextInAnother) {
    struct Case {
        const char* why;
        const char* text;
        const char* sought;
        int expected;
    };
    // Positions count from 1, which leaves 0 free to mean not found. An empty text to search
    // decides first: even the empty text is not found in it, though it is found at 1 in any other
    // text tried here.
    const Case cases[] = {
        {"the empty text is found at 1", "ABC", "", 1},
        {"nothing is found in the empty text", "", "C", 0},
        {"not even the empty text", "", "", 0},
        {"the first occurrence counts", "ABCBC", "BC", 2},
        {"a text that does not occur", "ABC", "D", 0},
        {"a longer text does not occur", "AB", "ABC", 0},
        {"a match at the end", "ABC", "C", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(position(c.text, c.sought), c.expected);
    }
}

TEST(TextOperationsTest, UpperCaseChangesOnlyTheLettersItKnows) {
    // The signs are neighbours of the letters in ASCII: @ and [ enclose A to Z, ` and { enclose a
    // to z. A range one code too wide would change one of them.
    EXPECT_EQ(upperCase("az AZ 09 @[`{"), "AZ AZ 09 @[`{");
    EXPECT_EQ(upperCase("äöüéñåç"_cp437), "ÄÖÜÉÑÅÇ"_cp437);
    EXPECT_EQ(upperCase("âèæ"_cp437), "âèæ"_cp437) << "other accented letters stay";
    // Counting over all 256 codes catches a change to a character that no line above names: 26
    // plain letters and the 7 accented ones make 33. Both sides are cast to char so that codes
    // above 127 compare equal where char is signed.
    int changed = 0;
    for (int code = 0; code < 256; ++code)
        if (upperCaseCharacter(static_cast<char>(code)) != static_cast<char>(code)) ++changed;
    EXPECT_EQ(changed, 26 + 7);
}

TEST(TextOperationsTest, CodesAndRepeatedCharacters) {
    EXPECT_EQ(characterWithCode(65), "A");
    // The literal "\0" would convert to an empty string, so the one NUL character is built by
    // count.
    EXPECT_EQ(characterWithCode(0), std::string(1, '\0'));
    // Where char is signed, this byte read directly would be 130 - 256 = -126.
    EXPECT_EQ(codeOfFirstCharacter("é"_cp437), 130) << "codes are unsigned";
    EXPECT_EQ(codeOfFirstCharacter(characterWithCode(255)), 255);
    EXPECT_EQ(repeatedCharacter(3, 205), "═══"_cp437);
    EXPECT_EQ(repeatedCharacter(0, 65), "");
    EXPECT_EQ(blanks(3), "   ");
    EXPECT_EQ(blanks(kLongestText).size(), 32767u);
}

// These lines compare plain std::string values: its ordering takes characters as unsigned even
// where char is signed, so z, 122, comes before 130.
TEST(TextOperationsTest, TextsCompareAsUnsignedBytes) {
    EXPECT_LT(std::string("z"), std::string("é"_cp437)) << "code 130 is above every ASCII code";
    EXPECT_LT(std::string("AB"), std::string("ABC")) << "the start of a text is smaller";
    // The length 3 takes in the literal's closing NUL as a third character.
    EXPECT_NE(std::string("AB"), std::string("AB", 3)) << "equal only with equal length";
}

TEST(TextOperationsTest, JoinedTextsHoldAtMost32767Characters) {
    EXPECT_EQ(joinTexts("AB", "CD"), "ABCD");
    // 16384 + 16383 is exactly 32767 and still fits; two halves of 16384 make 32768, one too many.
    const std::string half(16384, 'x');
    EXPECT_EQ(joinTexts(half, std::string(16383, 'y')).size(), 32767u);
    expectError(15, [&] { joinTexts(half, half); });
}

TEST(TextOperationsTest, ArgumentsOutOfRangeAreError5) {
    struct Case {
        const char* why;
        void (*operation)();
    };
    // Most values lie just outside what is allowed: -1 and 256 around the codes 0 to 255, 32768
    // above the longest text, position 0 below the first. The calls are wrapped in functions so
    // that each runs only inside expectError, which is to catch its error.
    const Case cases[] = {
        {"negative first characters", [] { firstCharacters("ABC", -1); }},
        {"negative last characters", [] { lastCharacters("ABC", -1); }},
        {"position 0", [] { charactersFrom("ABC", 0, 1); }},
        {"a negative count from a position", [] { charactersFrom("ABC", 1, -1); }},
        {"a negative code", [] { characterWithCode(-1); }},
        {"a code above 255", [] { characterWithCode(256); }},
        {"the code of the empty text", [] { codeOfFirstCharacter(""); }},
        {"negative blanks", [] { blanks(-1); }},
        {"more blanks than a text holds", [] { blanks(32768); }},
        {"a repeated code above 255", [] { repeatedCharacter(1, 256); }},
        {"a negative repeat count", [] { repeatedCharacter(-1, 65); }},
        {"a repeat longer than a text", [] { repeatedCharacter(32768, 65); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        expectError(5, c.operation);
    }
}

}  // namespace
}  // namespace console
