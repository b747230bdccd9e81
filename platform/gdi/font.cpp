// Fonts: the face substitution table, the font files (the bundled ones by
// their place, others through fontconfig), FreeType realization of a logical font at a device size
// (metrics laid out as the classic TrueType mapper does: ascent and descent
// from the OS/2 "win" values, internal leading = cell height - em height),
// 1-bit glyph rendering, and the HFONT objects with CreateFont(Indirect).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/gdi/gdiinternal.h"
#include "platform/gdi/textinternal.h"
#include "platform/kernel/kernel.h"

namespace kstv::gdi::text {
namespace {

// --- code page 1252 ---
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// --- face substitution ---
// The faces the programs ask for, the installed family that draws them and
// the name the font then answers to. Faces not listed draw with the first
// family that suits their pitch and family bits.
struct FaceRow {
  const char* asked;
  const char* family;
  const char* reported;
  BYTE familyBits;
  bool fixed;
};
constexpr FaceRow kFaceTable[] = {
    {"MS Sans Serif", "Liberation Sans", "MS Sans Serif", FF_SWISS, false},
    {"MS Shell Dlg", "Liberation Sans", "MS Shell Dlg", FF_SWISS, false},
    {"Arial", "Liberation Sans", "Arial", FF_SWISS, false},
    {"Helv", "Liberation Sans", "MS Sans Serif", FF_SWISS, false},
    {"Helvetica", "Liberation Sans", "Arial", FF_SWISS, false},
    {"System", "Liberation Sans", "System", FF_SWISS, false},
    {"Courier New", "Liberation Mono", "Courier New", FF_MODERN, true},
    {"Courier", "Liberation Mono", "Courier", FF_MODERN, true},
    {"Fixedsys", "Liberation Mono", "Fixedsys", FF_MODERN, true},
    {"Terminal", "Liberation Mono", "Terminal", FF_MODERN, true},
    {"Times New Roman", "Liberation Serif", "Times New Roman", FF_ROMAN, false},
    {"Liberation Sans", "Liberation Sans", "Liberation Sans", FF_SWISS, false},
    {"Liberation Mono", "Liberation Mono", "Liberation Mono", FF_MODERN, true},
    {"Liberation Serif", "Liberation Serif", "Liberation Serif", FF_ROMAN, false},
    {"DejaVu Sans", "DejaVu Sans", "DejaVu Sans", FF_SWISS, false},
    {"DejaVu Sans Mono", "DejaVu Sans Mono", "DejaVu Sans Mono", FF_MODERN, true},
    {"DejaVu Serif", "DejaVu Serif", "DejaVu Serif", FF_ROMAN, false},
};
// Unknown faces: by pitch, then family.
constexpr FaceRow kFallbackFixed = {"", "Liberation Mono", "Courier New", FF_MODERN, true};
constexpr FaceRow kFallbackRoman = {"", "Liberation Serif", "Times New Roman", FF_ROMAN, false};
constexpr FaceRow kFallbackSwiss = {"", "Liberation Sans", "Arial", FF_SWISS, false};

bool SameFace(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// --- font files ---
// A font file FreeType reads from (mapped, so that only the tables and
// glyphs used are ever touched).
struct FontFile {
  FontFile(std::string path, int index) : path(std::move(path)), index(index) {}
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile() {
    if (spare != nullptr) FT_Done_Face(spare);
  }
  std::string path;
  int index = 0;
  // The face opened to learn which family the file holds, kept for the
  // first font realized from it so that the file is not parsed twice.
  FT_Face spare = nullptr;
};

// The files of the font packages the suite installs (fonts-liberation2,
// fonts-dejavu-core), by family: regular, bold, italic, bold italic. They
// are opened straight from their place, which is what fontconfig answers for
// them too; starting fontconfig reads and parses its whole configuration, by
// far the largest cost of a program's first text. Other families, or these
// where a file is missing, are looked up through fontconfig.
struct BundledFamily {
  const char* family;
  const char* folder;
  const char* files[4];
};
constexpr BundledFamily kBundledFamilies[] = {
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Liberation Mono", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"Liberation Serif", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu/",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"DejaVu Serif", "/usr/share/fonts/truetype/dejavu/",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
};

// What a realized font is made from: the face chosen, the style, the device
// size and angle, the resolution and the character set it reports.
struct RealizedKey {
  std::string family;
  std::string reported;
  bool bold;
  bool italic;
  LONG height;
  LONG width;
  int escapement;
  bool underline;
  bool strikeOut;
  int dpi;
  LONG weight;
  BYTE charSet;
  auto Tied() const {
    return std::tie(family, reported, bold, italic, height, width, escapement, underline, strikeOut, dpi, weight,
                    charSet);
  }
  bool operator<(const RealizedKey& other) const { return Tied() < other.Tied(); }
};

struct Library {
  FT_Library ft = nullptr;
  bool fcTried = false;
  bool fcReady = false;
  std::map<std::string, std::shared_ptr<FontFile>> files;  // family|bold|italic
  std::map<RealizedKey, std::weak_ptr<RealizedFont>> realized;
  std::vector<std::shared_ptr<RealizedFont>> recent;  // keeps the last few alive
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  bool Fontconfig() {
    if (!fcTried) {
      fcTried = true;
      fcReady = FcInit() != 0;
    }
    return fcReady;
  }
};
Library& Lib() {
  static Library lib;
  return lib;
}

// The bundled file of a family and style when it is installed and holds
// that family; null otherwise.
std::shared_ptr<FontFile> BundledFile(const std::string& family, bool bold, bool italic) {
  for (const BundledFamily& b : kBundledFamilies) {
    if (family != b.family) continue;
    const std::string path = std::string(b.folder) + b.files[(bold ? 1 : 0) + (italic ? 2 : 0)];
    FT_Face face = nullptr;
    if (Lib().ft == nullptr || FT_New_Face(Lib().ft, path.c_str(), 0, &face) != 0) return nullptr;
    if (face->family_name == nullptr || family != face->family_name) {
      FT_Done_Face(face);
      return nullptr;
    }
    auto file = std::make_shared<FontFile>(path, 0);
    file->spare = face;
    return file;
  }
  return nullptr;
}

std::shared_ptr<FontFile> FontconfigFile(const std::string& family, bool bold, bool italic) {
  if (!Lib().Fontconfig()) return nullptr;
  std::shared_ptr<FontFile> file;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match != nullptr) {
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      const char* name = reinterpret_cast<const char*>(path);
      if (std::ifstream(name, std::ios::binary)) file = std::make_shared<FontFile>(name, index);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

std::shared_ptr<FontFile> FindFile(const std::string& family, bool bold, bool italic) {
  Library& lib = Lib();
  std::string key = family + (bold ? "|b" : "|n") + (italic ? "i" : "r");
  auto it = lib.files.find(key);
  if (it != lib.files.end()) return it->second;
  std::shared_ptr<FontFile> file = BundledFile(family, bold, italic);
  if (!file) file = FontconfigFile(family, bold, italic);
  lib.files[key] = file;
  return file;
}

int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::uint32_t UnicodeOf(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

std::string FontFilePath(const std::string& family, bool bold, bool italic) {
  std::shared_ptr<FontFile> file = FindFile(family, bold, italic);
  return file ? file->path : std::string();
}

FaceChoice ChooseFace(const LOGFONT& lf) {
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  const FaceRow* row = nullptr;
  for (const FaceRow& r : kFaceTable) {
    if (SameFace(face, r.asked)) {
      row = &r;
      break;
    }
  }
  if (row == nullptr) {
    BYTE pitch = lf.lfPitchAndFamily & 0x03;
    BYTE fam = lf.lfPitchAndFamily & 0xF0;
    if (pitch == FIXED_PITCH || fam == FF_MODERN)
      row = &kFallbackFixed;
    else if (fam == FF_ROMAN)
      row = &kFallbackRoman;
    else
      row = &kFallbackSwiss;
  }
  return FaceChoice{row->family, row->reported, row->familyBits, row->fixed};
}

struct RealizedFont::Impl {
  std::shared_ptr<FontFile> file;
  FT_Face face = nullptr;
  FT_Matrix turn{};  // the face's transform at angles other than right ones
  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

RealizedFont::~RealizedFont() = default;

namespace {

// The upright glyph of a character as FreeType renders it in 1 bit.
void RenderGlyph(FT_Face face, unsigned char c, Glyph* g) {
  FT_UInt gi = FT_Get_Char_Index(face, UnicodeOf(c));
  if (FT_Load_Glyph(face, gi, FT_LOAD_TARGET_MONO) != 0) return;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) return;
  g->left = face->glyph->bitmap_left;
  g->top = -face->glyph->bitmap_top;
  g->width = static_cast<int>(bm.width);
  g->height = static_cast<int>(bm.rows);
  g->pitch = (g->width + 7) / 8;
  g->bits.assign(static_cast<std::size_t>(g->pitch) * g->height, 0);
  for (int y = 0; y < g->height; ++y) {
    const unsigned char* src = bm.pitch >= 0
                                   ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                                   : bm.buffer + static_cast<std::ptrdiff_t>(g->height - 1 - y) * -bm.pitch;
    std::memcpy(g->bits.data() + static_cast<std::size_t>(y) * g->pitch, src, g->pitch);
  }
}

bool Bit(const Glyph& g, int x, int y) {
  return (g.bits[static_cast<std::size_t>(y) * g.pitch + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Turns an upright glyph by a right angle (counter-clockwise as seen on the
// device, y down), so text at 90, 180 and 270 degrees has exactly the pixels
// of upright text, turned.
Glyph TurnGlyph(const Glyph& up, int quarter) {
  Glyph g;
  if (up.width == 0 || up.height == 0) return g;
  const int w = up.width, h = up.height;
  if (quarter == 2) {
    g.width = w;
    g.height = h;
    g.left = -(up.left + w);
    g.top = -(up.top + h);
  } else {
    g.width = h;
    g.height = w;
    if (quarter == 1) {
      g.left = up.top;
      g.top = -(up.left + w);
    } else {
      g.left = -(up.top + h);
      g.top = up.left;
    }
  }
  g.pitch = (g.width + 7) / 8;
  g.bits.assign(static_cast<std::size_t>(g.pitch) * g.height, 0);
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      if (!Bit(up, px, py)) continue;
      int x = 0, y = 0;
      switch (quarter) {
        case 1: x = py; y = w - 1 - px; break;
        case 2: x = w - 1 - px; y = h - 1 - py; break;
        default: x = h - 1 - py; y = px; break;
      }
      g.bits[static_cast<std::size_t>(y) * g.pitch + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return g;
}

}  // namespace

// Widths in the text's own direction: a face turned by other than a right
// angle carries its turn as a transform, which is taken off while the
// character is measured.
const RealizedFont::Widths& RealizedFont::Measure(unsigned char c) const {
  Widths& w = widths_[c];
  w.known = true;
  FT_Face face = impl_->face;
  const bool turned = escapement_ % 900 != 0;
  if (turned) FT_Set_Transform(face, nullptr, nullptr);
  FT_UInt gi = FT_Get_Char_Index(face, UnicodeOf(c));
  if (FT_Load_Glyph(face, gi, FT_LOAD_TARGET_MONO) == 0) {
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    w.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    w.linear = static_cast<double>(face->glyph->linearHoriAdvance) / 65536.0;
    int a = static_cast<int>(m.horiBearingX >> 6);  // floor
    int right = static_cast<int>((m.horiBearingX + m.width + 63) >> 6);
    w.abc.abcA = a;
    w.abc.abcB = static_cast<UINT>(std::max(0, right - a));
    w.abc.abcC = w.advance - a - static_cast<int>(w.abc.abcB);
  }
  if (turned) FT_Set_Transform(face, &impl_->turn, nullptr);
  return w;
}

const Glyph& RealizedFont::GlyphOf(unsigned char c) {
  std::unique_ptr<Glyph>& slot = glyphs_[c];
  if (slot) return *slot;
  slot = std::make_unique<Glyph>();
  // Right angles turn the upright bitmap; other angles are rendered turned
  // (the face carries the rotation as its transform).
  if (escapement_ % 900 == 0 && escapement_ != 0) {
    Glyph up;
    RenderGlyph(impl_->face, c, &up);
    *slot = TurnGlyph(up, escapement_ / 900);
  } else {
    RenderGlyph(impl_->face, c, slot.get());
  }
  return *slot;
}

std::shared_ptr<RealizedFont> Realize(const LOGFONT& lfIn, int dpi) {
  Library& lib = Lib();
  if (lib.ft == nullptr) return nullptr;
  LOGFONT lf = lfIn;
  if (lf.lfHeight == 0) lf.lfHeight = 16;  // the mapper's default cell height
  LONG absHeight = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  LONG absWidth = lf.lfWidth < 0 ? -lf.lfWidth : lf.lfWidth;
  if (absHeight > kMaxEmPixels * 2 || absWidth > kMaxEmPixels * 2) return nullptr;

  FaceChoice choice = ChooseFace(lf);
  bool bold = lf.lfWeight >= 600;
  bool italic = lf.lfItalic != 0;
  int esc = static_cast<int>(lf.lfEscapement % 3600);
  if (esc < 0) esc += 3600;

  const BYTE charSet = (lf.lfCharSet == SYMBOL_CHARSET || lf.lfCharSet == OEM_CHARSET) ? lf.lfCharSet : ANSI_CHARSET;
  const RealizedKey key{choice.family, choice.reported, bold, italic, lf.lfHeight, lf.lfWidth, esc,
                        lf.lfUnderline != 0, lf.lfStrikeOut != 0, dpi, lf.lfWeight, charSet};
  auto found = lib.realized.find(key);
  if (found != lib.realized.end()) {
    if (auto sp = found->second.lock()) return sp;
  }

  std::shared_ptr<FontFile> file = FindFile(choice.family, bold, italic);
  if (!file) return nullptr;
  std::shared_ptr<RealizedFont> rf(new RealizedFont());
  rf->impl_ = std::make_unique<RealizedFont::Impl>();
  rf->impl_->file = file;
  if (file->spare != nullptr) {
    rf->impl_->face = file->spare;
    file->spare = nullptr;
  } else if (FT_New_Face(lib.ft, file->path.c_str(), file->index, &rf->impl_->face) != 0) {
    rf->impl_->face = nullptr;
    return nullptr;
  }
  FT_Face face = rf->impl_->face;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  double winAsc = os2 != nullptr ? os2->usWinAscent : face->ascender;
  double winDesc = os2 != nullptr ? os2->usWinDescent : -face->descender;
  if (winAsc + winDesc <= 0) {
    winAsc = upem * 0.8;
    winDesc = upem * 0.2;
  }

  // Character (em) height: negative lfHeight gives it, positive gives the
  // cell (ascent + descent) height.
  double em = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * upem / (winAsc + winDesc);
  if (em < 1) em = 1;
  if (em > kMaxEmPixels) return nullptr;
  double avgUnits = os2 != nullptr && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  double emX = lf.lfWidth != 0 ? absWidth * upem / avgUnits : em;
  if (emX < 1) emX = 1;
  if (emX > kMaxEmPixels) return nullptr;
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                       static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0)
    return nullptr;
  double sy = em / upem;
  double sx = emX / upem;

  TEXTMETRIC& tm = rf->tm_;
  if (lf.lfHeight > 0) {
    tm.tmAscent = RoundToInt(lf.lfHeight * winAsc / (winAsc + winDesc));
    tm.tmDescent = lf.lfHeight - tm.tmAscent;
  } else {
    tm.tmAscent = RoundToInt(winAsc * sy);
    tm.tmDescent = RoundToInt(winDesc * sy);
  }
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - RoundToInt(em));
  double lineGap = hhea != nullptr ? hhea->Line_Gap : 0;
  double hheaSpan = hhea != nullptr ? hhea->Ascender - hhea->Descender : winAsc + winDesc;
  tm.tmExternalLeading = std::max(0, RoundToInt((lineGap - ((winAsc + winDesc) - hheaSpan)) * sy));
  tm.tmAveCharWidth = std::max(1, RoundToInt(avgUnits * sx));
  tm.tmMaxCharWidth = std::max<LONG>(tm.tmAveCharWidth,
                                     RoundToInt((hhea != nullptr ? hhea->advance_Width_Max : upem) * sx));
  tm.tmWeight = os2 != nullptr && os2->usWeightClass > 0 ? os2->usWeightClass : (bold ? FW_BOLD : FW_NORMAL);
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = dpi;
  tm.tmDigitizedAspectY = dpi;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = italic ? 255 : 0;
  tm.tmUnderlined = lf.lfUnderline != 0 ? 255 : 0;
  tm.tmStruckOut = lf.lfStrikeOut != 0 ? 255 : 0;
  // TMPF_FIXED_PITCH set means a variable-pitch font.
  tm.tmPitchAndFamily = static_cast<BYTE>(choice.family_bits | TMPF_TRUETYPE | TMPF_VECTOR |
                                          (choice.fixed ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = charSet;

  rf->underline_ = lf.lfUnderline != 0;
  rf->strikeout_ = lf.lfStrikeOut != 0;
  rf->ulSize_ = std::max(1, RoundToInt(face->underline_thickness * sy));
  rf->ulPos_ = std::max(1, RoundToInt(-face->underline_position * sy - rf->ulSize_ / 2.0));
  if (rf->ulPos_ + rf->ulSize_ > tm.tmDescent) rf->ulPos_ = std::max<int>(1, tm.tmDescent - rf->ulSize_);
  double soPos = os2 != nullptr && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : winAsc / 3;
  double soSize = os2 != nullptr && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : face->underline_thickness;
  rf->soSize_ = std::max(1, RoundToInt(soSize * sy));
  rf->soPos_ = -RoundToInt(soPos * sy);

  rf->face_ = choice.reported;
  rf->escapement_ = esc;
  // Exact values at the right angles so rotated glyphs stay on the grid.
  switch (esc) {
    case 0: rf->cos_ = 1; rf->sin_ = 0; break;
    case 900: rf->cos_ = 0; rf->sin_ = 1; break;
    case 1800: rf->cos_ = -1; rf->sin_ = 0; break;
    case 2700: rf->cos_ = 0; rf->sin_ = -1; break;
    default: {
      double a = esc * M_PI / 1800.0;
      rf->cos_ = std::cos(a);
      rf->sin_ = std::sin(a);
    }
  }
  if (esc % 900 != 0) {
    FT_Matrix mtx;
    mtx.xx = static_cast<FT_Fixed>(std::lround(rf->cos_ * 65536));
    mtx.xy = static_cast<FT_Fixed>(std::lround(-rf->sin_ * 65536));
    mtx.yx = static_cast<FT_Fixed>(std::lround(rf->sin_ * 65536));
    mtx.yy = static_cast<FT_Fixed>(std::lround(rf->cos_ * 65536));
    rf->impl_->turn = mtx;
    FT_Set_Transform(face, &rf->impl_->turn, nullptr);
  }

  lib.realized[key] = rf;
  lib.recent.push_back(rf);
  if (lib.recent.size() > 32) lib.recent.erase(lib.recent.begin());
  if (lib.realized.size() > 256) {
    for (auto it = lib.realized.begin(); it != lib.realized.end();)
      it = it->second.expired() ? lib.realized.erase(it) : std::next(it);
  }
  return rf;
}

}  // namespace kstv::gdi::text

// --- HFONT objects ------------------------------------------------------------

namespace kstv::gdi::text {
namespace {

class FontObject : public GdiObject {
 public:
  FontObject() : GdiObject(OBJ_FONT) {}
  int Describe(int size, void* buffer) const override {
    if (buffer == nullptr) return static_cast<int>(sizeof(LOGFONT));
    int n = std::min<int>(size, static_cast<int>(sizeof(LOGFONT)));
    if (n <= 0) return 0;
    std::memcpy(buffer, &lf, static_cast<std::size_t>(n));
    return n;
  }
  LOGFONT lf{};
};

}  // namespace

bool IsFont(HFONT h) { return FindAs<FontObject>(h, OBJ_FONT) != nullptr; }

bool GetFontLogFont(HFONT h, LOGFONT* lf) {
  FontObject* f = FindAs<FontObject>(h, OBJ_FONT);
  if (f == nullptr) return false;
  *lf = f->lf;
  return true;
}

}  // namespace kstv::gdi::text

using namespace kstv::gdi;

HFONT CreateFontIndirect(const LOGFONT* lplf) {
  if (lplf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A size no device could draw is refused rather than realized.
  auto tooBig = [](LONG v) { return v > text::kMaxLogicalFontSize || v < -text::kMaxLogicalFontSize; };
  if (tooBig(lplf->lfHeight) || tooBig(lplf->lfWidth)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_unique<text::FontObject>();
  f->lf = *lplf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return AddObject(std::move(f));
}

HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                 DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                 DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, const char* pszFaceName) {
  LOGFONT lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic != 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  if (pszFaceName != nullptr) {
    std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  }
  return CreateFontIndirect(&lf);
}

HFONT GdiCreateStockFont(int fnObject) {
  // The stock fonts' logical descriptions (heights in pixels at 96 dpi).
  struct StockRow {
    int index;
    LONG height;
    LONG weight;
    BYTE charSet;
    BYTE pitchAndFamily;
    const char* face;
  };
  static constexpr StockRow kStock[] = {
      {OEM_FIXED_FONT, 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal"},
      {ANSI_FIXED_FONT, 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"},
      {ANSI_VAR_FONT, 12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {SYSTEM_FONT, 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"},
      {DEVICE_DEFAULT_FONT, 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"},
      {SYSTEM_FIXED_FONT, 15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys"},
      {DEFAULT_GUI_FONT, -11, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"},
  };
  for (const StockRow& r : kStock) {
    if (r.index != fnObject) continue;
    LOGFONT lf{};
    lf.lfHeight = r.height;
    lf.lfWeight = r.weight;
    lf.lfCharSet = r.charSet;
    lf.lfPitchAndFamily = r.pitchAndFamily;
    std::strncpy(lf.lfFaceName, r.face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
  }
  return nullptr;
}
