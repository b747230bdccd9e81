// The output device set up for a page: the units, scale and border margins
// the page gives the device for each kind of sheet (margins worked by hand
// from the border defaults: d * 10 / p in inches, d * 40 / p in
// millimetres), and the drawing origin of a page drawn for export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {
namespace page_device_test {

// Page setup reads state shared by the whole process: the current output device, the page
// boundary's visibility and the page size table. The fixture saves what its tests change there and
// puts it back, so that test order does not matter.
class PageDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetCurrentOutputDevice(&device_);
    boundary_ = GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_display;
    pinToPinA_ = PinToPin('A');
  }
  void TearDown() override {
    GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_display = boundary_;
    // Width and height are passed back as they stand, so the call changes nothing but the pin
    // spacing.
    SetPageSizeExtent('A', Width('A'), Height('A'), pinToPinA_);
    // The recording device is a member of the fixture, so the global pointer must let go of it
    // before the fixture is destroyed.
    SetCurrentOutputDevice(previous_);
  }
  // The extent query fills several outputs; null is passed for those not wanted here.
  static int PinToPin(int letter) {
    int p = 0;
    PageSizeExtent(letter, nullptr, nullptr, &p, nullptr);
    return p;
  }
  static int Width(int letter) {
    int w = 0;
    PageSizeExtent(letter, &w, nullptr, nullptr, nullptr);
    return w;
  }
  static int Height(int letter) {
    int h = 0;
    PageSizeExtent(letter, nullptr, &h, nullptr, nullptr);
    return h;
  }
  CRecordingDevice device_;
  COutputDevice* previous_ = nullptr;
  int boundary_ = 1;
  int pinToPinA_ = 10;
};

TEST_F(PageDevice, SetupViewGivesUnitsScaleAndMarginsOfTheSheet) {
  struct Case {
    int letter;
    int units;
    int pinToPin;
    bool boundaryShown;
    // Integer division drops the fraction: 25 * 10 / 20 gives 12, not 12.5.
    int vMargin;  // drawing units
    int hMargin;
  };
  // Defaults: C 75 x 50 (hundredths), A 38 x 25, A4 10 x 6 mm.
  const Case cases[] = {
      {'C', 'i', 10, true, 50, 75},
      {'a', 'm', 10, true, 24, 40},   // 6 * 40 / 10, 10 * 40 / 10
      {'A', 'i', 20, true, 12, 19},   // 25 * 10 / 20, 38 * 10 / 20
      {'C', 'i', 10, false, 0, 0},    // boundary hidden: no margins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.letter)) + " p=" + std::to_string(c.pinToPin));
    // The new spacing stays in the table until TearDown; the row that follows uses size C and is
    // not affected.
    if (c.letter == 'A') SetPageSizeExtent('A', Width('A'), Height('A'), c.pinToPin);
    GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_display = c.boundaryShown ? 1 : 0;
    CSchPage page;
    page.SetStoredSize(0, 0, c.units, c.letter);
    device_.Clear();
    page.SetupView();
    ASSERT_EQ(device_.CallsNamed("SetUnits").size(), 1u);
    EXPECT_EQ(device_.CallsNamed("SetUnits")[0].args, (std::vector<long long>{c.units, c.pinToPin}));
    EXPECT_EQ(device_.GetPageVMargin(), c.vMargin);
    EXPECT_EQ(device_.GetPageHMargin(), c.hMargin);
    EXPECT_TRUE(device_.CallsNamed("SetDrawOrigin").empty());

    // Forget the SetupView calls, so that the counts below belong to PrepareDevice alone.
    device_.Clear();
    page.PrepareDevice();
    ASSERT_EQ(device_.CallsNamed("SetDrawOrigin").size(), 1u);
    // The origin is x first, the horizontal margin, while the rows list the vertical one first:
    // size C gives (75, 50).
    EXPECT_EQ(device_.CallsNamed("SetDrawOrigin")[0].args, (std::vector<long long>{c.hMargin, c.vMargin}));
  }
}

TEST_F(PageDevice, APlainBorderStyleGivesNoMargins) {
  int saved[10];
  CBorderSettings::GetForSize('B', &saved[0], &saved[1], &saved[2], &saved[3], &saved[4], &saved[5], &saved[6],
                              &saved[7], &saved[8], &saved[9]);
  // Style 0 stores just style and rounding, so the zeros do not reach B's margins of 38 and 62;
  // the zero margins expected below come from the style.
  CBorderSettings::SetForSize('B', 0, saved[1], 0, 0, 0, 0, 0, 0, 0, 0);
  CSchPage page;
  page.SetStoredSize(0, 0, 'i', 'B');
  page.PrepareDevice();
  EXPECT_EQ(device_.GetPageVMargin(), 0);
  EXPECT_EQ(device_.GetPageHMargin(), 0);
  EXPECT_EQ(device_.CallsNamed("SetDrawOrigin")[0].args, (std::vector<long long>{0, 0}));
  // With style 1 the call stores the zones, margins and remaining values too.
  CBorderSettings::SetForSize('B', 1, saved[1], saved[2], saved[3], saved[4], saved[5], saved[6], saved[7],
                              saved[8], saved[9]);
  const CBorderSizeSettings& b = CBorderSettings::ForLetter('B');
  // The style has its value back, so its changed mark is cleared as well.
  b.style->m_changed = 0;
}

}  // namespace page_device_test
}  // namespace
