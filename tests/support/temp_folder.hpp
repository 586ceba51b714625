#pragma once
// A folder of its own for a test's files, removed with everything in it at the end.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace console::testing {

class TempFolder {
public:
    TempFolder() {
#if defined(_WIN32)
        // No mkdtemp: names drawn at random until one is free.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() / ("kam-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) path_ = candidate;
        }
        if (path_.empty()) throw std::runtime_error("no temporary folder");
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "kam-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
#endif
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Writes the bytes as they stand, line ends included.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string where = file(name);
        std::ofstream(where, std::ios::binary) << bytes;
        return where;
    }

private:
    std::filesystem::path path_;
};

// Runs in the folder while it lives, for programs that open their files by a relative name.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

}  // namespace console::testing
