#pragma once
// NoticeLines: the lines of the notice text, entry n holding line n of the file (counting
// from 1). Entries 1 to 16 are shown; 17 to 20 are kept but never shown; there is no room
// for a 21st line (error 9). Entry 0 is never used.

#include <array>
#include <string>
#include <string_view>

#include "console/base/error.hpp"
#include "console/files/text_files.hpp"

namespace notice {

class NoticeLines {
public:
    static constexpr int kLastEntry = 20;

    // Error 9 for an index outside 0 to 20.
    void store(int index, std::string line, console::RaiseSite where = console::RaiseSite::current());
    const std::string& operator[](int index) const;
    int count() const { return count_; }

    // Reads the whole text file into the entries through file 1, then closes all files. A
    // file that is missing or cannot be read fails with its error, one of more than 20
    // lines with error 9.
    static NoticeLines readFile(console::TextFiles& files, std::string_view name);

private:
    std::array<std::string, kLastEntry + 1> entries_;
    int count_ = 0;
};

}  // namespace notice
