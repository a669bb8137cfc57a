#include "optics/device/BitmapFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "optics/device/GLHeaders.h"
#include "platform/CLocaleText.h"

namespace gem {

namespace {

// A dialog's default font: 8 points at 96 dots per inch.
constexpr int kGuiFontPixelSize = 11;
constexpr const char* kGuiFontFamily = "sans-serif";

// The code points of the bytes 0x80 to 0x9F in code page 1252 (0 where the
// page leaves a byte unassigned); every other byte is its own code point.
constexpr std::array<std::uint32_t, 32> kCodePage1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t CodePointOfByte(int byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCodePage1252High[static_cast<std::size_t>(byte - 0x80)];
  return static_cast<std::uint32_t>(byte);
}

// One glyph as glBitmap takes it: rows bottom-up, one bit per pixel, the
// leftmost pixel in the high bit, each row a whole number of bytes.
struct GlyphBitmap {
  int width = 0;
  int rows = 0;
  float xOrigin = 0.0f;  // the pen position, from the bitmap's lower left corner
  float yOrigin = 0.0f;
  float advance = 0.0f;
  std::vector<GLubyte> bits;
};

struct FontRasters {
  std::vector<GlyphBitmap> glyphs;  // empty when the font failed
  std::string failure;
};

struct FontFile {
  std::string path;
  int index = 0;
};

// A configuration of our own, made and freed here: the process's default
// one belongs to whoever else uses fontconfig (the desktop shell), and is
// never freed.
bool FindGuiFont(FontFile* font, std::string* failure) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) {
    *failure = "fontconfig cannot load its configuration";
    return false;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kGuiFontFamily));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, kGuiFontPixelSize);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* path = nullptr;
  const bool found = match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (found) {
    font->path = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &font->index) != FcResultMatch) font->index = 0;
  } else {
    *failure = "fontconfig matches no font for \"" + std::string(kGuiFontFamily) + "\"";
  }
  if (match) FcPatternDestroy(match);
  FcConfigDestroy(config);
  return found;
}

GlyphBitmap ToGlyphBitmap(const FT_GlyphSlot slot) {
  const FT_Bitmap& source = slot->bitmap;
  GlyphBitmap glyph;
  glyph.width = static_cast<int>(source.width);
  glyph.rows = static_cast<int>(source.rows);
  glyph.xOrigin = static_cast<float>(-slot->bitmap_left);
  glyph.yOrigin = static_cast<float>(glyph.rows - slot->bitmap_top);
  glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;  // 26.6 fixed point
  const int rowBytes = (glyph.width + 7) / 8;
  glyph.bits.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(glyph.rows));
  const int pitch = std::abs(source.pitch);
  for (int row = 0; row < glyph.rows; ++row) {
    // FreeType's rows run top-down for a positive pitch, glBitmap's bottom-up.
    const int sourceRow = source.pitch >= 0 ? row : glyph.rows - 1 - row;
    const unsigned char* from = source.buffer + static_cast<std::ptrdiff_t>(sourceRow) * pitch;
    GLubyte* to = glyph.bits.data() + static_cast<std::ptrdiff_t>(glyph.rows - 1 - row) * rowBytes;
    for (int i = 0; i < rowBytes; ++i) to[i] = from[i];
  }
  return glyph;
}

// An empty bitmap (a space) has no pixel mode to speak of.
bool IsMonochrome(const FT_Bitmap& bitmap) {
  return bitmap.pixel_mode == FT_PIXEL_MODE_MONO || bitmap.width == 0 || bitmap.rows == 0;
}

// Loads one glyph per byte value; the font's missing-glyph box stands for a
// byte without a glyph, as the platform's bitmap fonts show their default
// character.
bool RasteriseGlyphs(FT_Face face, std::vector<GlyphBitmap>* glyphs, std::string* failure) {
  if (FT_Set_Pixel_Sizes(face, 0, kGuiFontPixelSize) != 0) {
    *failure = FormatCLocaleString("the font cannot be scaled to %d pixels", kGuiFontPixelSize);
    return false;
  }
  constexpr FT_Int32 kMonochrome = FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO;
  for (int byte = 0; byte < kBitmapFontListCount; ++byte) {
    const FT_UInt index = FT_Get_Char_Index(face, CodePointOfByte(byte));
    if (FT_Load_Glyph(face, index, kMonochrome) != 0 || !IsMonochrome(face->glyph->bitmap)) {
      *failure = FormatCLocaleString("the font's glyph %u cannot be rendered in one bit per pixel", index);
      return false;
    }
    glyphs->push_back(ToGlyphBitmap(face->glyph));
  }
  return true;
}

FontRasters LoadRasters() {
  FontRasters rasters;
  FontFile file;
  if (!FindGuiFont(&file, &rasters.failure)) return rasters;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    rasters.failure = "FreeType cannot be initialised";
    return rasters;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
    rasters.failure = "FreeType cannot open the font file " + file.path;
  } else {
    std::vector<GlyphBitmap> glyphs;
    if (RasteriseGlyphs(face, &glyphs, &rasters.failure)) rasters.glyphs = std::move(glyphs);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return rasters;
}

// Rasterised once: every context compiles its lists from the same bitmaps.
const FontRasters& GuiFontRasters() {
  static const FontRasters rasters = LoadRasters();
  return rasters;
}

}  // namespace

bool CompileBitmapFontLists(std::string* failure) {
  const FontRasters& rasters = GuiFontRasters();
  if (rasters.glyphs.empty()) {
    if (failure) *failure = rasters.failure;
    return false;
  }
  // glBitmap copies the bitmap into the list when it is compiled, unpacked
  // with the alignment then in force; the glyph rows are byte-aligned.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int byte = 0; byte < kBitmapFontListCount; ++byte) {
    const GlyphBitmap& glyph = rasters.glyphs[static_cast<std::size_t>(byte)];
    glNewList(kBitmapFontListBase + static_cast<unsigned>(byte), GL_COMPILE);
    glBitmap(glyph.width, glyph.rows, glyph.xOrigin, glyph.yOrigin, glyph.advance, 0.0f,
             glyph.bits.empty() ? nullptr : glyph.bits.data());
    glEndList();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return true;
}

}  // namespace gem
