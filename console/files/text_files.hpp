#pragma once
// Text files opened for input by file number, read line by line.
//
// Each file is read through a 128-byte buffer. A read that brings fewer bytes than asked for
// leaves a Ctrl+Z (26) right behind them, and a Ctrl+Z read from the buffer is the end of the
// file wherever it stands, so a Ctrl+Z inside a file ends it there.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/base/error.hpp"
#include "console/system/file_descriptor.hpp"
#include "console/system/open_file.hpp"

namespace console {

class TextFiles {
public:
    TextFiles() = default;
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;
    ~TextFiles();

    // Each raises its error for the place that called it.
    void openForInput(int fileNumber, std::string_view name, RaiseSite where = RaiseSite::current());
    bool atEnd(int fileNumber, RaiseSite where = RaiseSite::current());  // the end-of-file test
    std::string readLine(int fileNumber, RaiseSite where = RaiseSite::current());
    void closeAll();

    // The open files in the form a chained module takes them over: for each file its number,
    // its handle and where its buffer stands. The handles stay open across the module's
    // start, so the module reads on where this program stopped.
    std::vector<std::uint8_t> handOver() const;
    // The longest such hand-over: its signature and version, a count of 16 bits and as many
    // files, each its number, handle, buffer position and fill, bytes read, size and buffer.
    static constexpr std::size_t kLongestHandOver = 7 + 2 + 0xFFFF * (4 + 8 + 2 + 2 + 8 + 8 + 129);
    // Takes over the files that a chaining program left open. Throws std::invalid_argument
    // for bytes that are not such a hand-over or name a handle this process does not hold.
    void adopt(std::span<const std::uint8_t> handover);

    static constexpr int kLongestLine = 255;

private:
    static constexpr int kBufferSize = 128;
    struct OpenFile {
        int fileNumber = 0;
        FileDescriptor handle;
        std::uint8_t buffer[kBufferSize + 1] = {};  // room for the Ctrl+Z behind a short read
        int readPosition = 0;
        int fill = 0;
        std::uint64_t bytesRead = 0;
        std::uint64_t size = 0;
    };

    OpenFile& openFile(int fileNumber, RaiseSite where);
    static void fillBuffer(OpenFile& file, RaiseSite where);
    // The next byte, or -1 at the end of the file; the byte stays unread.
    static int peekByte(OpenFile& file, RaiseSite where);

    std::vector<OpenFile> files_;
};


}  // namespace console
