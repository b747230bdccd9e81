// Inside the text part of the drawing layer: fonts realized at a device
// size (FreeType faces of the bundled font files, or found through
// fontconfig) and their 1-bit glyphs.
// Shared by font.cpp, text.cpp and print.cpp only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_text.h"

namespace kstv::gdi::text {

// Largest character height (em, device pixels) a font is realized at; larger
// requests fail instead of allocating glyph masks of hundreds of megabytes.
constexpr int kMaxEmPixels = 4096;
// Largest |lfHeight| / |lfWidth| CreateFont accepts (logical units).
constexpr LONG kMaxLogicalFontSize = 1000000;

// A glyph as a 1-bit mask; (left, top) is where its top-left pixel lies
// relative to the pen position on the baseline, y growing downwards.
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int pitch = 0;
  std::vector<std::uint8_t> bits;
};

// What a LOGFONT names once the substitution table and fontconfig have had
// their say.
struct FaceChoice {
  std::string family;    // the installed family drawn with ("Liberation Sans")
  std::string reported;  // the face GetTextFace answers ("Arial")
  BYTE family_bits = 0;  // FF_* of the face
  bool fixed = false;    // fixed pitch
};
FaceChoice ChooseFace(const LOGFONT& lf);

// A font at one device size and angle. Widths and metrics are whole device
// pixels in the text's own direction (as if unrotated).
class RealizedFont {
 public:
  ~RealizedFont();
  RealizedFont(const RealizedFont&) = delete;
  RealizedFont& operator=(const RealizedFont&) = delete;

  const TEXTMETRIC& Metrics() const { return tm_; }
  int Advance(unsigned char c) const { return Measured(c).advance; }
  // The design advance scaled to the size, unhinted, in fractional pixels.
  double LinearAdvance(unsigned char c) const { return Measured(c).linear; }
  const ABC& Abc(unsigned char c) const { return Measured(c).abc; }
  const std::string& Face() const { return face_; }
  // Escapement in tenths of a degree, 0..3599, counter-clockwise.
  int Escapement() const { return escapement_; }
  double Cos() const { return cos_; }
  double Sin() const { return sin_; }
  bool Underline() const { return underline_; }
  bool StrikeOut() const { return strikeout_; }
  // Offsets below the baseline (positive = down) and thicknesses, pixels.
  int UnderlinePos() const { return ulPos_; }
  int UnderlineSize() const { return ulSize_; }
  int StrikeOutPos() const { return soPos_; }
  int StrikeOutSize() const { return soSize_; }
  // The glyph of a code-page-1252 character, rendered at the font's angle.
  const Glyph& GlyphOf(unsigned char c);

 private:
  friend std::shared_ptr<RealizedFont> Realize(const LOGFONT&, int);
  RealizedFont() = default;
  // The widths of one character, hinted as its glyph is drawn. Loading a
  // glyph is most of what realizing a font costs, and most fonts only ever
  // measure a few characters, so each is measured when first asked for.
  struct Widths {
    bool known = false;
    int advance = 0;
    double linear = 0;
    ABC abc{0, 0, 0};
  };
  const Widths& Measured(unsigned char c) const {
    const Widths& w = widths_[c];
    return w.known ? w : Measure(c);
  }
  const Widths& Measure(unsigned char c) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TEXTMETRIC tm_{};
  mutable std::array<Widths, 256> widths_{};
  std::array<std::unique_ptr<Glyph>, 256> glyphs_{};
  std::string face_;
  int escapement_ = 0;
  double cos_ = 1, sin_ = 0;
  bool underline_ = false, strikeout_ = false;
  int ulPos_ = 0, ulSize_ = 1, soPos_ = 0, soSize_ = 1;
};

// Realizes a font whose lfHeight and lfWidth are already device pixels at
// `dpi` (tmDigitizedAspect). Null when it cannot be (no font file, a size
// beyond kMaxEmPixels). Realized fonts are cached.
std::shared_ptr<RealizedFont> Realize(const LOGFONT& deviceLf, int dpi);

// The font file a family is drawn from in the given style, as the drawing
// layer finds it (the bundled fonts' own files first, then fontconfig);
// empty when there is none.
std::string FontFilePath(const std::string& family, bool bold, bool italic);

// Code page 1252 to Unicode.
std::uint32_t UnicodeOf(unsigned char c);

// Fonts objects behind HFONT handles.
bool IsFont(HFONT h);
bool GetFontLogFont(HFONT h, LOGFONT* lf);

}  // namespace kstv::gdi::text
