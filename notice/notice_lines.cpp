/*
 * Loads a text file line by line into a fixed array and checks each index on the way in and out.
 * Index 0 passes the check, though readFile leaves that entry empty.
 */
#include "notice/notice_lines.hpp"

namespace notice {

namespace {
constexpr int kFileNumber = 1;
}

void NoticeLines::store(int index, std::string line, console::RaiseSite where) {
    if (index < 0 || index > kLastEntry) console::raiseError(console::error::kIndexOutOfRange, where);
    entries_[static_cast<std::size_t>(index)] = std::move(line);
}

const std::string& NoticeLines::operator[](int index) const {
    if (index < 0 || index > kLastEntry) console::raiseError(console::error::kIndexOutOfRange);
    return entries_[static_cast<std::size_t>(index)];
}

NoticeLines NoticeLines::readFile(console::TextFiles& files, std::string_view name) {
    NoticeLines lines;
    files.openForInput(kFileNumber, name);
    while (!files.atEnd(kFileNumber)) {
        // Counted before storing, so the first line lands in entry 1 and a 21st is stopped by the
        // check in store.
        ++lines.count_;
        lines.store(lines.count_, files.readLine(kFileNumber));
    }
    files.closeAll();
    return lines;
}

}  // namespace notice
