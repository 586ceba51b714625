#pragma once
// The glyph set the user asks for, the same in every backend: KAM_GLYPHS=ascii or
// KAM_GLYPHS=unicode in the environment forces it, whatever the terminal or the console would
// have been drawn in; anything else, or nothing, leaves the choice to the backend.

namespace console {

enum class GlyphChoice { automatic, ascii, unicode };

GlyphChoice glyphChoice();

}  // namespace console
