// The drill device: the Excellon text of a page (header, tool list, hits
// in order, coordinates in the drill settings' format), the holes it takes
// and leaves, its reports, and the page written beside its name. Every
// expected file is worked out by hand from the settings and the holes; the
// coordinate texts follow the rule of coordinate_format_test.cpp (for
// example 0.25 in metric: 6.35 mm + 0.000001 printed "%+08.4f" is
// "+06.3500", without the point "063500", trailing zeros dropped "0635").
#include "board/output/drill_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/model/cam_settings.h"
#include "board/model/drill_tools.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pick_filter.h"
#include "board/output/output_pass.h"
#include "board/output/tests/support/output_doubles.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace drill_device_test {

struct Hole {
  double x, y, diameter;
  // Null: the table's Top, Bottom.
  const PCBLayer* first = nullptr;
  const PCBLayer* last = nullptr;
};

class DrillDeviceTest : public ::testing::Test {
 protected:
  DrillDeviceTest() {
    PCBLayerTable* table = design.GetLayerTable();
    top = table->GetTop();
    bottom = table->GetBottom();
    page.number = 1;
    page.layers = {top->GetName(), bottom->GetName()};
  }

  void AddTool(std::int32_t tCode, double diameter, std::int32_t feed = 0, std::int32_t speed = 0) {
    auto* tool = new PCBDrillTool(diameter);
    tool->tCode = tCode;
    tool->feed = feed;
    tool->speed = speed;
    design.GetDrillList()->Append(tool);
  }

  // An item drilling holes, passing a filter when passes is set.
  void AddHoles(std::vector<Hole> holes, int passes = 1) {
    design.AddToHistory(new ScriptItem(
        [this, holes](PCBCanvas* canvas) {
          for (const Hole& h : holes) {
            const PCBPoint at{h.x, h.y};
            canvas->DrawHole(h.diameter, &at, h.first != nullptr ? h.first : top,
                             h.last != nullptr ? h.last : bottom);
          }
        },
        passes));
  }

  void SetNc(std::uint32_t flags, int integer, int decimal, int zeros) {
    PCBCamSettings& cam = design.GetCamSettings();
    cam.flags = (cam.flags & ~(PCB_CAM_NC_METRIC | PCB_CAM_NC_SORT_X | PCB_CAM_NC_REGENERATE)) | flags;
    cam.ncIntegerDigits = integer;
    cam.ncDecimalDigits = decimal;
    cam.ncZeroSuppression = PCBZeroSuppressionValue(zeros);
  }

  // The page written by a fresh device, with filter (null: none).
  std::string Written(const PCBPickFilter* filter = nullptr, PCBPlacement transform = {}) {
    PCBDrillDevice device(&design);
    {
      CManagedFile out(CPathName(dir.win("page.d01").c_str()), "wb");
      EXPECT_EQ(device.WriteFile(&out, &transform, filter, &page, &job), 0);
      EXPECT_EQ(device.GetWriteError(), 0);
    }
    return dir.read("page.d01");
  }

  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
  PCBJob job;
  PCBJobPage page;
};

TEST_F(DrillDeviceTest, MetricSortedByXTrailingZerosOutOfRangeDigits) {
  // NCD mxr 6 2 trailing: 6 integer digits are out of range, so 2.4;
  // trailing zeros dropped keep the leading ones: ",LZ".
  SetNc(PCB_CAM_NC_METRIC | PCB_CAM_NC_SORT_X | PCB_CAM_NC_REGENERATE, 6, 2, 3);
  AddTool(2, 0.125, 60, 30000);
  AddTool(1, 0.035);
  // 0.0350000004 is T1's diameter; the second hole at (0.25, 0.5) writes
  // nothing; T2's first hit is written in full after its "T2" line.
  AddHoles({{1.0, 0.5, 0.035}, {0.5, 1.5, 0.125}, {0.25, 0.5, 0.0350000004}, {0.25, 0.5, 0.035}});
  // T1C: 0.035 * 25.4 = 0.889; T2C: 0.125 * 25.4 = 3.175. X 1.0 in =
  // 25.4 mm: "254000" -> "254"; Y 0.5 in = 12.7 mm: "127"; Y 1.5 in =
  // 38.1 mm: "381".
  EXPECT_EQ(Written(),
            "M71\nM48\nMETRIC,LZ\nT1C0.889000\nT2C3.175000F60S30000\n%\nG90\n"
            "T1\nX0635Y127\nX254\nT2\nX127Y381\nM30\n");
}

