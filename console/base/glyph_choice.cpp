/*
 * Reads KAM_GLYPHS afresh on each call and matches it exactly, case included, so "ASCII" or an
 * empty value gives automatic.
 */
#include "console/base/glyph_choice.hpp"

#include <cstdlib>
#include <string_view>

namespace console {

GlyphChoice glyphChoice() {
    const char* chosen = std::getenv("KAM_GLYPHS");
    if (chosen == nullptr) return GlyphChoice::automatic;
    const std::string_view name = chosen;
    if (name == "ascii") return GlyphChoice::ascii;
    if (name == "unicode") return GlyphChoice::unicode;
    return GlyphChoice::automatic;
}

}  // namespace console
