// The stroke font as data, checked against the published simplex roman
// font file itself (read here, independently of the table): the advances
// of codes 32 to 126, the glyphs of the 89 codes whose advance the file
// shares, the six whose strokes are centred in a narrower or wider advance,
// and the glyphs outside the printable range.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/stroke_font.h"

namespace stroke_font_test {

// The board's advances of codes 32 to 126, in order.
const int kAdvances[95] = {16, 10, 16, 21, 20, 24, 26, 10, 14, 14, 16, 26, 8,  26, 8,  22, 20, 20, 20, 20,
                           20, 20, 20, 20, 20, 20, 8,  8,  24, 26, 24, 18, 27, 18, 21, 21, 21, 19, 18, 21,
                           22, 8,  16, 21, 17, 24, 22, 22, 21, 22, 21, 20, 16, 22, 18, 24, 20, 18, 20, 14,
                           14, 14, 16, 18, 8,  19, 19, 18, 19, 18, 12, 19, 19, 8,  10, 17, 8,  30, 19, 19,
                           19, 19, 13, 17, 12, 19, 16, 22, 17, 16, 17, 14, 8,  14, 24};

const char kFontFile[] = "/usr/share/hershey-fonts/rowmans.jhf";

// A glyph as a list of points with pen lifts (-1, -1) between runs.
struct Point {
  int x;
  int y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
using Glyph = std::vector<Point>;

struct FileGlyph {
  int advance = 0;
  Glyph points;
};

// The file's glyphs in order (code 32 first): x from the glyph's left
// bound, y = 16 - (row - 'R'), so that the baseline lies at 7.
std::vector<FileGlyph> ReadFontFile() {
  std::ifstream in(kFontFile);
  std::vector<FileGlyph> glyphs;
  std::string line, pending;
  int expected = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (pending.empty()) {
      if (line.size() < 8) continue;
      expected = std::stoi(line.substr(5, 3));
      pending = line.substr(8);
    } else {
      pending += line;  // a glyph continued on the next line
    }
    if (static_cast<int>(pending.size()) < 2 * expected) continue;
    FileGlyph glyph;
    const int left = pending[0] - 'R';
    const int right = pending[1] - 'R';
    glyph.advance = right - left;
    for (int i = 1; i < expected; ++i) {
      char cx = pending[2 * i], cy = pending[2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        glyph.points.push_back({-1, -1});
        continue;
      }
      glyph.points.push_back({(cx - 'R') - left, 16 - (cy - 'R')});
    }
    glyphs.push_back(glyph);
    pending.clear();
  }
  return glyphs;
}

Glyph TableGlyph(char c) {
  Glyph points;
  for (const std::uint8_t* b = StrokeGlyphFor(c).strokes; *b != kStrokeEnd; b += 2) {
    if (b[0] == kStrokePenUp)
      points.push_back({-1, -1});
    else
      points.push_back({b[0], b[1]});
  }
  return points;
}

TEST(StrokeFont, AdvancesOfThePrintableCodesAreTheBoardsOwn) {
  for (int code = 32; code <= 126; ++code)
    EXPECT_EQ(StrokeAdvance(static_cast<char>(code)), kAdvances[code - 32]) << "code " << code;
}

TEST(StrokeFont, GlyphsAreThoseOfThePublishedFontFile) {
  std::vector<FileGlyph> file = ReadFontFile();
  ASSERT_GE(file.size(), 95u) << kFontFile << " is missing or short (scripts/install-deps installs it)";
  const std::string centred = ",.:;_`";
  int same = 0;
  for (int code = 32; code <= 126; ++code) {
    const FileGlyph& from = file[static_cast<std::size_t>(code - 32)];
    Glyph expected = from.points;
    if (centred.find(static_cast<char>(code)) != std::string::npos) {
      // Moved by half the difference of the advances.
      const int shift = (kAdvances[code - 32] - from.advance) / 2;
      EXPECT_NE(from.advance, kAdvances[code - 32]) << static_cast<char>(code);
      for (Point& p : expected)
        if (p.x >= 0) p.x += shift;
    } else {
      EXPECT_EQ(from.advance, kAdvances[code - 32]) << static_cast<char>(code);
      ++same;
    }
    EXPECT_EQ(TableGlyph(static_cast<char>(code)), expected) << "code " << code;
  }
  EXPECT_EQ(same, 89);
}

TEST(StrokeFont, TheSixCentredGlyphsMoveByHalfTheDifference) {
  // The file's advances of these six are 10 10 10 10 16 10.
  struct Case {
    char c;
    int advance;
    int firstX;  // the file's first x from its left bound, moved
  } cases[] = {{',', 8, 6 - 1}, {'.', 8, 5 - 1}, {':', 8, 5 - 1}, {';', 8, 5 - 1}, {'_', 18, 0 + 1}, {'`', 8, 6 - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(StrokeAdvance(c.c), c.advance) << c.c;
    EXPECT_EQ(StrokeGlyphFor(c.c).strokes[0], c.firstX) << c.c;
  }
}

TEST(StrokeFont, CodesOutsideThePrintableRange) {
  const std::uint8_t expectedDefault[] = {0, 0, 18, 0, 255};
  for (int code : {128, 160, 200, 255}) {
    const PCBStrokeGlyph& glyph = StrokeGlyphFor(static_cast<char>(code));
    EXPECT_EQ(glyph.advance, 30) << code;
    EXPECT_EQ(std::vector<std::uint8_t>(glyph.strokes, glyph.strokes + 5),
              std::vector<std::uint8_t>(expectedDefault, expectedDefault + 5));
  }
  for (int code : {1, 9, 31}) {
    EXPECT_EQ(StrokeAdvance(static_cast<char>(code)), 9) << code;
    EXPECT_EQ(StrokeGlyphFor(static_cast<char>(code)).strokes[2], 18);
  }
  // The space draws nothing; the block fills its advance between the
  // baseline and the capital height.
  EXPECT_EQ(StrokeGlyphFor(' ').strokes[0], kStrokeEnd);
  EXPECT_EQ(StrokeAdvance('\x7f'), 16);
  Glyph block = TableGlyph('\x7f');
  ASSERT_FALSE(block.empty());
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (const Point& p : block) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 16);
  EXPECT_EQ(minY, 7);
  EXPECT_EQ(maxY, 28);
  // Codes of 128 and above advance 30 in a text's length too.
  EXPECT_EQ(StrokeTextAdvance("A\xe9"), 18 + 30);
  EXPECT_EQ(StrokeFont().boxHeight, 32);
  EXPECT_EQ(StrokeFont().baseline, 7);
}

TEST(StrokeFont, TheLetterAIsThreeStrokes) {
  // Height 21: one font unit is one board unit; justification 6 puts the
  // box bottom at the origin, so the strokes are the font's own numbers.
  PCBAttributeDisplay display;
  display.height = 21.0;
  display.justification = 6;
  PCBStroke strokes[8];
  ASSERT_EQ(display.Strokes(nullptr, "A", strokes, 8), 3);
  const double expected[3][4] = {{9, 28, 1, 7}, {9, 28, 17, 7}, {4, 14, 14, 14}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(strokes[i].from.x, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(strokes[i].from.y, expected[i][1], 1e-12) << i;
    EXPECT_NEAR(strokes[i].to.x, expected[i][2], 1e-12) << i;
    EXPECT_NEAR(strokes[i].to.y, expected[i][3], 1e-12) << i;
  }
  // A second character starts one advance (18) further along.
  PCBStroke two[8];
  ASSERT_EQ(display.Strokes(nullptr, "AA", two, 8), 6);
  EXPECT_NEAR(two[3].from.x, 18 + 9, 1e-12);
}

}  // namespace stroke_font_test