TEST_F(DrillDeviceTest, InchSortedByYLeadingZerosWritesTZ) {
  // Leading zeros dropped keep the trailing ones: ",TZ" (gerbv reads X01
  // under INCH,TZ as 0.0001 in). Sorted by Y then X.
  SetNc(0, 2, 4, 2);
  AddTool(1, 0.04);
  AddHoles({{1.0, 0.5, 0.04}, {0.25, 1.0, 0.04}, {0.5, 0.5, 0.04}});
  // 0.5 -> "005000" -> "5000"; 1.0 -> "010000" -> "10000"; 0.25 -> "2500".
  EXPECT_EQ(Written(), "M72\nM48\nINCH,TZ\nT1C0.040000\n%\nG90\nT1\nX5000Y5000\nX10000\nX2500Y10000\nM30\n");
  // No suppression: a bare "INCH" line and every digit.
  SetNc(0, 2, 4, 1);
  EXPECT_EQ(Written(),
            "M72\nM48\nINCH\nT1C0.040000\n%\nG90\nT1\nX005000Y005000\nX010000\nX002500Y010000\nM30\n");
}

TEST_F(DrillDeviceTest, OnlyTheHolesOfTheFilesSpanAndFilterAreHits) {
  SetNc(0, 2, 4, 2);
  AddTool(1, 0.04);
  PCBLayer* other = nullptr;
  PCBLayerTable* table = design.GetLayerTable();
  for (int i = 0; i < table->GetCount() && other == nullptr; ++i)
    if (table->GetAt(i) != top && table->GetAt(i) != bottom && table->GetAt(i)->GetOrder() > 0) other = table->GetAt(i);
  ASSERT_NE(other, nullptr);
  // A via from Top to another layer drills in another file; an item the
  // page's filter refuses drills nothing; a hole of diameter 0 is none.
  AddHoles({{0.1, 0.1, 0.04}, {0.2, 0.2, 0.04, nullptr, other}, {0.3, 0.3, 0.0}});
  AddHoles({{0.4, 0.4, 0.04}}, 0);
  PCBPickFilter filter;
  filter.word = page.filter;
  EXPECT_EQ(Written(&filter), "M72\nM48\nINCH,TZ\nT1C0.040000\n%\nG90\nT1\nX1000Y1000\nM30\n");
  // Without a filter the refused item's hole is there; the page transform
  // moves it (by dx, dy: the origin lands at -dx, -dy).
  PCBPlacement shift;
  shift.dx = -1.0;
  EXPECT_EQ(Written(nullptr, shift), "M72\nM48\nINCH,TZ\nT1C0.040000\n%\nG90\nT1\nX11000Y1000\nX14000Y4000\nM30\n");
}

