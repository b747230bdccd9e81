// A wire's label on the screen: a page read from its design file and drawn
// headless as the editor draws it, then the label's drawn pixels are
// looked up and the page is clicked there. The label of a segment stands
// at a page position (not relative to the segment's start), so the click
// on its drawn text hits it, and the place shifted by the segment's start
// does not. Selected, the label shows a leader to its segment, which
// goes with the selection record.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/tests/fixture.h"
#include "schematic/commands/print_pages.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/render/window_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {
namespace segment_label_screen_test {

// The colour the labels of wires are drawn in (WIRELABEL's default line
// colour, blue): no other thing inside the searched area has it.
constexpr COLORREF kLabelColour = RGB(0, 0, 255);

// One wire from (100, 200) to (300, 200) whose label CLK stands at (150,
// 150), with a note X of the segment's own at (250, 150), on a user-size
// page of 600 x 400.
const char kBlock[] =
    "*page 1 0 600 400 iX\n@ports\n@parts\n@conn\nw 3\na 0 s 3 0 150 150 hln 100 LABEL=CLK\n"
    "s 100 200 300 200 4\na 0 s 3 0 150 150 hln 100 LABEL=CLK\na 0 u 3 0 250 150 hln 100 NOTE=X\n"
    "@junction\n@attributes\n@graphics\n";

class SegmentLabelScreen : public kstv::ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    dir_.write("work/label.sch", DesignFileText({kBlock}, 10));
    ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/label.sch").c_str(), nullptr, nullptr, nullptr, &design_, 0),
              0);
    ASSERT_EQ(design_->GetPage(1, &page_, 1), 0);
    MoveWindow(host_, 0, 0, 800, 600, FALSE);
    device_ = new CWindowDevice(host_);
    previous_ = SetCurrentOutputDevice(device_);
    device_->BeginDocument(1, nullptr, nullptr);
    int pinToPin = 10;
    PageSizeExtent(page_->GetSizeLetter(), nullptr, nullptr, &pinToPin, nullptr);
    ApplyViewUnits(device_, page_->GetUnits() == 'm', pinToPin);
    device_->SetZoomValue(100);
    device_->Zoom(0, nullptr);
    page_->PrepareDevice();
    device_->EraseBackground(nullptr);
    page_->Draw(device_);
  }
  void TearDown() override {
    if (device_) {
      device_->EndDocument(1, 0);
      SetCurrentOutputDevice(previous_);
      delete device_;
    }
    if (design_) GetSchematicList()->Release(&design_, 1);
    ControlTest::TearDown();
  }
  // The centre, in page coordinates, of the pixels of colour inside the
  // device rectangle around the page point (half a side of 80 pixels);
  // false when there are none.
  bool CentreOf(COLORREF colour, CSchPoint around, CSchPoint* centre) {
    device_->LogicalToDevice(&around);
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (int y = around.y - 80; y <= around.y + 80; ++y)
      for (int x = around.x - 80; x <= around.x + 80; ++x) {
        if (DevicePixel(x, y) != colour) continue;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    if (right < 0) return false;
    *centre = CSchPoint((left + right) / 2, (top + bottom) / 2);
    device_->DeviceToLogical(centre);
    return true;
  }
  CAttribute* Hit(const CSchPoint& at, CSchObject** owner) {
    CSchObject* object = nullptr;
    *owner = nullptr;
    int hit[7] = {};
    return page_->HitTestAttribute(at, &object, owner, hit);
  }
  // The pixel at device (x, y), read through a context of the window's
  // own (the device's context maps logical coordinates).
  COLORREF DevicePixel(int x, int y) {
    HDC dc = GetDC(host_);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(host_, dc);
    return c;
  }
  // The pixel where the page point p is drawn.
  COLORREF PagePixel(int x, int y) {
    CSchPoint p(x, y);
    device_->LogicalToDevice(&p);
    return DevicePixel(p.x, p.y);
  }
  const char* HitName(const CSchPoint& at, CSchObject** owner) {
    CAttribute* a = Hit(at, owner);
    return a ? a->GetName() : nullptr;
  }

  kstv::testing::TestDir dir_;
  CSchematic* design_ = nullptr;
  CSchPage* page_ = nullptr;
  CWindowDevice* device_ = nullptr;
  COutputDevice* previous_ = nullptr;
};

