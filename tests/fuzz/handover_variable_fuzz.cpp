// The hand-over variable with any text in it, naming a hand-over file of any length.
//
// The text is the number of the hand-over file as the module starter writes it, the same with
// zeros before it, with any text around it, or any text at all; the file holds any bytes, up
// to some pages long, and its position stands anywhere. Taking the hand-over:
//   - the variable is gone afterwards, whatever it held;
//   - a text of digits alone that names the file gives exactly the file's bytes, or a clear
//     refusal (std::runtime_error) when they are more than the longest asked for, and closes
//     the file; any other text is a refusal that closes nothing;
//   - no other handle of this process is closed or opened;
//   - receiving a chain hand-over the same way refuses bytes that are no hand-over with
//     std::runtime_error alone.
// A text whose number names another handle this process has open is left out: taking it
// would close the fuzzer's own.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/run/chain_handover.hpp"
#include "console/system/file_descriptor.hpp"
#include "console/system/handover_environment.hpp"
#include "tests/fuzz/fuzz_checks.hpp"

namespace {

using console::fuzz::check;
using Bytes = std::vector<std::uint8_t>;

constexpr int kHighestHandleLooked = 256;

std::vector<int> openHandles() {
    std::vector<int> open;
    for (int handle = 0; handle < kHighestHandleLooked; ++handle)
        if (::fcntl(handle, F_GETFD) >= 0) open.push_back(handle);
    return open;
}

bool digitsAlone(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the text, read as the number of a handle, names one this process has open other
// than the hand-over file.
bool namesAnotherOpenHandle(const std::string& text, int file) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    for (const char* from = text.data(); from < end; ++from) {
        const auto read = std::from_chars(from, end, value);
        if (read.ec == std::errc{} && value != static_cast<std::uint64_t>(file) && value < kHighestHandleLooked &&
            ::fcntl(static_cast<int>(value), F_GETFD) >= 0)
            return true;
    }
    return false;
}

std::string variableText(FuzzedDataProvider& input, int file) {
    const std::string number = std::to_string(file);
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: return number;
        case 1: return std::string(input.ConsumeIntegralInRange(1, 30), '0') + number;
        case 2: return input.ConsumeRandomLengthString(8) + number + input.ConsumeRandomLengthString(8);
        default: return input.ConsumeRandomLengthString(40);
    }
}

Bytes fileBytes(FuzzedDataProvider& input) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 3 * 4096 + 2);
    const Bytes pattern = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(1, 64));
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = pattern.empty() ? 0 : pattern[i % pattern.size()];
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool asChainHandover = input.ConsumeBool();
    const Bytes bytes = fileBytes(input);
    const int file = ::memfd_create("kam-fuzz-handover", 0);
    check(file >= 0 && console::writeAll(file, bytes), "the hand-over file is made");
    ::lseek(file, input.ConsumeIntegralInRange<off_t>(0, static_cast<off_t>(bytes.size())), SEEK_SET);
    const std::string text = variableText(input, file);
    const std::size_t longest = input.ConsumeIntegralInRange<std::size_t>(0, 3 * 4096 + 2);
    if (text.find('\0') != std::string::npos || namesAnotherOpenHandle(text, file)) {
        ::close(file);
        return 0;
    }
    ::setenv(console::kChainHandOverVariable, text.c_str(), 1);
    const std::vector<int> before = openHandles();

    const std::size_t significant = text.find_first_not_of('0');
    const bool names = digitsAlone(text) && significant != std::string::npos &&
                       text.substr(significant) == std::to_string(file);
    std::optional<Bytes> taken;
    bool refused = false;
    try {
        if (asChainHandover) {
            if (const auto handover = console::receiveChainHandover()) taken = handover->serialize();
        } else {
            taken = console::takeHandOverFromEnvironment(longest);
        }
    } catch (const std::runtime_error&) {
        refused = true;
    }
    check(std::getenv(console::kChainHandOverVariable) == nullptr, "the variable is gone", text);

    std::vector<int> expected = before;
    if (names) std::erase(expected, file);
    check(openHandles() == expected, "only the hand-over file named is closed, and nothing opened", text);
    if (!names) {
        check(refused, "a text that does not name the file alone is refused", text);
        ::close(file);
        return 0;
    }
    if (asChainHandover)
        check(refused ? !taken : taken && *taken == bytes, "a chain hand-over is refused or read as it came", text);
    else if (bytes.size() > longest)
        check(refused, "a hand-over longer than the longest is refused", text);
    else
        check(!refused && taken && *taken == bytes, "the file named gives exactly its bytes", text);
    return 0;
}