TEST_F(DrillDeviceTest, BadToolsHitsAndOverflowAreToldOnceAndLeftOut) {
  SetNc(0, 1, 4, 2);
  AddTool(0, 0.05);    // drills, but has no T code: 10103, its hits 10100
  AddTool(3, 0.06);
  AddHoles({{0.1, 0.1, 0.05}, {0.2, 0.2, 0.05}, {0.3, 0.3, 0.07}, {0.4, 0.4, 0.08}, {0.5, 0.5, -0.01},
            {0.6, 0.6, -0.02}, {12.0, 0.5, 0.06}, {-15.0, 0.5, 0.06}});
  KeptTexts kept;
  // 1.4 digits hold 9.9999 at most (10 - 100 * 0.000001): "+9.9999" ->
  // "99999" for 12.0 and -15.0 alike.
  EXPECT_EQ(Written(), "M72\nM48\nINCH,TZ\nT3C0.060000\n%\nG90\nT3\nX-99999Y5000\nX99999\nM30\n");
  auto count = [&](const char* text) {
    int n = 0;
    for (const std::string& t : kept.texts) n += t.find(text) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("Invalid tool definition - tool code must be positive"), 1);
  EXPECT_EQ(count("Invalid tool code(s) - some data will not be processed"), 1);
  EXPECT_EQ(count("Not all tools are defined - some data will not be processed"), 1);
  EXPECT_EQ(count("Tried to drill hole with negative diameter."), 2);
  EXPECT_EQ(count("Numeric overflow - need to increase integer digits in Format Dialog"), 1);
  EXPECT_EQ(kept.texts.size(), 6u);
}

TEST_F(DrillDeviceTest, MeasureModeWritesNoHitAndOtherShapesDrawNothing) {
  AddTool(1, 0.04);
  PCBDrillDevice device(&design);
  EXPECT_EQ(device.outputDevice, 1);
  const PCBPoint at{1.0, 2.0};
  PCBPadRecord pad;
  pad.width = pad.height = 0.06;
  EXPECT_EQ(device.DrawLine(0, 0, 1, 1), 0);
  EXPECT_EQ(device.DrawPad(&pad, &at), 0);
  EXPECT_FALSE(device.HasMeasured());
  device.measureMode = 1;
  device.DrawHole(0.04, &at, top, bottom);
  device.DrawLine(0, 0, 1, 1);
  EXPECT_TRUE(device.GetHits().empty());
  EXPECT_TRUE(device.HasMeasured());
}

TEST_F(DrillDeviceTest, APageIsWrittenBesideItsNameAndAFailedWriteLeavesNothing) {
  SetNc(0, 2, 4, 2);
  AddTool(1, 0.04);
  AddHoles({{0.1, 0.1, 0.04}});
  PCBDrillDevice device(&design);
  const std::string path = dir.win("out/board.d01");
  dir.write("out/keep", "");
  ASSERT_EQ(WriteDrillPage(&device, path.c_str(), job, page), 0);
  EXPECT_EQ(dir.read("out/board.d01"), "M72\nM48\nINCH,TZ\nT1C0.040000\n%\nG90\nT1\nX1000Y1000\nM30\n");
  // A full device: the failure of a write or of the flush is answered,
  // never lost.
  {
    CManagedFile full(CPathName("/dev/full"), "wb");
    const PCBPlacement none;
    ASSERT_EQ(device.WriteFile(&full, &none, nullptr, &page, &job), 0);
    EXPECT_EQ(device.GetWriteError() != 0 ? device.GetWriteError() : full.Flush(), FILE_ERR_DISK_FULL);
  }
  // A folder that is not there: the file cannot be made.
  EXPECT_EQ(WriteDrillPage(&device, dir.win("missing/board.d01").c_str(), job, page), FILE_ERR_CANNOT_OPEN);
  EXPECT_FALSE(dir.exists("missing/board.d01"));
}

TEST(DrillOutputLayers, AreTheCopperLayersWithTopAndBottom) {
  PCBDesign design;
  PCBLayerTable* table = design.GetLayerTable();
  const std::vector<PCBLayer*> layers = DrillOutputLayers(table);
  EXPECT_NE(std::find(layers.begin(), layers.end(), table->GetTop()), layers.end());
  EXPECT_NE(std::find(layers.begin(), layers.end(), table->GetBottom()), layers.end());
  for (PCBLayer* layer : layers)
    EXPECT_TRUE(layer->TestFlag(PCB_LFLAG_SIGNAL) || layer == table->GetTop() || layer == table->GetBottom());
  EXPECT_TRUE(DrillOutputLayers(nullptr).empty());
}

}  // namespace drill_device_test
