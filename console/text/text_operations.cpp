/*
 * Cuts, joins, searches and upper-cases texts one byte at a time, handing back new strings and
 * leaving the arguments untouched. Counts go through countArgument and codes through codeArgument,
 * which raise error 5 before a value becomes an unsigned size or a byte. Positions count from 1
 * for the caller and from 0 inside, so they shift by one on the way in or out.
 */
#include "console/text/text_operations.hpp"

#include <algorithm>
#include <cstddef>

#include "console/base/cp437.hpp"
#include "console/base/error.hpp"

namespace console {

using namespace console::literals;

namespace {

// Unchecked, a count of -1 would become the largest size and pass for "the whole text".
std::size_t countArgument(int count) {
    if (count < 0) raiseError(error::kIllegalArgument);
    return static_cast<std::size_t>(count);
}

char codeArgument(int code) {
    if (code < 0 || code > 255) raiseError(error::kIllegalArgument);
    return static_cast<char>(static_cast<unsigned char>(code));
}

}  // namespace

std::string joinTexts(std::string_view first, std::string_view second) {
    if (first.size() + second.size() > static_cast<std::size_t>(kLongestText)) raiseError(error::kTextTooLong);
    std::string joined;
    joined.reserve(first.size() + second.size());
    joined += first;
    joined += second;
    return joined;
}

std::string firstCharacters(std::string_view text, int count) {
    return std::string(text.substr(0, countArgument(count)));
}

std::string lastCharacters(std::string_view text, int count) {
    // The smaller of the two keeps the subtraction below from wrapping: 5 characters of "abc" give
    // kept 3 and start 0.
    const std::size_t kept = std::min(countArgument(count), text.size());
    return std::string(text.substr(text.size() - kept));
}

std::string charactersFrom(std::string_view text, int position, int count) {
    if (position < 1) raiseError(error::kIllegalArgument);
    const std::size_t length = countArgument(count);
    const std::size_t start = static_cast<std::size_t>(position - 1);
    // substr throws for a start beyond the end, so that case is answered here.
    if (start >= text.size()) return {};
    return std::string(text.substr(start, length));
}

std::string characterWithCode(int code) { return std::string(1, codeArgument(code)); }

int codeOfFirstCharacter(std::string_view text) {
    if (text.empty()) raiseError(error::kIllegalArgument);
    // Through unsigned char, so that codes from 128 up do not come out negative where char is
    // signed.
    return static_cast<unsigned char>(text[0]);
}

int position(std::string_view text, std::string_view sought) {
    // find would report an empty sought at index 0 here, giving 1 instead of 0.
    if (text.empty()) return 0;
    const std::size_t found = text.find(sought);
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

char upperCaseCharacter(char c) {
    // Both tables need the same order and length: the index found in one picks the letter from the
    // other.
    static constexpr std::string_view lower = "äöüéñåç"_cp437;
    static constexpr std::string_view upper = "ÄÖÜÉÑÅÇ"_cp437;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    const std::size_t letter = lower.find(c);
    return letter == std::string_view::npos ? c : upper[letter];
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = upperCaseCharacter(c);
    return upper;
}

std::string blanks(int count) { return repeatedCharacter(count, ' '); }

std::string repeatedCharacter(int count, int code) {
    if (count > kLongestText) raiseError(error::kIllegalArgument);
    const std::size_t length = countArgument(count);
    return std::string(length, codeArgument(code));
}

}  // namespace console