TEST_F(SegmentLabelScreen, AClickOnTheDrawnLabelHitsIt) {
  CSchPoint drawn;
  ASSERT_TRUE(CentreOf(kLabelColour, CSchPoint(150, 150), &drawn)) << "no label drawn near (150, 150)";
  // The text hangs from its place up and to the right: its drawn centre
  // lies within a few units of it.
  EXPECT_NEAR(drawn.x, 150 + 8, 12);
  EXPECT_NEAR(drawn.y, 150 - 4, 8);
  CSchObject* owner = nullptr;
  ASSERT_STREQ(HitName(drawn, &owner), "LABEL");
  EXPECT_NE(dynamic_cast<CConnPoint*>(owner), nullptr);
  // Where the text would stand if it were placed from the segment's start.
  const CSchPoint shifted(drawn.x + 100, drawn.y + 200);
  EXPECT_EQ(HitName(shifted, &owner), nullptr);
}

// Dragged, the label's image follows the drag offset from where it is
// drawn, not from the segment's start.
TEST_F(SegmentLabelScreen, TheDraggedLabelsImageStartsWhereItIsDrawn) {
  CSchPoint drawn;
  ASSERT_TRUE(CentreOf(kLabelColour, CSchPoint(150, 150), &drawn));
  CSchObject* owner = nullptr;
  CAttribute* label = Hit(drawn, &owner);
  ASSERT_NE(label, nullptr);
  device_->EraseBackground(nullptr);
  const int delta[2] = {60, 0};
  owner->DrawAttributeMoved(delta, label);
  CSchPoint moved;
  ASSERT_TRUE(CentreOf(kLabelColour, CSchPoint(210, 150), &moved)) << "no image near (210, 150)";
  EXPECT_NEAR(moved.x, drawn.x + 60, 2);
  EXPECT_NEAR(moved.y, drawn.y, 2);
}

// A selected label shows its leader: a line in the selection colour from
// the segment's nearest point (150, 200) up to the text's place (150,
// 150). Removing the record takes the leader off again, and the segment's
// exclusive-or image with it: the background and the wire come back.
TEST_F(SegmentLabelScreen, ASelectedLabelsLeaderIsDrawnAndTakenOffWithItsRecord) {
  CSchPoint drawn;
  ASSERT_TRUE(CentreOf(kLabelColour, CSchPoint(150, 150), &drawn));
  CSchObject* owner = nullptr;
  CAttribute* label = Hit(drawn, &owner);
  ASSERT_NE(label, nullptr);
  auto pixel = [this](int x, int y) { return PagePixel(x, y); };
  const COLORREF background = pixel(150, 175);
  const COLORREF wire = pixel(250, 200);
  ASSERT_EQ(wire, RGB(0, 128, 0)) << "the wire's default colour";
  const COLORREF selection = RGB(255, 0, 0);  // the SELECTION element's default line colour
  ASSERT_NE(background, selection);
  CSelection picked;
  picked.AddAttributeRecord(owner, label, nullptr);
  picked.HighlightAll();
  for (int y : {160, 170, 180, 190})
    EXPECT_EQ(pixel(150, y), selection) << "leader at (150, " << y << ")";
  EXPECT_EQ(pixel(140, 175), background) << "beside the leader";
  EXPECT_EQ(picked.RemoveAttributeRecord(owner, label, nullptr), 1);
  for (int y : {160, 170, 180, 190}) EXPECT_EQ(pixel(150, y), background) << "(150, " << y << ")";
  EXPECT_EQ(pixel(250, 200), wire);
}

// Of two selected texts of one segment only the last record shows its
// leader: selecting the note takes the label's leader off, and the next
// highlight draws the note's, from (250, 200) up to (250, 150).
TEST_F(SegmentLabelScreen, OnlyTheLastRecordOfAnOwnerShowsItsLeader) {
  CSchPoint drawn;
  ASSERT_TRUE(CentreOf(kLabelColour, CSchPoint(150, 150), &drawn));
  CSchObject* owner = nullptr;
  CAttribute* label = Hit(drawn, &owner);
  ASSERT_NE(label, nullptr);
  CAttribute* note = FindAttrByName(owner->GetAttributes(), "NOTE", 0);
  ASSERT_NE(note, nullptr);
  const COLORREF background = PagePixel(150, 175);
  const COLORREF selection = RGB(255, 0, 0);
  CSelection picked;
  picked.AddAttributeRecord(owner, label, nullptr);
  picked.HighlightAll();
  EXPECT_EQ(PagePixel(150, 175), selection);
  EXPECT_EQ(PagePixel(250, 175), background);
  picked.AddAttributeRecord(owner, note, nullptr);
  EXPECT_EQ(PagePixel(150, 175), background) << "the label's leader went";
  picked.HighlightAll();
  EXPECT_EQ(PagePixel(150, 175), background);
  EXPECT_EQ(PagePixel(250, 175), selection) << "the note's leader";
}

}  // namespace segment_label_screen_test
}  // namespace
