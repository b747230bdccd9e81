// Display attribute sets and references: the key list, the d_info record,
// colour and width texts, override bits. Expected texts are written out by
// hand from the field orders; colours are 0x00bbggrr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/display_attrs.h"

namespace {
namespace display_attrs_test {

const char kDefaultKeyList[] =
    "LineOn:ON,LineColor:0/0/255,LineWidth:0,LineStyle:0,ArrowHead:4/1/5/5,Fill:OFF,FillColor:0/255/0,"
    "Frame:OFF,FrameColor:0/0/255,FrameWidth:0,FrameStyle:0,FrameRounded:OFF,FontName:Arial,FontHeight:8";

TEST(DisplayAttrsKeyList, DefaultSetTextAndRoundTrip) {
  CDisplayAttrs a;
  EXPECT_EQ(std::string(kDefaultKeyList), a.FormatKeyList().c_str());
  CDisplayAttrs b;
  b.m_lineOn = 0;
  b.m_lineColor = 0x123456;
  b.m_lineWidth = 3;
  b.m_lineStyle = 1;
  b.m_arrowHead = {3, 2, 7, 9};
  b.m_fill = 1;
  b.m_fillColor = 0x0000ff;
  b.m_frame = 1;
  b.m_frameColor = 0x808080;
  b.m_frameWidth = 2;
  b.m_frameStyle = 2;
  b.m_frameRounded = 1;
  b.m_fontName = "Courier New";
  b.m_fontHeight = 12;
  CDisplayAttrs c;
  c.ParseKeyList(b.FormatKeyList());
  EXPECT_TRUE(c == b) << c.FormatKeyList().c_str();  // styles read back as written
}

TEST(DisplayAttrsKeyList, ValuesByTable) {
  struct Case {
    const char* text;
    CDisplayAttrs expected;
  };
  std::srand(11);
  const COLORREF seeded = static_cast<COLORREF>(std::rand());
  auto with = [](auto change) {
    CDisplayAttrs a;
    change(a);
    return a;
  };
  const Case cases[] = {
      {"LineStyle:DOT", with([](CDisplayAttrs& a) { a.m_lineStyle = 2; })},
      {"linestyle:dash", with([](CDisplayAttrs& a) { a.m_lineStyle = 1; })},
      {"LineStyle:long", with([](CDisplayAttrs& a) { a.m_lineStyle = 0; })},
      {"LineWidth:thick", with([](CDisplayAttrs& a) { a.m_lineWidth = 3; })},  // THICKLINESIZE default
      {"LineWidth:VeryThick", with([](CDisplayAttrs& a) { a.m_lineWidth = 4; })},
      {"LineWidth:7", with([](CDisplayAttrs& a) { a.m_lineWidth = 7; })},
      {"LineColor:dark red", with([](CDisplayAttrs& a) { a.m_lineColor = 0x8000; })},  // neither 3 parts nor a name
      {"LineColor:DarkCyan", with([](CDisplayAttrs& a) { a.m_lineColor = 0x008080; })},  // (128, 128, 0) as 0x00bbggrr
      {"LineColor:255 0 0", with([](CDisplayAttrs& a) { a.m_lineColor = 0x0000ff; })},
      {"LineColor:300/1/2", with([](CDisplayAttrs& a) { a.m_lineColor = 0x02012c; })},  // 300 mod 256 = 44
      {"LineColor:brightwhite", with([](CDisplayAttrs& a) { a.m_lineColor = 0xffffff; })},
      // Three parts that are no numbers give the generator's next value
      // (each case is read after srand(11); seeded is its first value).
      {"FillColor:a b c", with([&](CDisplayAttrs& a) { a.m_fillColor = seeded; })},
      {"FrameColor:1/x/3,LineColor:0/0/9", with([&](CDisplayAttrs& a) {
         a.m_frameColor = seeded;
         a.m_lineColor = 0x090000;
       })},
      {"ArrowHead:1/2", CDisplayAttrs()},  // fewer than four parts: unchanged
      {"ArrowHead:1/2/3/4/5", with([](CDisplayAttrs& a) { a.m_arrowHead = {1, 2, 3, 4}; })},
      {"Fill:on,Fill:OFF,Unknown:7,NoColon,,FontName:Times", with([](CDisplayAttrs& a) {
         a.m_fill = 1;  // first occurrence only
         a.m_fontName = "Times";
       })},
      {"FrameRounded:yes,FrameStyle:Dot,FontHeight:x", with([](CDisplayAttrs& a) {
         a.m_frameRounded = 0;
         a.m_frameStyle = 2;
         a.m_fontHeight = 0;  // atoi
       })},
  };
  for (const Case& c : cases) {
    CDisplayAttrs a;
    std::srand(11);
    a.ParseKeyList(c.text);
    EXPECT_TRUE(a == c.expected) << c.text << " -> " << a.FormatKeyList().c_str();
  }
}

TEST(DisplayAttrsText, ColourTexts) {
  EXPECT_STREQ("255/0/0", FormatColor(0x0000ff).c_str());
  EXPECT_STREQ("4/3/2/1", FormatArrowHead({4, 3, 2, 1}).c_str());
  EXPECT_EQ(0x8000u, ParseColor("nonsense"));
  EXPECT_EQ(0x8000u, ParseColor("dark red"));  // two words: no colour name
  EXPECT_EQ(0x2c0080u, ParseColor("128/0/300"));  // 300 modulo 256 = 44 = 0x2c
  EXPECT_EQ(0x00ff00u, ParseColor(" 0 255 0 "));
  EXPECT_EQ(0x008080u, ParseColor("darkcyan"));   // red 128, green 128, blue 0
  // Three parts that are no numbers give the C library generator's next
  // value (drawn from the same seed here), "/" parts and blank parts alike,
  // with no box.
  kstv::testdriver::ClearMessageBoxLog();
  std::srand(7);
  const COLORREF first = static_cast<COLORREF>(std::rand());
  const COLORREF second = static_cast<COLORREF>(std::rand());
  std::srand(7);
  EXPECT_EQ(first, ParseColor("a/b/c"));
  EXPECT_EQ(second, ParseColor("one two three"));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  int width = -1;
  EXPECT_FALSE(ParseLineWidthName("wide", &width));
  EXPECT_EQ(-1, width);
}

// A run reads only the keys its ini file has: the two widths go back to
// their declared defaults (3 and 4) between the runs.
void PutThickWidthsToTheirDefaults() {
  g_thickLineSize.m_value = 3;
  g_thickLineSize.m_changed = 0;
  g_veryThickLineSize.m_value = 4;
  g_veryThickLineSize.m_changed = 0;
}

TEST(DisplayAttrsText, ThickLineSizeFromTheIniMeansThickAndVeryThick) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[Tornvik]\nTHICKLINESIZE=5\n");
  CSettingRegistry& reg = CSettingRegistry::Get();
  ASSERT_TRUE(reg.Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  int thick = 0, veryThick = 0;
  EXPECT_TRUE(ParseLineWidthName("THICK", &thick));
  EXPECT_TRUE(ParseLineWidthName("verythick", &veryThick));
  EXPECT_EQ(5, thick);
  EXPECT_EQ(5, veryThick);
  PutThickWidthsToTheirDefaults();
  // VERYTHICKLINESIZE is no key of this section: THICKLINESIZE still sets
  // both, and alone it leaves VERYTHICK at 4. Without either key: 3 and 4.
  dir.write("windows/kstv.ini", "[Tornvik]\nTHICKLINESIZE=5\nVERYTHICKLINESIZE=9\n");
  ASSERT_TRUE(reg.Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  EXPECT_TRUE(ParseLineWidthName("THICK", &thick));
  EXPECT_TRUE(ParseLineWidthName("VeryThick", &veryThick));
  EXPECT_EQ(5, thick);
  EXPECT_EQ(5, veryThick);
  PutThickWidthsToTheirDefaults();
  dir.write("windows/kstv.ini", "[Tornvik]\nVERYTHICKLINESIZE=9\n");
  ASSERT_TRUE(reg.Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  EXPECT_TRUE(ParseLineWidthName("VERYTHICK", &veryThick));
  EXPECT_EQ(4, veryThick);
  EXPECT_TRUE(ParseLineWidthName("THICK", &thick));
  EXPECT_TRUE(ParseLineWidthName("VERYTHICK", &veryThick));
  EXPECT_EQ(3, thick);
  EXPECT_EQ(4, veryThick);
}

TEST(DisplayAttrsText, GridSizesOfZeroOrLessReadAsTheirDefaults) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[Tornvik]\nGRIDSIZE=0\nTEXTGRIDSIZE=-5\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  EXPECT_EQ(10, g_gridSize.m_value);
  EXPECT_EQ(5, g_textGridSize.m_value);
  dir.write("windows/kstv.ini", "[Tornvik]\nGRIDSIZE=25\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  EXPECT_EQ(25, g_gridSize.m_value);
  g_gridSize.ParseValue("10");
  g_gridSize.m_changed = g_textGridSize.m_changed = 0;
}

// A reference whose default set is `defaults`.
CDisplayAttrRef RefOn(const CDisplayAttrs& defaults) {
  CDisplayAttrRef r;
  r.SetDefaults(&defaults);
  return r;
}

TEST(DisplayAttrRef, InheritsUntilOverridden) {
  CDisplayAttrs element;
  element.m_lineColor = 0x8000;
  element.m_fontHeight = 10;
  CDisplayAttrRef r = RefOn(element);
  EXPECT_TRUE(r.IsAllInherited());
  EXPECT_EQ(0x8000u, r.GetLineColor());
  r.SetFontHeight(10);  // equal to the default: stays inherited
  EXPECT_TRUE(r.IsAllInherited());
  r.SetFontHeight(14);
  EXPECT_FALSE(r.IsAllInherited());
  EXPECT_EQ(14, r.GetFontHeight());
  EXPECT_EQ(kAttrAllInherited & ~kAttrFontHeight, r.GetFlags());
  // A copy owns its own override set.
  CDisplayAttrRef copy = r;
  r.SetFontHeight(20);
  EXPECT_EQ(14, copy.GetFontHeight());
  copy = copy;
  EXPECT_EQ(14, copy.GetFontHeight());
  r.Reset();
  EXPECT_TRUE(r.IsAllInherited());
  EXPECT_EQ(10, r.GetFontHeight());
  element.m_fontHeight = 11;  // the default set is shared, not copied
  EXPECT_EQ(11, r.GetFontHeight());
}

TEST(DisplayAttrRef, FillColourAndArrowHeadBits) {
  CDisplayAttrs filled;
  filled.m_fill = 1;
  filled.m_fillColor = 0x00ff00;
  CDisplayAttrRef a = RefOn(filled);
  a.SetFillColor(0x00ff00);  // equal to a filled default: both inherited
  EXPECT_TRUE(a.IsAllInherited());
  CDisplayAttrs unfilled;  // fill off, colour 0x00ff00
  CDisplayAttrRef b = RefOn(unfilled);
  b.SetFillColor(0x00ff00);  // same colour, unfilled default: both overridden
  EXPECT_EQ(kAttrAllInherited & ~(kAttrFill | kAttrFillColor), b.GetFlags());
  EXPECT_EQ(1, b.GetSecondaryOn());

  CDisplayAttrRef c = RefOn(unfilled);  // default head {4, 1, 5, 5}
  c.SetArrowHead({2, 1, 5, 5});
  EXPECT_EQ(kAttrAllInherited & ~kAttrArrowEnds, c.GetFlags());
  EXPECT_EQ((CArrowHead{2, 1, 5, 5}), c.GetArrowHead());
  c.SetArrowHead({4, 3, 5, 6});
  EXPECT_EQ(kAttrAllInherited & ~(kAttrArrowKind | kAttrArrowSize), c.GetFlags());
  c.SetArrowHead({4, 1, 5, 5});
  EXPECT_TRUE(c.IsAllInherited());
}

TEST(DisplayAttrRef, MergeAppliesResetsAndReleases) {
  CDisplayAttrs element;
  CDisplayAttrRef r = RefOn(element);
  CDisplayAttrs edited;
  edited.m_lineColor = 0x0000ff;
  edited.m_lineWidth = 0;             // equal to the default
  edited.m_fontName = "ARIAL";        // equal without regard to case
  r.Apply(edited, kAttrLineColor | kAttrLineWidth | kAttrFontName, 0);
  EXPECT_EQ(kAttrAllInherited & ~kAttrLineColor, r.GetFlags());
  EXPECT_EQ(0x0000ffu, r.GetLineColor());
  r.Apply(edited, 0, kAttrLineColor);  // back to the default; nothing left
  EXPECT_TRUE(r.IsAllInherited());
  EXPECT_EQ(0xff0000u, r.GetLineColor());
}

TEST(DisplayAttrRef, CommonAttributesClearOnlyDifferingBits) {
  CDisplayAttrs a, b, c;
  b.m_lineColor = 0x0000ff;
  c.m_fontName = "arial";  // same face
  c.m_arrowHead.width = 9;
  const CDisplayAttrs* sets[] = {&a, &b, &c};
  CDisplayAttrs out;
  out.m_lineWidth = 99;
  EXPECT_EQ(kAttrAllInherited & ~(kAttrLineColor | kAttrArrowSize), CommonDisplayAttrs(sets, 3, &out));
  EXPECT_TRUE(out == a);
  const CDisplayAttrs* two[] = {&a, &b};
  EXPECT_EQ(kAttrAllInherited & ~kAttrLineColor, CommonDisplayAttrs(two, 2, &out));
  CDisplayAttrs untouched;
  untouched.m_lineWidth = 5;
  EXPECT_EQ(kAttrAllInherited, CommonDisplayAttrs(nullptr, 0, &untouched));
  EXPECT_EQ(5, untouched.m_lineWidth);
}

TEST(DisplayAttrDInfo, FieldsByHand) {
  CDisplayAttrs element;
  CDisplayAttrRef r = RefOn(element);
  EXPECT_STREQ("", r.FormatDInfo().c_str());
  CDisplayAttrs red;
  red.m_lineColor = 0x0000ff;
  r.Apply(red, kAttrLineColor, 0);
  // Fourteen fields, each followed by a comma; only the second is filled.
  EXPECT_STREQ(",255/0/0,,,,,,,,,,,,,", r.FormatDInfo().c_str());
  CDisplayAttrs other = element;
  other.m_frameRounded = 1;
  other.m_fontName = "Times";
  other.m_arrowHead = {1, 1, 5, 5};
  r.Apply(other, kAttrFrameRounded | kAttrFontName | kAttrArrowEnds, kAttrLineColor);
  EXPECT_STREQ(",,,,1/1/5/5,,,,,,,1,Times,,", r.FormatDInfo().c_str());
}

TEST(DisplayAttrDInfo, ReadingByTable) {
  CDisplayAttrs element;
  element.m_frameRounded = 1;
  struct Case {
    const char* token;
    bool result;
    std::uint32_t flags;
  };
  const Case cases[] = {
      // Eleven fields: LineOn overridden, the missing 12-14 stay inherited.
      {"d_info:OFF,,,,,,,,,,", true, kAttrAllInherited & ~kAttrLineOn},
      {"D_INFO:OFF,,,,,,,,,,", true, kAttrAllInherited & ~kAttrLineOn},
      {"d_info:OFF,,,,,,,,,", false, kAttrAllInherited},  // ten fields: ignored
      {"x_info:OFF,,,,,,,,,,,,,,", false, kAttrAllInherited},
      {"d_info", false, kAttrAllInherited},
      {"d_info:,,,,,,,,,,,,,,", true, kAttrAllInherited},
      // Every non-empty field is an override, an arrow head of two numbers too.
      {"d_info:,,,,1/2,,,,,,,,,,", true, kAttrAllInherited & ~kAttrArrowBits},
      {"d_info:,,,,1/2/3/4,,,,,,,0,,12,", true, kAttrAllInherited & ~(kAttrArrowBits | kAttrFrameRounded | kAttrFontHeight)},
      // Colour fields: both number forms; one that is no colour is an
      // override too (its value is the generator's, checked below).
      {"d_info:,1 2 3,,,,,x/y/z,,,,,,,,", true, kAttrAllInherited & ~(kAttrLineColor | kAttrFillColor)},
      {"d_info:,red,,,,,,,0/0/9,,,,,,", true, kAttrAllInherited & ~(kAttrLineColor | kAttrFrameColor)},
  };
  for (const Case& c : cases) {
    CDisplayAttrRef r = RefOn(element);
    EXPECT_EQ(c.result, r.ReadInfo(c.token)) << c.token;
    EXPECT_EQ(c.flags, r.GetFlags()) << c.token;
  }
  CDisplayAttrRef r = RefOn(element);
  ASSERT_TRUE(r.ReadInfo("d_info:OFF,,,,,,,,,,"));
  EXPECT_EQ(1, r.GetFrameRounded());  // inherited
  CDisplayAttrs effective;
  r.GetEffective(&effective);
  EXPECT_EQ(0, effective.m_lineOn);
  ASSERT_TRUE(r.ReadInfo("d_info:,,,,,,,,,,,ON,,,"));
  EXPECT_EQ(0, r.GetFrameRounded());  // only the text "1" is on
}

// Unreadable field values: a colour text that holds no three numbers takes
// the next value of the C library's generator (the expected value is drawn
// from the same seed here), an arrow head takes the numbers it holds and
// keeps the override set's others (a fresh set holds 4/1/5/5), and no box
// is shown while a design is read.
TEST(DisplayAttrDInfo, UnreadableFieldsAreOverridesAllTheSame) {
  CDisplayAttrs element;
  kstv::testdriver::ClearMessageBoxLog();
  std::srand(3);
  const COLORREF first = static_cast<COLORREF>(std::rand());
  const COLORREF second = static_cast<COLORREF>(std::rand());
  std::srand(3);
  CDisplayAttrRef r = RefOn(element);
  ASSERT_TRUE(r.ReadInfo("d_info:,x,,,2/1,,,,red green,,,,,,"));
  EXPECT_EQ(kAttrAllInherited & ~(kAttrLineColor | kAttrArrowBits | kAttrFrameColor), r.GetFlags());
  EXPECT_EQ(first, r.GetLineColor());
  EXPECT_EQ(second, r.GetFrameColor());
  const CArrowHead head = r.GetArrowHead();
  EXPECT_EQ(2, head.ends);
  EXPECT_EQ(1, head.kind);
  EXPECT_EQ(5, head.width);
  EXPECT_EQ(5, head.length);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST(DisplayAttrDInfo, TokensRoundTrip) {
  CDisplayAttrs element;
  CDisplayAttrs all;
  all.m_lineOn = 0;
  all.m_lineColor = 0x010203;
  all.m_lineWidth = 2;
  all.m_lineStyle = 1;
  all.m_arrowHead = {3, 2, 8, 9};
  all.m_fill = 1;
  all.m_fillColor = 0x00ffff;
  all.m_frame = 1;
  all.m_frameColor = 0x0000ff;
  all.m_frameWidth = 3;
  all.m_frameStyle = 2;
  all.m_frameRounded = 1;
  all.m_fontName = "Courier";
  all.m_fontHeight = 16;
  const std::uint32_t masks[] = {kAttrLineColor, kAttrArrowBits | kAttrFill, kAttrAllInherited,
                                 kAttrFontName | kAttrFontHeight | kAttrFrameRounded, kAttrFillColor};
  for (std::uint32_t mask : masks) {
    CDisplayAttrRef r = RefOn(element);
    r.Apply(all, mask, 0);
    const std::string token = std::string("d_info:") + r.FormatDInfo().c_str();
    CDisplayAttrRef back = RefOn(element);
    ASSERT_TRUE(back.ReadInfo(token.c_str())) << token;
    EXPECT_EQ(r.GetFlags(), back.GetFlags()) << token;
    CDisplayAttrs e1, e2;
    r.GetEffective(&e1);
    back.GetEffective(&e2);
    EXPECT_TRUE(e1 == e2) << token;
    EXPECT_STREQ(r.FormatDInfo().c_str(), back.FormatDInfo().c_str());
  }
}

TEST(DisplayAttrDInfo, WrittenThroughTheFileLayer) {
  kstv::testing::TestDir dir;
  CDisplayAttrs element;
  CDisplayAttrRef plain = RefOn(element);
  CDisplayAttrRef red = RefOn(element);
  CDisplayAttrs redSet;
  redSet.m_lineColor = 0x0000ff;
  red.Apply(redSet, kAttrLineColor, 0);
  CDisplayAttrRef broken = RefOn(element);
  broken.MarkAllOverridden();  // bits clear, no override set
  {
    CManagedFile file(CPathName(dir.win("work/out.txt").c_str()), "w");
    EXPECT_TRUE(plain.WriteInfo(&file));  // equal to the defaults: nothing
    EXPECT_TRUE(red.WriteInfo(&file));
    EXPECT_FALSE(broken.WriteInfo(&file));
    file.Close();
  }
  EXPECT_EQ(" d_info:,255/0/0,,,,,,,,,,,,, ", dir.read("work/out.txt"));
}

}  // namespace display_attrs_test
}  // namespace
