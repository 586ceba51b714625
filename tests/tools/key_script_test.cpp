/*
 * Checks how parseKeyScript turns a line of words into keys, each with its moment counted from the
 * start, and sometimes a moment for the picture. One table pairs scripts with the keys and times
 * they must give, and a list of malformed waits must each be refused with an exception. Nothing is
 * run or drawn here: the times are only computed.
 */
#include "tools/screen_picture/key_script.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace screen_picture {
namespace {

using namespace std::chrono_literals;

TEST(KeyScript, WordsBecomeKeysAtTheirMoments) {
    struct Case {
        const char* script;
        std::vector<TimedKey> keys;
        std::optional<console::MachineTime> pictureAt;
        const char* why;
    };
    // A key without a character has 0 and its scan code; a typed character has its code and scan
    // code 0.
    const console::KeyCode down{0, console::scan::kDown}, enter{13, 0}, one{'1', 0}, two{'2', 0};
    // A wait replaces the usual tenth of a second and is not added to it: after DOWN at 0 ms,
    // waits of 1 and 0.5 seconds put ENTER at 1500 ms, not 1600. Only a wait with no key after it
    // sets pictureAt.
    const Case cases[] = {
        {"", {}, std::nullopt, "no keys: the picture where the program first waits"},
        {"DOWN ENTER", {{0ms, down}, {100ms, enter}}, std::nullopt, "a tenth of a second apart"},
        {"  12\tENTER ", {{0ms, one}, {100ms, two}, {200ms, enter}}, std::nullopt, "a word is typed"},
        {"WAIT=4 DOWN", {{4s, down}}, std::nullopt, "a first wait counts from the start"},
        {"DOWN WAIT=1 WAIT=0.5 ENTER", {{0ms, down}, {1500ms, enter}}, std::nullopt, "waits add up"},
        {"DOWN WAIT=2", {{0ms, down}}, 2s, "a closing wait names the picture's moment"},
        {"WAIT=1", {}, 1s, "a picture during a pause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const KeyScript script = parseKeyScript(c.script);
        // The loop below indexes both lists by the same number, so their sizes must agree first.
        ASSERT_EQ(script.keys.size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(script.keys[i].at, c.keys[i].at) << "key " << i;
            EXPECT_EQ(script.keys[i].key, c.keys[i].key) << "key " << i;
        }
        EXPECT_EQ(script.pictureAt, c.pictureAt);
    }
}

TEST(KeyScript, AWaitWithoutANumberOfSecondsIsRefused) {
    // It is not enough that a number can be read: "2s" begins with one, and the usual conversions
    // accept "nan", "-1" and "1e9" whole. Each needs a check of its own.
    for (const char* script : {"WAIT=", "WAIT=x", "WAIT=-1", "WAIT=2s", "WAIT=nan", "WAIT=1e9"}) {
        SCOPED_TRACE(script);
        EXPECT_THROW(parseKeyScript(script), std::invalid_argument);
    }
}

}  // namespace
}  // namespace screen_picture
