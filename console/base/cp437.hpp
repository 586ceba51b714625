#pragma once
// Code page 437: the glyph of every byte, and system texts written readably in the source.
//
//   "Stère          st"_cp437   is the 17 bytes the screen stores, with è as 0x8A.
//
// A literal holding a character that code page 437 lacks does not compile.

#include <array>
#include <cstddef>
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

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
    static constexpr std::size_t length = N - 1;  // without the terminating NUL
};

// Decodes one UTF-8 sequence at position i; advances i.
constexpr char32_t decodeUtf8(const char* bytes, std::size_t length, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned lead = byte(i);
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
        throw "invalid UTF-8 in a code page 437 literal";
    }
    ++i;
    for (int k = 0; k < continuation; ++k, ++i) {
        if (i >= length || (byte(i) & 0xC0) != 0x80) throw "invalid UTF-8 in a code page 437 literal";
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    return codePoint;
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
