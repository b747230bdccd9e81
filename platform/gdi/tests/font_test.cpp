// Fonts: LOGFONT height semantics, metrics, face substitution, widths and
// extents, stock fonts, and the refusals for bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/textinternal.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace font_test {

// Checks the font calls mainly against each other and against sizes worked out by hand. Most tests
// make a font with MakeFont and hand it to a FontDc, which keeps it selected in its own memory DC
// while metrics, extents and face names are read back. Tests that need to control a font's
// lifetime or pass bad handles make the objects directly. Each test builds its own DCs, so the
// order in which they run does not matter. The last test compares font file paths with the answers
// of an external tool.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int width = 0, BYTE pitchFamily = 0) {
  return CreateFont(height, width, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchFamily, face);
}

// A memory DC with a font selected; everything released at the end.
class FontDc {
 public:
  // Takes over the font: the caller must not delete it or use it after this object is gone. The
  // font that was selected before is kept, because the destructor has to put it back.
  explicit FontDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)), font_(font) {
    old_ = SelectObject(dc_, font_);
  }
  ~FontDc() {
    // The order matters: the old font goes back first, so that font_ is no longer selected in a DC
    // when it is deleted.
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // A failed call is recorded without ending the test, and the caller then gets the zeroed
  // structure.
  TEXTMETRIC Metrics() const {
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc_, &tm));
    return tm;
  }
  SIZE Extent(const std::string& s) const {
    // Starts at -1 so that a call which reports success but writes nothing can't pass for an empty
    // extent.
    SIZE sz{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32(dc_, s.data(), static_cast<int>(s.size()), &sz));
    return sz;
  }
  std::string Face() const {
    char buf[64] = {};
    EXPECT_GT(GetTextFace(dc_, sizeof buf, buf), 0);
    return buf;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

TEST(Font, NegativeHeightIsCharacterHeightPositiveIsCell) {
  struct Case {
    const char* face;
    int height;
  } cases[] = {{"Arial", -13}, {"Arial", -11}, {"Arial", 16}, {"Courier New", -13}, {"Courier New", 20},
               {"Times New Roman", -24}, {"Times New Roman", 13}, {"MS Sans Serif", -8}, {"Arial", -100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    FontDc f(MakeFont(c.face, c.height));
    TEXTMETRIC tm = f.Metrics();
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    if (c.height < 0) {
      // The em height is the cell height less the internal leading. Arial at -13 has ascent 12 and
      // descent 3, so the cell is 15 and the internal leading has to be 2.
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
    } else {
      // A positive height asks for the whole cell, internal leading included, so 16 must give
      // ascent plus descent of exactly 16.
      EXPECT_EQ(tm.tmHeight, c.height);
    }
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
  }
}

TEST(Font, MetricsFollowTheFontTables) {
  // Expected values from the font files' own tables, read with Python's
  // struct module: Liberation Sans units per em 2048, OS/2 usWinAscent
  // 1854, usWinDescent 434, xAvgCharWidth 1187, hhea line gap 67;
  // Liberation Mono usWinAscent 1705, usWinDescent 615, xAvgCharWidth 1229.
  // At em 13: 1854*13/2048 = 11.77 -> 12, 434*13/2048 = 2.75 -> 3,
  // 1187*13/2048 = 7.53 -> 8. At em 100 the line gap 67*100/2048 = 3.27
  // becomes the external leading 3.
  struct Case {
    const char* face;
    int height;
    // The Courier New rows round the same way: 1705*13/2048 = 10.82 -> 11, 615*13/2048 = 3.90 -> 4
    // and 1229*13/2048 = 7.80 -> 8.
    LONG ascent, descent, avg, external;
  } cases[] = {
      {"Arial", -13, 12, 3, 8, 0},
      {"Arial", -100, 91, 21, 58, 3},
      {"Courier New", -13, 11, 4, 8, 0},
      {"Courier New", -100, 83, 30, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    FontDc f(MakeFont(c.face, c.height));
    TEXTMETRIC tm = f.Metrics();
    EXPECT_EQ(tm.tmAscent, c.ascent);
    EXPECT_EQ(tm.tmDescent, c.descent);
    EXPECT_EQ(tm.tmAveCharWidth, c.avg);
    // Arial's line gap vanishes at small sizes: 67*13/2048 = 0.43 rounds to 0, while em 100 keeps
    // 3.
    EXPECT_EQ(tm.tmExternalLeading, c.external);
    EXPECT_EQ(tm.tmDigitizedAspectY, 96);
  }
}

TEST(Font, FaceSubstitutionAndReportedFace) {
  struct Case {
    const char* asked;
    // Matters here for names that find no face: no hint gives Arial, FIXED_PITCH or FF_MODERN
    // gives Courier New, and FF_ROMAN gives Times New Roman. The known names pass 0 and are found
    // by name alone.
    BYTE pitchFamily;
    const char* reported;
    bool fixed;
  } cases[] = {
      {"Arial", 0, "Arial", false},
      {"arial", 0, "Arial", false},
      {"MS Sans Serif", 0, "MS Sans Serif", false},
      {"Helv", 0, "MS Sans Serif", false},
      {"System", 0, "System", false},
      {"Courier New", 0, "Courier New", true},
      {"Fixedsys", 0, "Fixedsys", true},
      {"Terminal", 0, "Terminal", true},
      {"Times New Roman", 0, "Times New Roman", false},
      {"No Such Face", 0, "Arial", false},
      {"No Such Face", FIXED_PITCH, "Courier New", true},
      {"No Such Face", VARIABLE_PITCH | FF_ROMAN, "Times New Roman", false},
      {"", FF_MODERN, "Courier New", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    FontDc f(MakeFont(c.asked, -12, FW_NORMAL, 0, c.pitchFamily));
    // The reported name need not be the requested one: "arial" comes back in its proper case, and
    // "Helv" comes back as "MS Sans Serif".
    EXPECT_EQ(f.Face(), c.reported);
    TEXTMETRIC tm = f.Metrics();
    // The bit is named "fixed pitch" but set for variable-pitch fonts.
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
    int widths[2] = {};
    ASSERT_TRUE(GetCharWidth32(f.dc(), 'i', 'i', &widths[0]));
    ASSERT_TRUE(GetCharWidth32(f.dc(), 'W', 'W', &widths[1]));
    // Checks the pitch on real glyphs as well as on the flag: a narrow 'i' and a wide 'W' advance
    // equally only in a fixed-pitch font.
    EXPECT_EQ(widths[0] == widths[1], c.fixed);
  }
  // The same face drawn two ways gives identical metrics.
  FontDc arial(MakeFont("Arial", -13));
  FontDc helv(MakeFont("Helv", -13));
  EXPECT_EQ(arial.Extent("Hello, world").cx, helv.Extent("Hello, world").cx);
}

TEST(Font, GetTextFaceBufferRules) {
  FontDc f(MakeFont("Times New Roman", -12));
  // With no buffer the call answers the size needed, terminator included: 15 characters plus 1 is
  // 16.
  EXPECT_EQ(GetTextFace(f.dc(), 0, nullptr), static_cast<int>(std::strlen("Times New Roman")) + 1);
  char small[6];
  // Filled with non-zero bytes so that the terminator found below must have been written by the
  // call.
  std::memset(small, 'x', sizeof small);
  // The count includes the terminator, so six bytes hold the five letters of "Times" and a zero.
  EXPECT_EQ(GetTextFace(f.dc(), sizeof small, small), 6);
  EXPECT_STREQ(small, "Times");
}

TEST(Font, ExtentIsTheSumOfCharacterWidths) {
  FontDc f(MakeFont("Arial", -13));
  const std::string s = "Kestrava 1.0 (AVWg)";
  int widths[256];
  // The range includes both ends, so 0 to 255 fills all 256 entries and a character code can serve
  // as the index.
  ASSERT_TRUE(GetCharWidth32(f.dc(), 0, 255, widths));
  LONG sum = 0;
  // The cast keeps characters above 0x7F from becoming negative indexes where char is signed.
  for (char ch : s) sum += widths[static_cast<unsigned char>(ch)];
  SIZE sz = f.Extent(s);
  // The text contains "AV", a pair that kerning would pull together, so an exact sum also shows
  // that no kerning is applied.
  EXPECT_EQ(sz.cx, sum);
  EXPECT_EQ(sz.cy, f.Metrics().tmHeight);
  // An empty text has no width but the font's height.
  SIZE empty{-1, -1};
  ASSERT_TRUE(GetTextExtentPoint32(f.dc(), "", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, f.Metrics().tmHeight);
  // Character extra adds to every character.
  SetTextCharacterExtra(f.dc(), 2);
  // The last character gets the extra too: 19 characters at 2 each add 38, not 36.
  EXPECT_EQ(f.Extent(s).cx, sum + 2 * static_cast<LONG>(s.size()));
  // Set back to 0 because widths was read without any extra and is compared again below.
  SetTextCharacterExtra(f.dc(), 0);
  // ABC widths add up to the advance.
  ABC abc[256];
  ASSERT_TRUE(GetCharABCWidths(f.dc(), 0, 255, abc));
  for (unsigned ch : {unsigned('A'), unsigned('g'), unsigned('W'), unsigned('.'), 0xE9u}) {
    SCOPED_TRACE(ch);
    // abcB is unsigned while abcA and abcC can be negative where a glyph overhangs its cell, so
    // the cast keeps the sum signed.
    EXPECT_EQ(abc[ch].abcA + static_cast<int>(abc[ch].abcB) + abc[ch].abcC, widths[ch]);
  }
}

TEST(Font, CharacterPlacementFitsTextIntoAnExtent) {
  FontDc f(MakeFont("Arial", -13));
  const std::string s = "Squeeze this";
  int widths[256];
  ASSERT_TRUE(GetCharWidth32(f.dc(), 0, 255, widths));
  SIZE whole = f.Extent(s);
  TEXTMETRIC tm = f.Metrics();
  // Without a limit: every character, widths as GetCharWidth gives them.
  int dx[32] = {}, caret[32] = {};
  char out[32] = {};
  GCP_RESULTS r{};
  r.lStructSize = sizeof r;
  r.lpDx = dx;
  r.lpCaretPos = caret;
  r.lpOutString = out;
  // nGlyphs works both ways: it goes in as the capacity of the arrays and comes out as the number
  // of entries filled. It must therefore be set again before each call that reuses r.
  r.nGlyphs = 32;
  DWORD ext = GetCharacterPlacement(f.dc(), s.data(), static_cast<int>(s.size()), 0, &r, 0);
  // The result packs two sizes: the width in the low word and the height in the high word.
  EXPECT_EQ(static_cast<LONG>(ext & 0xFFFF), whole.cx);
  EXPECT_EQ(static_cast<LONG>(ext >> 16), tm.tmHeight);
  EXPECT_EQ(r.nMaxFit, static_cast<int>(s.size()));
  EXPECT_EQ(r.nGlyphs, s.size());
  EXPECT_EQ(std::string(out, s.size()), s);
  int pos = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(dx[i], widths[static_cast<unsigned char>(s[i])]) << i;
    // A caret position is where its character starts, so it equals the sum of the widths before it
    // and the first one is 0.
    EXPECT_EQ(caret[i], pos) << i;
    pos += dx[i];
  }
  // With GCP_MAXEXTENT: as many characters as fit in the extent.
  LONG limit = f.Extent("Squeeze").cx + 1;
  // The first call left 12 here, the length of the text.
  r.nGlyphs = 32;
  ext = GetCharacterPlacement(f.dc(), s.data(), static_cast<int>(s.size()), limit, &r, GCP_MAXEXTENT);
  // The limit is one unit wider than "Squeeze", too little for the space that follows, so the fit
  // stops at 7 characters.
  EXPECT_EQ(r.nMaxFit, 7);
  EXPECT_EQ(r.nGlyphs, 7u);
  // The width returned is that of the characters that fit, not the limit passed in.
  EXPECT_EQ(static_cast<LONG>(ext & 0xFFFF), limit - 1);
  // Arrays shorter than the text are filled as far as they go.
  r.nGlyphs = 3;
  GetCharacterPlacement(f.dc(), s.data(), static_cast<int>(s.size()), 0, &r, 0);
  EXPECT_EQ(r.nGlyphs, 3u);
  // nMaxFit still counts the whole text although three entries were filled, so nGlyphs is the one
  // that tells how much of the arrays is valid.
  EXPECT_EQ(r.nMaxFit, static_cast<int>(s.size()));
  EXPECT_EQ(GetCharacterPlacement(nullptr, s.data(), 3, 0, &r, 0), 0u);
  EXPECT_EQ(GetCharacterPlacement(f.dc(), nullptr, 3, 0, &r, 0), 0u);
}

TEST(Font, WeightWidthAndItalic) {
  FontDc normal(MakeFont("Arial", -20));
  FontDc bold(MakeFont("Arial", -20, FW_BOLD));
  EXPECT_EQ(normal.Metrics().tmWeight, FW_NORMAL);
  EXPECT_EQ(bold.Metrics().tmWeight, FW_BOLD);
  EXPECT_GT(bold.Extent("Bold text").cx, normal.Extent("Bold text").cx);
  // lfWidth asks for the average character width.
  FontDc narrow(MakeFont("Arial", -20, FW_NORMAL, 5));
  FontDc wide(MakeFont("Arial", -20, FW_NORMAL, 20));
  EXPECT_EQ(narrow.Metrics().tmAveCharWidth, 5);
  EXPECT_EQ(wide.Metrics().tmAveCharWidth, 20);
  // lfWidth stretches the glyphs sideways only; the height must not move with it.
  EXPECT_EQ(narrow.Metrics().tmHeight, normal.Metrics().tmHeight);
  EXPECT_LT(narrow.Extent("Width").cx, normal.Extent("Width").cx);
  EXPECT_GT(wide.Extent("Width").cx, normal.Extent("Width").cx);
  // Calls CreateFont directly because MakeFont always passes FALSE for italic.
  HFONT it = CreateFont(-20, 0, 0, 0, FW_NORMAL, TRUE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  FontDc italic(it);
  EXPECT_NE(italic.Metrics().tmItalic, 0);
  EXPECT_EQ(normal.Metrics().tmItalic, 0);
}

TEST(Font, HeightsScaleWithTheMappingMode) {
  // Two device pixels per logical unit: a -10 font is realized at -20 and
  // its extents come back halved.
  FontDc device(MakeFont("Arial", -20));
  FontDc scaled(MakeFont("Arial", -10));
  // The font is already selected when the scale changes, so its size has to follow the mapping in
  // force at the time of measuring. The mode is set before the extents because fixed modes such as
  // MM_TEXT ignore them.
  SetMapMode(scaled.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(scaled.dc(), 1, 1, nullptr);
  SetViewportExtEx(scaled.dc(), 2, 2, nullptr);
  const std::string s = "Scaled text";
  SIZE d = device.Extent(s);
  SIZE l = scaled.Extent(s);
  // Device sizes are halved with halves rounded up: 19 pixels become 10 units and 18 become 9.
  EXPECT_EQ(l.cx, (d.cx + 1) / 2);
  TEXTMETRIC td = device.Metrics(), tl = scaled.Metrics();
  // Ascent and descent are rounded separately. At em 20 Arial's ascent is 1854*20/2048 = 18.1 ->
  // 18, which comes back as 9.
  EXPECT_EQ(tl.tmAscent, (td.tmAscent + 1) / 2);
  EXPECT_EQ(tl.tmDescent, (td.tmDescent + 1) / 2);
  // A y axis pointing up (MM_LOENGLISH) still gives positive sizes.
  FontDc english(MakeFont("Arial", -100));  // one inch = 96 pixels
  SetMapMode(english.dc(), MM_LOENGLISH);
  TEXTMETRIC te = english.Metrics();
  // At 96 pixels the ascent is 87 and the descent 20; 107 pixels are about 111 units of a
  // hundredth of an inch, which falls inside these bounds.
  EXPECT_GT(te.tmHeight, 100);
  EXPECT_LT(te.tmHeight, 125);
  EXPECT_GT(english.Extent("M").cx, 0);
}

TEST(Font, ObjectsAndStockFonts) {
  HFONT f = MakeFont("Courier New", -15, FW_BOLD);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  LOGFONT lf{};
  // The return value is the number of bytes copied; with a null buffer, as further down, it is the
  // size needed.
  EXPECT_EQ(GetObject(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -15);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(GetObject(f, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));
  EXPECT_TRUE(DeleteObject(f));

  // A long face name is cut to 31 characters and terminated.
  LOGFONT longName{};
  // Fills the whole array and leaves no terminator, so font creation has to stop at the array's
  // end by itself.
  std::memset(longName.lfFaceName, 'A', sizeof longName.lfFaceName);
  HFONT lnf = CreateFontIndirect(&longName);
  ASSERT_NE(lnf, nullptr);
  LOGFONT back{};
  GetObject(lnf, sizeof back, &back);
  EXPECT_EQ(std::strlen(back.lfFaceName), static_cast<std::size_t>(LF_FACESIZE - 1));
  DeleteObject(lnf);

  struct Stock {
    int index;
    const char* face;
  } stock[] = {{SYSTEM_FONT, "System"},        {ANSI_VAR_FONT, "MS Sans Serif"}, {ANSI_FIXED_FONT, "Courier"},
               {OEM_FIXED_FONT, "Terminal"},   {SYSTEM_FIXED_FONT, "Fixedsys"},  {DEFAULT_GUI_FONT, "MS Shell Dlg"},
               {DEVICE_DEFAULT_FONT, "System"}};
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Stock& s : stock) {
    SCOPED_TRACE(s.face);
    HGDIOBJ h = GetStockObject(s.index);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetObjectType(h), OBJ_FONT);
    // Asking again must give the same handle, not a new font.
    EXPECT_EQ(GetStockObject(s.index), h);
    EXPECT_TRUE(DeleteObject(h));  // stock objects are never freed
    // The handle has to stay live after the delete, since it is selected into the DC next.
    EXPECT_EQ(GetObjectType(h), OBJ_FONT);
    HGDIOBJ old = SelectObject(dc, h);
    char face[64] = {};
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, s.face);
    SelectObject(dc, old);
  }
  // A new DC starts with the system font.
  HDC fresh = CreateCompatibleDC(nullptr);
  char face[64] = {};
  GetTextFace(fresh, sizeof face, face);
  EXPECT_STREQ(face, "System");
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(fresh, &tm));
  // The default font is pinned to a 16-pixel cell and bold weight.
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  DeleteDC(fresh);
  DeleteDC(dc);
}

TEST(Font, EnumeratesFamiliesAndStyles) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Seen {
    // Collects one entry per callback, such as "Courier New+b+i;", so a single comparison checks
    // names, styles and order.
    std::string faces;
    int count = 0;
  } seen;
  // Captures nothing, so that it converts to a plain callback pointer; its state travels through
  // the LPARAM instead.
  auto proc = [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM lp) -> int {
    auto* s = reinterpret_cast<Seen*>(lp);
    s->faces += std::string(lf->lfFaceName) + (lf->lfWeight >= FW_BOLD ? "+b" : "") + (lf->lfItalic ? "+i" : "") + ";";
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(tm->tmHeight, 0);
    // Gives 1 to go on and 0 at the hundredth face, which bounds a runaway enumeration.
    return ++s->count < 100;
  };
  // The family is found regardless of case, and the result is the last value the procedure
  // returned, here 1.
  EXPECT_EQ(EnumFontFamilies(dc, "courier new", proc, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_EQ(seen.faces, "Courier New;Courier New+b;Courier New+i;Courier New+b+i;");
  seen = Seen();
  EnumFontFamilies(dc, nullptr, proc, reinterpret_cast<LPARAM>(&seen));
  // The semicolon ties the match to the regular style, since a bold entry reads "Arial+b;".
  EXPECT_NE(seen.faces.find("Arial;"), std::string::npos);
  EXPECT_NE(seen.faces.find("Times New Roman;"), std::string::npos);
  // The procedure stops the enumeration by answering 0.
  auto stop = [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM lp) -> int {
    ++*reinterpret_cast<int*>(lp);
    return 0;
  };
  int calls = 0;
  EXPECT_EQ(EnumFontFamilies(dc, nullptr, stop, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  DeleteDC(dc);
}

TEST(Font, BadInputFailsCleanly) {
  // Clears any earlier error, so the code checked below must come from this failure.
  SetLastError(0);
  EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Sizes this extreme are refused at creation, unlike the merely huge height near the end of this
  // test.
  EXPECT_EQ(MakeFont("Arial", -2000000000), nullptr);
  EXPECT_EQ(MakeFont("Arial", 12, FW_NORMAL, 2000000000), nullptr);

  TEXTMETRIC tm{};
  SIZE sz{};
  int w[4];
  ABC abc[4];
  char face[32];
  EXPECT_FALSE(GetTextMetrics(nullptr, &tm));
  EXPECT_FALSE(GetTextExtentPoint32(nullptr, "x", 1, &sz));
  EXPECT_FALSE(GetCharABCWidths(nullptr, 'a', 'b', abc));
  EXPECT_FALSE(GetCharWidth32(nullptr, 'a', 'b', w));
  EXPECT_EQ(GetTextFace(nullptr, sizeof face, face), 0);

  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(GetTextMetrics(dc, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32(dc, "x", -1, &sz));
  EXPECT_FALSE(GetTextExtentPoint32(dc, nullptr, 3, &sz));
  EXPECT_FALSE(GetTextExtentPoint32(dc, "x", 1, nullptr));
  // A range whose last character comes before its first is refused, not swapped.
  EXPECT_FALSE(GetCharWidth32(dc, 'b', 'a', w));
  // Codes above 0xFF are out of range here, although the buffer has room for all four.
  EXPECT_FALSE(GetCharWidth32(dc, 0x100, 0x103, w));
  EXPECT_FALSE(GetCharABCWidths(dc, 'a', 'b', nullptr));
  EXPECT_EQ(EnumFontFamilies(dc, nullptr, nullptr, 0), 0);

  // A font too large to draw at this scale is refused when used, not made.
  HFONT big = MakeFont("Arial", -900000);
  // Creation must succeed so that the refusals below come from using the font, in measuring as
  // well as in drawing.
  ASSERT_NE(big, nullptr);
  HGDIOBJ old = SelectObject(dc, big);
  EXPECT_FALSE(GetTextMetrics(dc, &tm));
  EXPECT_FALSE(GetTextExtentPoint32(dc, "x", 1, &sz));
  EXPECT_FALSE(TextOut(dc, 0, 0, "x", 1));
  // The refused font is still the selected one, so it is swapped out before it is deleted.
  SelectObject(dc, old);
  DeleteObject(big);
  DeleteDC(dc);
}

TEST(Font, TheBundledFamiliesOpenTheFilesFontconfigMatches) {
  // The installed font packages' files are opened by their place without
  // starting fontconfig; fc-match, asked for the same family, weight and
  // slant, must answer the same file (or our lookup fell back to it).
  const std::string fcMatch = kstv::testing::FindTool("fc-match");
  KSTV_REQUIRE_TOOL(!fcMatch.empty(), "fc-match (fontconfig)");
  for (const char* family : {"Liberation Sans", "Liberation Mono", "Liberation Serif", "DejaVu Sans",
                             "DejaVu Sans Mono", "DejaVu Serif"}) {
    // Bit 0 is bold and bit 1 is italic, so 0 to 3 run through regular, bold, italic and bold
    // italic.
    for (int style = 0; style < 4; ++style) {
      const bool bold = (style & 1) != 0, italic = (style & 2) != 0;
      SCOPED_TRACE(std::string(family) + (bold ? " bold" : "") + (italic ? " italic" : ""));
      // fontconfig's weights: 80 regular, 200 bold; slants: 0 roman, 100 italic.
      const std::string pattern = std::string(family) + ":weight=" + (bold ? "200" : "80") +
                                  ":slant=" + (italic ? "100" : "0") + ":scalable=true";
      std::string expected;
      // The format prints the bare path with no newline, so the output can be compared as it is. A
      // failing run ends the test here, before an empty answer could be compared.
      ASSERT_EQ(kstv::testing::RunCapture({fcMatch, "-f", "%{file}", pattern}, &expected), 0);
      EXPECT_EQ(kstv::gdi::text::FontFilePath(family, bold, italic), expected);
    }
  }
}

}  // namespace font_test
}  // namespace
