// Placeholder until the text files land: enough for the console to link.
#include "console/text_files.hpp"

#include <unistd.h>

namespace console {

TextFiles::~TextFiles() { closeAll(); }

void TextFiles::closeAll() {
    for (auto& file : files_) ::close(file.handle);
    files_.clear();
}

void TextFiles::openForInput(int, std::string_view) {}
bool TextFiles::atEnd(int) { return true; }
std::string TextFiles::readLine(int) { return {}; }

}  // namespace console
