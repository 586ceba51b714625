#include "console/backends/terminal/width_probe.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace console {

namespace {
// Not row 1: a report from there, ESC [ 1 ; column R, reads like F3 with a modifier key.
constexpr int kProbeRow = 2;
constexpr std::string_view kProbeGlyph = "─";
// Keys typed while the answer is awaited are kept up to this many bytes.
constexpr std::size_t kLongestTypedMeanwhile = 4096;

int number(std::span<const std::uint8_t> bytes, std::size_t& at) {
    int value = 0;
    const std::size_t first = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - first < 5)
        value = value * 10 + (bytes[at++] - '0');
    return at > first ? value : -1;
}

std::optional<CursorReport> reportFrom(std::span<const std::uint8_t> bytes, std::size_t from) {
    for (std::size_t begin = from; begin + 1 < bytes.size(); ++begin) {
        if (bytes[begin] != 0x1B || bytes[begin + 1] != '[') continue;
        std::size_t at = begin + 2;
        const int row = number(bytes, at);
        if (row < 0 || at >= bytes.size() || bytes[at] != ';') continue;
        ++at;
        const int column = number(bytes, at);
        if (column < 0 || at >= bytes.size() || bytes[at] != 'R') continue;
        return CursorReport{begin, at + 1, row, column};
    }
    return std::nullopt;
}
}  // namespace

WidthProbe probeAmbiguousWidth(int input, const std::function<void(std::string_view)>& write,
                               std::string_view reportRequest, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    write("\x1b[" + std::to_string(kProbeRow) + "H" + std::string(kProbeGlyph) + std::string(reportRequest));
    WidthProbe probe;
    std::vector<std::uint8_t>& bytes = probe.typedMeanwhile;
    const Clock::time_point deadline = Clock::now() + timeout;
    std::size_t searchedTo = 0;
    for (;;) {
        // A report from another row is a key after all (F3 with a modifier): it stays.
        while (const std::optional<CursorReport> report = reportFrom(bytes, searchedTo)) {
            searchedTo = report->end;
            if (report->row != kProbeRow) continue;
            probe.width = report->column == 2   ? AmbiguousWidth::narrow
                          : report->column == 3 ? AmbiguousWidth::wide
                                                : AmbiguousWidth::unknown;
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(report->begin),
                        bytes.begin() + static_cast<std::ptrdiff_t>(report->end));
            return probe;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || bytes.size() >= kLongestTypedMeanwhile) return probe;
        pollfd waiting{input, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(waiting.revents & POLLIN)) return probe;
        std::uint8_t chunk[256];
        const ssize_t n = ::read(input, chunk, std::min(sizeof chunk, kLongestTypedMeanwhile - bytes.size()));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return probe;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

}  // namespace console
