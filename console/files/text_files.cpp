#include "console/files/text_files.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "console/base/byte_layout.hpp"
#include "console/base/handover_layouts.hpp"

namespace console {

namespace {
constexpr std::uint8_t kEndOfFile = 26;  // Ctrl+Z
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

constexpr std::uint8_t kHandOverSignature[] = {'K', 'A', 'M', 'F', 'I', 'L', handover_layout::kOpenFiles};

}  // namespace


TextFiles::~TextFiles() { closeAll(); }

void TextFiles::closeAll() { files_.clear(); }

// The reference points into files_, so it holds only until a file is added or the list is cleared.
TextFiles::OpenFile& TextFiles::openFile(int fileNumber, RaiseSite where) {
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [&](const OpenFile& file) { return file.fileNumber == fileNumber; });
    if (found == files_.end()) raiseError(error::kFileNotOpen, where);
    return *found;
}

void TextFiles::openForInput(int fileNumber, std::string_view name, RaiseSite where) {
    if (std::any_of(files_.begin(), files_.end(),
                    [&](const OpenFile& file) { return file.fileNumber == fileNumber; }))
        raiseError(error::kFileAlreadyOpen, where);
    OpenFile file;
    file.fileNumber = fileNumber;
    // Text files stay open across a chain: the chained module may read on.
    OpenedFile opened = openFileForReading(name, true, where);
    file.handle = std::move(opened.handle);
    file.size = opened.size;
    // The first read happens before the file joins files_, so a read error raised here leaves no
    // half-opened entry behind.
    fillBuffer(file, where);
    files_.push_back(std::move(file));
}

void TextFiles::fillBuffer(OpenFile& file, RaiseSite where) {
    const ssize_t count = file.handle.read(std::span(file.buffer, kBufferSize), ReadUntil::firstBytes);
    if (count < 0) raiseError(fileSystemErrorNumber(errno), where);
    file.bytesRead += static_cast<std::uint64_t>(count);
    file.readPosition = 0;
    file.fill = static_cast<int>(count);
    // A read of 100 bytes puts the mark at index 100 and makes fill 101, while bytesRead grows by
    // 100 only. A full read of 128 gets no mark; if the file ends there, the next read brings 0
    // bytes and the mark lands at index 0.
    if (count < kBufferSize) file.buffer[file.fill++] = kEndOfFile;
}

int TextFiles::peekByte(OpenFile& file, RaiseSite where) {
    // After a refill there is at least one byte to look at, data or the mark. Callers do not step
    // past the mark, so the end of the file is found again at each later call.
    if (file.readPosition == file.fill) fillBuffer(file, where);
    const std::uint8_t byte = file.buffer[file.readPosition];
    return byte == kEndOfFile ? -1 : byte;
}

bool TextFiles::atEnd(int fileNumber, RaiseSite where) {
    const OpenFile& file = openFile(fileNumber, where);
    if (file.readPosition < file.fill) return file.buffer[file.readPosition] == kEndOfFile;
    // With the buffer used up, the count is compared with the size noted at opening, without
    // reading ahead. A file of exactly 128 bytes is thus at its end once they are consumed, though
    // no mark was stored.
    return file.bytesRead >= file.size;
}

std::string TextFiles::readLine(int fileNumber, RaiseSite where) {
    OpenFile& file = openFile(fileNumber, where);
    std::string line;
    // A carriage return right after a line feed belongs to the line; any other ends it, and
    // the line feeds straight behind it go with it.
    auto endsLine = [&](int byte) { return byte == kCarriageReturn && (line.empty() || line.back() != '\n'); };
    // Called with the carriage return still unread. All line feeds behind it go, even across a
    // refill, so CR LF LF ends one line and not two.
    auto dropLineEnd = [&] {
        ++file.readPosition;
        while (peekByte(file, where) == kLineFeed) ++file.readPosition;
    };
    for (;;) {
        const int byte = peekByte(file, where);
        if (byte < 0) {
            // A last line without a line end is still returned; the error comes at the next call,
            // when nothing is left to collect.
            if (line.empty()) raiseError(error::kReadPastEnd, where);
            return line;
        }
        if (endsLine(byte)) {
            dropLineEnd();
            return line;
        }
        ++file.readPosition;
        line += static_cast<char>(byte);
        if (line.size() == kLongestLine) {
            // A line of exactly the longest length still owns its line end; anything longer
            // goes on as the next line.
            if (endsLine(peekByte(file, where))) dropLineEnd();
            return line;
        }
    }
}

std::vector<std::uint8_t> TextFiles::handOver() const {
    static_assert(sizeof(OpenFile::buffer) == 129, "kLongestHandOver counts each buffer as it is handed over");
    ByteWriter out;
    out.raw(kHandOverSignature);
    out.u16(static_cast<std::uint16_t>(files_.size()));
    for (const OpenFile& file : files_) {
        out.i32(file.fileNumber);
        out.u64(handOverValueOf(file.handle.get()));
        out.u16(static_cast<std::uint16_t>(file.readPosition));
        out.u16(static_cast<std::uint16_t>(file.fill));
        out.u64(file.bytesRead);
        out.u64(file.size);
        out.raw(std::span<const std::uint8_t>(file.buffer));
    }
    return out.take();
}

void TextFiles::adopt(std::span<const std::uint8_t> handover) {
    ByteReader in(handover);
    if (!in.takeSignature(kHandOverSignature)) throw std::invalid_argument("not a hand-over of open files");
    std::vector<OpenFile> adopted(in.u16());
    // The handles become this program's only once the whole hand-over is found good: until
    // then they may still be another owner's.
    std::vector<std::uint64_t> handles;
    for (auto it = adopted.begin(); it != adopted.end(); ++it) {
        OpenFile& file = *it;
        file.fileNumber = in.i32();
        const std::uint64_t handle = handles.emplace_back(in.u64());
        file.readPosition = in.u16();
        file.fill = in.u16();
        file.bytesRead = in.u64();
        file.size = in.u64();
        const auto buffer = in.raw(sizeof file.buffer);
        std::copy(buffer.begin(), buffer.end(), file.buffer);
        auto sameNumber = [&](const OpenFile& open) { return open.fileNumber == file.fileNumber; };
        // Only the records before this one are searched, since those after it are not filled in
        // yet.
        const bool numberTaken = std::any_of(files_.begin(), files_.end(), sameNumber) ||
                                 std::any_of(adopted.begin(), it, sameNumber);
        // A handle has one owner: two files on it would close it twice.
        const bool handleTaken =
            std::count(handles.begin(), handles.end(), handle) > 1 ||
            std::any_of(files_.begin(), files_.end(),
                        [&](const OpenFile& open) { return handOverValueOf(open.handle.get()) == handle; });
        // The two bounds keep peekByte inside the 129 bytes of the buffer.
        if (file.fill > kBufferSize + 1 || file.readPosition > file.fill || numberTaken || handleTaken ||
            !handedOverIsOpen(handle))
            throw std::invalid_argument("a handed-over file is not usable");
    }
    if (!in.atEnd()) throw std::invalid_argument("not a hand-over of open files");
    // Until here files_ is untouched, so a refused hand-over leaves the files already open as they
    // were.
    for (std::size_t i = 0; i < adopted.size(); ++i) {
        adopted[i].handle.reset(adoptHandedOver(handles[i]));
        files_.push_back(std::move(adopted[i]));
    }
}

}  // namespace console
