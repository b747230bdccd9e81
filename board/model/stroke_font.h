// The stroke font the attribute displays draw their texts with: a box 32
// units high with the baseline 7 units above its bottom, glyphs as runs of
// strokes in font units, and an advance per character. One font unit is
// 1/21 of the text height, in x as in y.
#pragma once

#include <cstdint>

// Markers of a glyph's byte pairs.
constexpr std::uint8_t kStrokeEnd = 255;    // ends the glyph
constexpr std::uint8_t kStrokePenUp = 254;  // the pair 254, 254 lifts the pen
// The pair 253, 253 puts the pen down when a point of the text was drawn
// before, so that a glyph may go on from where the last one ended.
constexpr std::uint8_t kStrokeJoin = 253;

struct PCBStrokeGlyph {
  std::int32_t advance;         // font units
  const std::uint8_t* strokes;  // byte pairs ended by kStrokeEnd
};

struct PCBStrokeFont {
  std::int32_t boxHeight;       // 32
  std::int32_t baseline;        // 7, above the box bottom
  std::int32_t defaultAdvance;  // 30: characters outside the table
  std::int32_t unitsPerHeight;  // 21: the text height in font units
  std::int32_t firstCode;       // 0
  std::int32_t lastCode;        // 127
  const PCBStrokeGlyph* glyphs;  // firstCode .. lastCode
};

const PCBStrokeFont& StrokeFont();
// The glyph a character draws; the codes 128 to 255 (negative as signed
// bytes) draw the default glyph with the default advance.
const PCBStrokeGlyph& StrokeGlyphFor(char c);
std::int32_t StrokeAdvance(char c);
// The sum of the advances of text's characters (0 for null).
std::int64_t StrokeTextAdvance(const char* text);
