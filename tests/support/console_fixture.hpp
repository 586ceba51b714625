#pragma once
// A console on the headless backend, and small helpers shared by the console tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/backends/headless/headless_backend.hpp"
#include "console/machine/console.hpp"

namespace console::testing {

// Runs the statement and expects it to raise the error number.
inline void expectError(int number, const std::function<void()>& statement) {
    try {
        statement();
        ADD_FAILURE() << "expected error " << number << ", none was raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), number);
    }
}

struct ConsoleTest : ::testing::Test {
    HeadlessBackend backend;
    Console console{backend.platform()};

    // The characters of a row as the console holds them, columns first to last.
    std::string rowText(int row, int first = 1, int last = kColumns) {
        std::string text;
        for (int column = first; column <= last; ++column)
            text += static_cast<char>(console.characterAt(row, column));
        return text;
    }
    // Marks every row of the screen with its own letter in column 1, so that scrolls show.
    void markRows() {
        for (int row = 1; row <= kRows; ++row) {
            console.placeCursor(row, 1);
            console.print(std::string(1, static_cast<char>('a' + row - 1)));
        }
    }
};

}  // namespace console::testing
