#pragma once
// The bitmap font of the drawing devices' text: one OpenGL display list per
// byte value, list kBitmapFontListBase + byte, each a glBitmap of the glyph
// that moves the raster position on by the glyph's advance.
//
// The glyphs come from the desktop's default sans-serif font (what fontconfig
// matches), rasterised once per process by FreeType at the size of a
// dialog's default font, one bit per pixel. Bytes are read in the Western
// single-byte code page (1252), as the program's texts are written.

#include <string>

namespace gem {

inline constexpr unsigned kBitmapFontListBase = 1000;
// Lists for the byte values 0 to 254.
inline constexpr int kBitmapFontListCount = 255;

// Compiles the lists on the current OpenGL context. False, with the reason in
// *failure, when no font could be loaded; no list is made then.
bool CompileBitmapFontLists(std::string* failure);

}  // namespace gem
