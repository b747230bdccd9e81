// Sheet borders on the recording device (page units = drawing units there):
// zone ticks, labels and centring arrows of size A with its defaults worked
// by hand, odd and zero zone counts, clipping, letters outside the table and
// the settings of the twelve sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page_border.h"

namespace {
namespace page_border_test {

// Installs a recording device and puts size A's settings back afterwards.
class PageBorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetCurrentOutputDevice(&m_device);
    // Labels 30 high: t = (25 - 30) / 2 = -2 in the size A margin.
    CDisplayAttrs& attrs = GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_attrs;
    m_fontHeight = attrs.m_fontHeight;
    attrs.m_fontHeight = 30;
    CBorderSettings::GetForSize('A', &m_saved[0], &m_saved[1], &m_saved[2], &m_saved[3], &m_saved[4], &m_saved[5],
                                &m_saved[6], &m_saved[7], &m_saved[8], &m_saved[9]);
  }
  void TearDown() override {
    CBorderSettings::SetForSize('A', 1, m_saved[1], m_saved[2], m_saved[3], m_saved[4], m_saved[5], m_saved[6],
                                m_saved[7], m_saved[8], m_saved[9]);
    if (!m_saved[0]) CBorderSettings::SetForSize('A', 0, m_saved[1], 0, 0, 0, 0, 0, 0, 0, 0);
    GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_attrs.m_fontHeight = m_fontHeight;
    const CBorderSizeSettings& a = CBorderSettings::ForLetter('A');
    for (CSettingKey* s : {static_cast<CSettingKey*>(a.style), static_cast<CSettingKey*>(a.rounded),
                           static_cast<CSettingKey*>(a.hZones), static_cast<CSettingKey*>(a.vZones)}) {
      s->m_changed = 0;
    }
    SetCurrentOutputDevice(m_previous);
  }
  // "text x y" of every label drawn.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const RecordedCall& c : m_device.CallsNamed("DrawText")) {
      out.push_back(c.text + " " + std::to_string(c.args[0]) + " " + std::to_string(c.args[1]));
    }
    return out;
  }
  CRecordingDevice m_device;
  COutputDevice* m_previous = nullptr;
  int m_saved[10] = {};
  int m_fontHeight = 0;
};

TEST_F(PageBorderTest, SizeADefaultsLabelZonesFromTheFarSide) {
  CPageBorder border;
  border.SetPage('A', 1100, 850);
  EXPECT_EQ(border.Draw(nullptr), 1);
  // hm 38, vm 25; font height 30 gives t = (25 - 30) / 2 = -2. Zones 550
  // wide: "1" right of x 550, "2" left of it; rows 425 high: "A" below
  // y 425, "B" above it, at x -38 + 19 and 1100 + 19.
  const std::vector<std::string> expected = {"1 825 2",    "1 825 877",  "2 275 2",     "2 275 877",
                                             "A -19 637",  "A 1119 637", "B -19 212",   "B 1119 212"};
  EXPECT_EQ(Labels(), expected);
  std::string ticks;
  for (const RecordedCall& c : m_device.CallsNamed("DrawLine")) ticks += c.Describe() + "\n";
  EXPECT_EQ(ticks,
            "DrawLine 550 0 550 -25\nDrawLine 550 850 550 875\n"
            "DrawLine 0 425 -38 425\nDrawLine 1100 425 1138 425\n");
  std::string arrows;
  for (const RecordedCall& c : m_device.CallsNamed("DrawArrow")) arrows += c.Describe() + "\n";
  EXPECT_EQ(arrows,
            "DrawArrow 550 -25 550 0 8 12 1 1 0\nDrawArrow 550 875 550 850 8 12 1 1 0\n"
            "DrawArrow -38 425 0 425 12 19 1 1 0\nDrawArrow 1138 425 1100 425 12 19 1 1 0\n");
  std::string rects;
  for (const RecordedCall& c : m_device.CallsNamed("DrawRect")) rects += c.Describe() + "\n";
  EXPECT_EQ(rects, "DrawRect -38 -25 1138 875\nDrawRect 0 0 1100 850\n");
  // The device is left as it was found.
  EXPECT_EQ(m_device.GetLineWidthValue(), 1);
}

TEST_F(PageBorderTest, OddAndZeroZoneCounts) {
  CPageBorder border;
  border.SetPage('A', 1100, 850);
  CBorderSettings::SetForSize('A', 1, 0, 3, 0, 38, 25, 1, 0, 1, 1);
  EXPECT_EQ(border.Draw(nullptr), 1);
  // Three zones of 366: ticks at 734 and 368, the arrows at 1100 / 2.
  const std::vector<RecordedCall> arrows = m_device.CallsNamed("DrawArrow");
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0].args[0], 550);
  EXPECT_EQ(m_device.CallsNamed("DrawLine").size(), 4u);
  EXPECT_EQ(Labels().size(), 6u);
  EXPECT_EQ(Labels()[4], "3 183 2");
  EXPECT_EQ(m_device.CallsNamed("DrawRect").size(), 2u);
  // No zones on either axis: the two rectangles alone.
  m_device.Clear();
  CBorderSettings::SetForSize('A', 1, 0, 0, 0, 38, 25, 1, 0, 1, 1);
  EXPECT_EQ(border.Draw(nullptr), 1);
  EXPECT_TRUE(m_device.CallsNamed("DrawLine").empty());
  EXPECT_TRUE(m_device.CallsNamed("DrawText").empty());
  EXPECT_TRUE(m_device.CallsNamed("DrawArrow").empty());
  EXPECT_EQ(m_device.CallsNamed("DrawRect").size(), 2u);
}

