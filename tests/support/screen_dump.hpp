#pragma once
// What a failing screen test saw, kept for a person to look at. With KAM_SCREEN_DUMP_DIR set,
// a test that has failed by the time its screen goes out of use (a fixture's TearDown, a
// run's destructor) leaves that screen there as <Suite>.<Test>.svg, the picture in its
// colours, and <Suite>.<Test>.txt, its characters row by row. A later screen of the same
// test replaces an earlier one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "console/backends/headless/headless_backend.hpp"
#include "console/base/cp437.hpp"
#include "tools/screen_picture/screen_svg.hpp"

namespace console::testing {

inline void dumpScreenOnFailure(const CellGrid& cells, std::string name = {}) {
    const char* folder = std::getenv("KAM_SCREEN_DUMP_DIR");
    if (!folder || !*folder || !::testing::Test::HasFailure()) return;
    if (name.empty()) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!test) return;
        name = std::string(test->test_suite_name()) + "." + test->name();
    }
    // Parameterised tests have slashes in their names.
    for (char& c : name)
        if (c == '/') c = '_';

    std::string text;
    for (int row = 1; row <= kRows; ++row) text += cp437ToUtf8(cells.characters(row)) + "\n";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    for (const auto& [extension, contents] : {std::pair{".svg", screen_picture::screenSvg(cells)}, {".txt", text}}) {
        const std::string path = base.string() + extension;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << contents;
        if (!out.flush()) ADD_FAILURE() << "the screen could not be kept in " << path;
    }
}

inline void dumpScreenOnFailure(const HeadlessBackend& backend, std::string name = {}) {
    dumpScreenOnFailure(backend.shownCells(), std::move(name));
}

}  // namespace console::testing
