#pragma once
// Code page 437: the glyph of every byte, and system texts written readably in the source.
//
//   "Stère          st"_cp437   is the 17 bytes the screen stores, with è as 0x8A.
//
// A literal holding a character that code page 437 lacks does not compile.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The glyph each byte shows, as a Unicode code point. Bytes 1 to 31 and 127 show their
// symbols; byte 0 shows as a blank and byte 255 as a no-break space.
inline constexpr std::array<char32_t, 256> kCp437Glyphs = [] {
    constexpr std::u32string_view low =
        U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
    constexpr std::u32string_view high =
        U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
        U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
        U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
    static_assert(low.size() == 32 && high.size() == 128);
    std::array<char32_t, 256> glyphs{};
    for (std::size_t i = 0; i < 32; ++i) glyphs[i] = low[i];
    for (std::size_t i = 32; i < 127; ++i) glyphs[i] = static_cast<char32_t>(i);
    glyphs[127] = U'⌂';
    for (std::size_t i = 0; i < 128; ++i) glyphs[128 + i] = high[i];
    return glyphs;
}();

// The byte whose glyph is the code point, or -1. Printable ASCII maps to itself, and a blank
// to 32, never to the blank-looking byte 0.
constexpr int cp437FromCodePoint(char32_t codePoint) {
    if (codePoint >= 32 && codePoint < 127) return static_cast<int>(codePoint);
    for (int byte = 128; byte < 256; ++byte)
        if (kCp437Glyphs[static_cast<std::size_t>(byte)] == codePoint) return byte;
    for (int byte = 1; byte < 32; ++byte)
        if (kCp437Glyphs[static_cast<std::size_t>(byte)] == codePoint) return byte;
    if (codePoint == U'⌂') return 127;
    return -1;
}

// The code point of the UTF-8 sequence that starts at `at`, which then stands past it;
// nothing for bytes that are no whole sequence there, nor for an overlong form, a surrogate
// or a code point beyond U+10FFFF, which are no UTF-8 either.
constexpr std::optional<char32_t> decodeUtf8(std::string_view bytes, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (at >= bytes.size()) return std::nullopt;
    const unsigned lead = byte(at);
    int continuation = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
        codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1F, continuation = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0F, continuation = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        codePoint = lead & 0x07, continuation = 3;
    } else {
        return std::nullopt;
    }
    std::size_t i = at + 1;
    for (int k = 0; k < continuation; ++k, ++i) {
        if (i >= bytes.size() || (byte(i) & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t kLeastOfLength[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < kLeastOfLength[continuation] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
        codePoint > 0x10FFFF)
        return std::nullopt;
    at = i;
    return codePoint;
}

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
    static constexpr std::size_t length = N - 1;  // without the terminating NUL
};

// Decodes one UTF-8 sequence of a literal at position i; advances i.
constexpr char32_t decodeUtf8(const char* bytes, std::size_t length, std::size_t& i) {
    const std::optional<char32_t> codePoint = console::decodeUtf8(std::string_view(bytes, length), i);
    if (!codePoint) throw "invalid UTF-8 in a code page 437 literal";
    return *codePoint;
}

template <Utf8Literal S>
constexpr std::size_t cp437Length() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < S.length; ++count) decodeUtf8(S.bytes, S.length, i);
    return count;
}

template <Utf8Literal S>
constexpr std::array<char, cp437Length<S>()> encodeCp437() {
    std::array<char, cp437Length<S>()> out{};
    std::size_t i = 0;
    for (auto& c : out) {
        const int byte = cp437FromCodePoint(decodeUtf8(S.bytes, S.length, i));
        if (byte < 0) throw "character not in code page 437";
        c = static_cast<char>(static_cast<unsigned char>(byte));
    }
    return out;
}

template <Utf8Literal S>
inline constexpr auto kCp437Storage = encodeCp437<S>();

}  // namespace detail

inline namespace literals {
template <detail::Utf8Literal S>
consteval std::string_view operator""_cp437() {
    return {detail::kCp437Storage<S>.data(), detail::kCp437Storage<S>.size()};
}
}  // namespace literals

// A code page 437 text as UTF-8, for messages outside the screen and for test output.
std::string cp437ToUtf8(std::string_view text);

}  // namespace console
