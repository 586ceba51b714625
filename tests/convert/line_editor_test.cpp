// The line editor, in the temperature field (Celcius: row 11 from column 45; Fahrenheit: row
// 13 from column 48) and the number-base fields (row 11 from column 36).
#include <functional>

#include "tests/convert/convert_run.hpp"

namespace convert::testing {
namespace {

// Types into the temperature and number-base fields through the whole converter. A test that
// leaves out the closing key finds the field still open and reads its text and mark; one that ends
// the entry reads the converted result, which shows what value the editor handed on. The helper
// opens the Celcius field and returns the same run, so further keys can be chained to it before
// run is called.
ConvertRun& celciusField(ConvertRun& run) { return run.open(kTemperature).press(keys::enter); }

TEST(EditLine, OpensAnEmptyFieldWithTheMarkInItsFirstCell) {
    ConvertRun run;
    celciusField(run);
    run.run();
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(run.text(11, 27, 66), "Temp. in Celcius: _" + std::string(21, ' '));
    EXPECT_EQ(run.attribute(11, 45), 0x70);
    // The field is 19 cells wide, columns 45 to 63: room for 18 characters and the mark behind
    // them. Column 64 keeps the colour the window was drawn in.
    EXPECT_EQ(run.attribute(11, 63), 0x70) << "the field's 19 cells are written in the window's text colours";
    EXPECT_EQ(run.attribute(11, 64), 0x7F);
    EXPECT_EQ(run.statusLine(), status::entry);
}

TEST(EditLine, EditsTheFieldByItsKeyRules) {
    struct Case {
        // A function rather than a string, since some cases mix typed text with Backspace and
        // extended keys. It adds to the script after the keys that open the field.
        std::function<void(ConvertRun&)> keys;
        std::string field;  // columns 45 to 64
        const char* why;
    };
    const Case cases[] = {
        {[](ConvertRun& r) { r.type("-12.5"); }, "-12.5_", "the digits, the sign and the point are taken"},
        {[](ConvertRun& r) { r.type("12").press(keys::backspace); }, "1_", "Backspace takes the last character back"},
        {[](ConvertRun& r) { r.type("12").press(keys::backspace, 4).type("7"); }, "7_",
         "Backspace on an empty field does nothing"},
        {[](ConvertRun& r) { r.type("1a2E+x 3"); }, "123_", "letters, blanks and signs outside the set are dropped"},
        {[](ConvertRun& r) { r.type("1").press(keys::left).press(keys::f1).press(keys::up).type("2"); }, "12_",
         "extended keys are dropped"},
        {[](ConvertRun& r) { r.type("-.-..-"); }, "-.-..-_", "signs and points may be typed anywhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConvertRun run;
        celciusField(run);
        c.keys(run);
        run.run();
        ASSERT_FALSE(run.ended());
        EXPECT_EQ(run.text(11, 45, 64), c.field + std::string(20 - c.field.size(), ' '));
        // Refused keys are dropped in silence.
        EXPECT_EQ(run.beeps(), 0u);
    }
}

TEST(EditLine, KeepsTheFirstEighteenCharacters) {
    ConvertRun run;
    run.open(kTemperature).press(keys::down, 2).press(keys::enter).type(std::string(19, '1'));
    run.run();
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(run.text(13, 27, 47), "Temp. in Fahrenheit: ");
    // Eighteen characters fill columns 48 to 65, the mark sits in 66 and the window's edge in 67.
    // A nineteenth character taken in would push the mark onto the edge.
    EXPECT_EQ(run.text(13, 48, 67), std::string(18, '1') + "_█") << "the mark stays in the field's last cell";
    EXPECT_EQ(run.beeps(), 0u);

    ConvertRun converted;
    // Seventeen zeros and the 1 use up the 18 places, so the 2 is dropped and the value is 1; with
    // the 2 it would have been 12.
    converted.open(kTemperature).press(keys::enter).type(std::string(17, '0') + "12\r");
    converted.run();
    EXPECT_EQ(converted.text(10, 27, 50), "Celcius    :      1.0000") << "the nineteenth digit never arrived";
}

TEST(EditLine, EndsOnEscExactlyAsOnEnter) {
    for (const auto ending : {keys::enter, keys::esc}) {
        SCOPED_TRACE(ending.character);
        ConvertRun run;
        celciusField(run).type("12").press(ending);
        run.run();
        EXPECT_EQ(run.text(10, 27, 50), "Celcius    :     12.0000");
        EXPECT_EQ(run.statusLine(), status::space);
    }
}

TEST(EditLine, TakesLettersInUpperCase) {
    ConvertRun hexadecimal;
    hexadecimal.open(kNumberBases).press(keys::down).press(keys::enter).type("7fFf");
    hexadecimal.run();
    EXPECT_EQ(hexadecimal.text(12, 27, 41), "Waarde : 7FFF_ ");

    ConvertRun decimal;
    // The set of accepted characters depends on the base: a and f are digits in the hexadecimal
    // field above but are dropped here, leaving 12.
    decimal.open(kNumberBases).press(keys::enter).type("1a2f");
    decimal.run();
    EXPECT_EQ(decimal.text(11, 27, 40), "Waarde : 12_  ") << "a to f are no decimal digits";
}

TEST(EditLine, ReadsKeysTypedAheadOfTheField) {
    ConvertRun run;
    // The first Enter opens the field, and the digits and the closing Enter are waiting before it
    // is drawn. Opening a field must therefore not empty the key queue, unlike a result page,
    // which ignores a Space typed ahead.
    run.open(kTemperature).together({keys::enter, {'4', 0}, {'2', 0}, keys::enter});
    run.run();
    EXPECT_EQ(run.text(10, 27, 50), "Celcius    :     42.0000");
}

}  // namespace
}  // namespace convert::testing