TEST_F(PageBorderTest, PlainStyleRoundingClippingAndVisibility) {
  CPageBorder border;
  border.SetPage('A', 1020, 900);
  CBorderSettings::SetForSize('A', 0, 1, 7, 7, 99, 99, 0, 0, 0, 0);
  int hz = 0, hm = 0;
  CBorderSettings::GetForSize('A', nullptr, nullptr, &hz, nullptr, &hm, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(hz, 2);  // style OFF stores only style and rounding
  EXPECT_EQ(hm, 38);
  EXPECT_EQ(border.Draw(nullptr), 1);
  const std::vector<RecordedCall> round = m_device.CallsNamed("DrawRoundRect");
  ASSERT_EQ(round.size(), 1u);
  EXPECT_EQ(round[0].Describe(), "DrawRoundRect 0 0 1020 900 30 30");
  EXPECT_TRUE(m_device.CallsNamed("DrawRect").empty());
  // A clip rectangle inside the page draws nothing; one over the margin does.
  m_device.Clear();
  const CSchRect inside(100, 100, 200, 200), margin(-30, 100, 10, 200), away(5000, 5000, 6000, 6000);
  CBorderSettings::SetForSize('A', 1, 0, 2, 2, 38, 25, 1, 0, 1, 1);
  EXPECT_EQ(border.Draw(&inside), 0);
  EXPECT_EQ(border.Draw(&away), 0);
  EXPECT_TRUE(m_device.Calls().empty());
  EXPECT_EQ(border.Draw(&margin), 1);
  // Hidden page boundary: nothing.
  m_device.Clear();
  CDisplayElement& e = GetDisplayMap().GetItem(DE_PAGEBOUNDARY);
  const int shown = e.m_display;
  e.m_display = 0;
  EXPECT_EQ(border.Draw(nullptr), 0);
  e.m_display = shown;
  EXPECT_TRUE(m_device.Calls().empty());
}

// A letter outside the table is size A in every respect, its label height
// too: the labels stand where size A's do (worked by hand in
// SizeADefaultsLabelZonesFromTheFarSide: font 30, t = (25 - 30) / 2 = -2),
// not where a metric size's 30 x 0.254 = 7 high labels would
// (t = (25 - 7) / 2 = 9).
TEST_F(PageBorderTest, ALetterOutsideTheTableDrawsAsSizeA) {
  const std::vector<std::string> expected = {"1 825 2",   "1 825 877",  "2 275 2",   "2 275 877",
                                             "A -19 637", "A 1119 637", "B -19 212", "B 1119 212"};
  for (int letter : {'f', 'z', 'q'}) {
    m_device.Clear();
    CPageBorder border;
    border.SetPage(letter, 1100, 850);
    EXPECT_EQ(border.Draw(nullptr), 1);
    EXPECT_EQ(Labels(), expected) << static_cast<char>(letter);
  }
}

TEST(BorderSettings, TwelveSizesWithTheirDefaults) {
  const struct {
    int letter, hz, vz, hm, vm;
  } rows[] = {{'A', 2, 2, 38, 25}, {'B', 4, 2, 38, 62}, {'C', 4, 4, 75, 50}, {'D', 8, 4, 50, 100},
              {'E', 8, 8, 100, 50}, {'X', 8, 8, 38, 25}, {'a', 2, 2, 10, 6}, {'b', 4, 2, 10, 16},
              {'c', 4, 4, 20, 13}, {'d', 8, 4, 13, 25}, {'e', 8, 8, 25, 13}, {'x', 8, 8, 10, 6}};
  for (int i = 0; i < CBorderSettings::kSizeCount; ++i) {
    EXPECT_EQ(CBorderSettings::Row(i).letter, rows[i].letter);
    int v[10] = {};
    CBorderSettings::GetForSize(rows[i].letter, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]);
    const int want[10] = {1, 0, rows[i].hz, rows[i].vz, rows[i].hm, rows[i].vm, 1, 0, 1, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(v[k], want[k]) << static_cast<char>(rows[i].letter) << " " << k;
  }
  EXPECT_STREQ(CBorderSettings::ForLetter('x').style->m_section, "SIZE User0 BORDER SETTINGS");
  EXPECT_EQ(CBorderSettings::ForLetter('x').style->m_flags, 1);
  EXPECT_EQ(&CBorderSettings::ForLetter('f'), &CBorderSettings::ForLetter('A'));
}

}  // namespace page_border_test
}  // namespace
