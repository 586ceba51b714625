#pragma once
// Text files opened for input by file number, read line by line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

class TextFiles {
public:
    TextFiles() = default;
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;
    ~TextFiles();

    void openForInput(int fileNumber, std::string_view name);
    bool atEnd(int fileNumber);  // the end-of-file test
    std::string readLine(int fileNumber);
    void closeAll();

private:
    struct OpenFile {
        int fileNumber = 0;
        int handle = -1;
        std::uint8_t buffer[128] = {};
        int readPosition = 0;
        int fill = 0;
        std::uint32_t bytesRead = 0;
        std::uint32_t size = 0;
    };
    std::vector<OpenFile> files_;
};

}  // namespace console
