// The glyph table of the 9x14 bitmap font (glyph number = code - 32).
#pragma once

#include <cstdint>

constexpr int kBitmapFontGlyphCount = 98;
constexpr int kBitmapFontRows = 14;
constexpr int kBitmapFontColumns = 9;
constexpr int kBitmapGlyphDegree = 128;
constexpr int kBitmapGlyphOmega = 129;

extern const std::uint32_t kBitmapFontGlyphs[kBitmapFontGlyphCount][kBitmapFontRows];
