#pragma once
// What the fuzz targets share: a failed property stops the run with the input saved, and a
// file of this process's own for targets that read their input from a file.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace console::fuzz {

[[noreturn]] inline void fail(std::string_view property, std::string_view detail) {
    std::fprintf(stderr, "property broken: %.*s [%.*s]\n", static_cast<int>(property.size()), property.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool holds, std::string_view property, std::string_view detail = {}) {
    if (!holds) fail(property, detail);
}

// A file name in TMPDIR (or /tmp) that no other process uses; the file is removed when the
// run ends. One a target.
inline std::string scratchFileName(std::string_view name) {
    static std::string path;
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder ? folder : "/tmp") + "/kam-fuzz-" + std::to_string(::getpid()) + "-" + std::string(name);
    std::atexit([] { ::unlink(path.c_str()); });
    return path;
}

// The file holds exactly the bytes.
inline void writeScratchFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    const int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    check(handle >= 0, "the fuzz file can be written", name);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t part = ::write(handle, bytes.data() + done, bytes.size() - done);
        check(part > 0, "the fuzz file can be written", name);
        done += static_cast<std::size_t>(part);
    }
    ::close(handle);
}

}  // namespace console::fuzz
