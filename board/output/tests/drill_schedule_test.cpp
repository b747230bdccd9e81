// The hole drill schedule: a section per layer pair when the holes span
// two or more pairs, then the section of all layers; rows clipped and
// padded to the template's widths, counts empty when 0. The expected lines
// are laid out by hand from the row template (4, 12 left, 6 left, 5, 5, 6,
// 6, 6 characters with the blanks between) and the counts.
#include "board/output/drill_schedule.h"

#include <gtest/gtest.h>

#include <string>

#include "board/model/drill_tools.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace drill_schedule_test {

const char kHeads[] =
    "Tool   Diameter     Symbol   Feed   Speed    Plt     NPt    Total\n"
    "----   --------     ------   ----   -----   -----   -----   -----\n\n";

// The name of the layer numbered order.
std::string LayerName(const PCBLayerTable* table, int order) {
  for (int i = 0; i < table->GetCount(); ++i)
    if (table->GetAt(i)->GetOrder() == order) return table->GetAt(i)->GetName();
  return "";
}

// The diameter column: the length text in the current units (the
// design's), left in 12.
std::string Diameter(double inches) {
  std::string text = LengthText(nullptr, inches);
  text.resize(12, ' ');
  return text;
}

class DrillScheduleTest : public ::testing::Test {
 protected:
  DrillScheduleTest() {
    // T2 0.02 "B": one plated hole on (1, 2). T1 0.035 "A", feed 60,
    // speed 300: two plated and one not plated hole on (1, 4), the pair
    // counted first. T2 stands first in the table until the schedule sorts
    // it. A tool without holes gets no row.
    PCBDrillTool* t2 = new PCBDrillTool(0.02);
    t2->tCode = 2;
    t2->SetSymbol("B");
    tools.Append(t2);
    PCBDrillTool* t1 = tools.CountHole(0.035, 1, 1, 4);
    tools.CountHole(0.035, 1, 1, 4);
    tools.CountHole(0.035, 0, 1, 4);
    tools.CountHole(0.02, 1, 1, 2);
    t1->tCode = 1;
    t1->SetSymbol("A");
    t1->feed = 60;
    t1->speed = 300;
    auto* idle = new PCBDrillTool(0.05);
    idle->tCode = 3;
    tools.Append(idle);
  }

  std::string Written(const PCBLayerTable* layers) {
    {
      CManagedFile out(CPathName(dir.win("schedule.txt").c_str()), "wb");
      PCBScheduleLines lines;
      lines.file = &out;
      EXPECT_EQ(WriteDrillSchedule(&tools, lines, layers), 0);
    }
    return dir.read("schedule.txt");
  }

  kstv::testing::TestDir dir;
  PCBDrillToolTable tools;
};

TEST_F(DrillScheduleTest, PairsOneToFourAndOneToTwoGetASectionEachThenAllLayers) {
  PCBDesign design;
  PCBEnvironment* previous = PCBEnvironment::SetCurrent(&design.GetEnvironment());
  const PCBLayerTable* table = design.GetLayerTable();
  const std::string one = LayerName(table, 1), two = LayerName(table, 2), four = LayerName(table, 4);
  ASSERT_FALSE(one.empty() || two.empty() || four.empty());
  // "A" padded to 6, 2 blanks, feed right in 5: 10 blanks before "60";
  // 3 blanks, speed in 5; then each count right in 6 after 2 blanks. T2's
  // empty feed and speed: 5 + 2 + 5 + 3 + 5 + 2 + 5 blanks before its "1".
  const std::string t1 = "  T1   " + Diameter(0.035) + " A" + std::string(10, ' ') + "60     300       2       1       3\n";
  const std::string t2 = "  T2   " + Diameter(0.02) + " B" + std::string(27, ' ') + "1" + std::string(15, ' ') + "1\n";
  // The totals' counts stand under the rows' last three columns.
  auto totals = [](const char* plated, const char* notPlated, const char* total) {
    char line[128];
    std::snprintf(line, sizeof line, "       Totals:                             %6s  %6s  %6s\n", plated, notPlated,
                  total);
    return std::string(line);
  };
  const std::string expected = "Layers " + one + " to " + four + ":\n\n" + kHeads + t1 + "\n" + totals("2", "1", "3") +
                               "\n\n" + "Layers " + one + " to " + two + ":\n\n" + kHeads + t2 + "\n" +
                               totals("1", "", "1") + "\n\n" + "Totals for all layers:\n\n" + kHeads + t1 + t2 + "\n" +
                               totals("3", "1", "4") + "\n\n";
  EXPECT_EQ(Written(table), expected);
  // Sorted by T code on the way.
  EXPECT_EQ(tools.GetAt(0)->tCode, 1);
  PCBEnvironment::SetCurrent(previous);
}

TEST_F(DrillScheduleTest, WithoutALayerTableOnlyAllLayersAndARefusedWriteIsTold) {
  PCBDesign design;
  PCBEnvironment* previous = PCBEnvironment::SetCurrent(&design.GetEnvironment());
  EXPECT_EQ(Written(nullptr).rfind(std::string("Tool   Diameter"), 0), 0u);
  CManagedFile full(CPathName("/dev/full"), "wb");
  PCBScheduleLines lines;
  lines.file = &full;
  // The device takes the lines into its buffer; the flush finds it full.
  EXPECT_NE(WriteDrillSchedule(&tools, lines, nullptr) | full.Flush(), 0);
  lines.file = nullptr;
  EXPECT_EQ(WriteDrillSchedule(&tools, lines, nullptr), 1);
  PCBEnvironment::SetCurrent(previous);
}

}  // namespace drill_schedule_test
