// The output pass over a design's items (list order, the stop at an undone
// edit, replaced versions skipped, the filter handed on or tested first)
// and the layer restriction that shows only the layers of an output.
#include "board/output/output_pass.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pick_filter.h"
#include "board/output/tests/support/output_doubles.h"

namespace output_pass_test {
namespace {

// An item that notes its name and the filter it was handed when it draws.
class NamedItem : public ScriptItem {
 public:
  NamedItem(std::vector<std::string>* log, std::string name, int passes = 1)
      : ScriptItem([log, name](PCBCanvas*) { log->push_back(name); }, passes), m_log(log) {}
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override {
    if (filter != nullptr) m_log->push_back("filter");
    return ScriptItem::Draw(canvas, filter);
  }

 private:
  std::vector<std::string>* m_log;
};

NamedItem* Add(PCBDesign* design, std::vector<std::string>* log, const char* name, std::int32_t level,
               int passes = 1) {
  auto* item = new NamedItem(log, name, passes);
  item->level = level;
  design->GetItems().AddTail(item);
  return item;
}

TEST(OutputPass, ListOrderStopsAtTheFirstUndoneEditAndSkipsReplacedVersions) {
  std::vector<std::string> log;
  PCBDesign design;
  design.SetEditLevel(2);
  Add(&design, &log, "a", 1);
  Add(&design, &log, "replaced", 1)->flags = PCB_FLAGGED;
  Add(&design, &log, "b", 2);
  // Level 3 is above the design's: an undone edit ends the pass, and the
  // level-1 item after it is not output either.
  Add(&design, &log, "undone", 3);
  Add(&design, &log, "after", 1);
  PCBCanvas device;
  device.outputDevice = 1;
  EXPECT_EQ(RunOutputPass(&design, &device, nullptr), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(RunOutputPass(nullptr, &device, nullptr), 0);
  EXPECT_EQ(RunOutputPass(&design, nullptr, nullptr), 0);
}

TEST(OutputPass, TheFilterIsHandedOnOrTestedFirst) {
  struct Case {
    int filterFirst;
    std::vector<std::string> log;
  } cases[] = {
      // Handed on: each item tests it inside its output.
      {0, {"filter", "in", "filter"}},
      // Tested first: the passing item outputs without a filter.
      {1, {"in"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    PCBDesign design;
    Add(&design, &log, "in", 0, 1);
    Add(&design, &log, "out", 0, 0);
    PCBCanvas device;
    device.outputDevice = 1;
    PCBPickFilter filter;
    EXPECT_EQ(RunOutputPass(&design, &device, &filter, c.filterFirst), 1);
    EXPECT_EQ(log, c.log) << c.filterFirst;
  }
}

std::map<std::string, std::uint32_t> StatesOf(const PCBLayerTable* table) {
  std::map<std::string, std::uint32_t> states;
  for (int i = 0; i < table->GetCount(); ++i) states[table->GetAt(i)->GetName()] = table->GetAt(i)->GetState();
  return states;
}

std::vector<std::string> Displayed(const PCBLayerTable* table) {
  std::vector<std::string> names;
  for (int i = 0; i < table->GetCount(); ++i)
    if (table->GetAt(i)->IsDisplayed()) names.emplace_back(table->GetAt(i)->GetName());
  return names;
}

TEST(LayerRestriction, OnlyTheGivenLayersShowAndEveryFlagComesBack) {
  PCBDesign design;
  PCBLayerTable* table = design.GetLayerTable();
  PCBLayer* top = table->GetTop();
  PCBLayer* bottom = table->GetBottom();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  // Bottom hidden and Top protected before: both stay so afterwards.
  bottom->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  top->Flag(PCB_LAYER_SET, PCB_LFLAG_PROTECTED);
  const auto before = StatesOf(table);
  {
    PCBLayerRestriction restriction(table, {top, nullptr});
    EXPECT_EQ(Displayed(table), (std::vector<std::string>{top->GetName()}));
    EXPECT_EQ(top->IsProtected(), 1);
    restriction.Show(bottom);
    EXPECT_EQ(Displayed(table).size(), 2u);
    restriction.ShowOnly(bottom);
    EXPECT_EQ(Displayed(table), (std::vector<std::string>{bottom->GetName()}));
    restriction.Hide(bottom);
    EXPECT_TRUE(Displayed(table).empty());
  }
  EXPECT_EQ(StatesOf(table), before);
  PCBLayerRestriction none(nullptr);
}

}  // namespace
}  // namespace output_pass_test
