// The read's table of pins by net id gives what the walk of every
// component gives, through every way a pin's net or the item list changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/net.h"
#include "board/model/net_pin_table.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace net_pin_table_test {

// Three two-pin resistors sharing one footprint and one package. No record here names a net, so
// the net ids the test checks come from its own steps.
const char kBoard[] =
    "*footprint R0805 2 SMT\n@pins\npin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n"
    "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n"
    "*component RES R0805 R1 1 1 0 Component NONE\n*component RES R0805 R2 2 1 0 Component NONE\n"
    "*component RES R0805 R3 3 1 0 Component NONE\n";

// The pins of a component, in list order.
std::vector<PCBItem*> PinsOf(PCBItem* component) {
  std::vector<PCBItem*> pins;
  for (CPtrDListNode* node = component->GetPinList()->GetHead(); node != nullptr; node = node->next)
    pins.push_back(static_cast<PCBItem*>(node->data));
  return pins;
}

// Gives the item pointers in list order, so comparing two results checks identity and order, not
// just how many pins were found.
std::vector<PCBItem*> Listed(const PCBItemList& list) {
  std::vector<PCBItem*> items;
  for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next)
    items.push_back(static_cast<PCBItem*>(node->data));
  return items;
}

// A component read from its record into design, not yet added.
PCBItem* ReadComponent(PCBDesign* design, PCBItemContext* ctx, const kstv::testing::TestDir& dir, const char* record) {
  // Each call overwrites the same scratch file, so it holds one record at a time.
  dir.write("work/one.tza", record);
  CManagedFile in(CPathName(dir.win("work/one.tza").c_str()), "rb");
  char line[1024];
  int code = 0;
  // The record's first line is read here because ReadItem is handed that line along with the open
  // file, and the buffer's size with it.
  char* head = in.ReadLine(line, sizeof line, &code);
  PCBItem* item = new PCBComponent();
  int status = 0;
  design->ReadItem(ctx, &item, &in, head, sizeof line, "*", &status);
  return status == 0 ? item : nullptr;
}

// One table lives through all the steps, while the design's walk is gathered afresh after each and
// serves as the reference. A change that the table missed shows up as a difference at the step
// that made it.
TEST(NetPinTable, AnswersAsTheWalkThroughEveryChange) {
  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBCanvas canvas;
  canvas.design = &design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.canvas = &canvas;
  dir.write("work/in.tza", kBoard);
  {
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  PCBItem* r[3] = {design.FindComponentByRefdes("R1"), design.FindComponentByRefdes("R2"),
                   design.FindComponentByRefdes("R3")};
  for (PCBItem* component : r) ASSERT_NE(component, nullptr);
  std::vector<PCBItem*> pin[3] = {PinsOf(r[0]), PinsOf(r[1]), PinsOf(r[2])};
  // The steps index pins 0 and 1 of each component directly, so both must be there.
  for (const auto& pins : pin) ASSERT_EQ(pins.size(), 2u);

  // R1.2 gets its net straight on the pin, so the "as built" step already has a pin to find on net
  // 7, while nets 5 and 9 must come out empty.
  pin[0][1]->SetNetId(7);  // there before the table
  PCBNetPinTable table(&design);
  int counter = 1;  // the read's step stands
  // Filled by the "an item appended" step and used by the steps after it and by the final check,
  // so that step must stay ahead of them.
  PCBItem* later = nullptr;
  // The changes build on one another: each runs on the state the earlier ones left. The lambdas
  // capture by reference, so they see the value of later at the time they run.
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"as built", [] {}},
      {"set through the table",
       [&] {
         // R3.1 joins net 7 before R1.1 does, yet the lists must match in order too, so the table
         // cannot simply answer in the order the pins were set.
         table.SetPinNet(pin[2][0], 7);
         table.SetPinNet(pin[1][1], 9);
         table.SetPinNet(pin[0][0], 7);
       }},
      {"moved to another net through the table", [&] { table.SetPinNet(pin[0][1], 9); }},
      {"set behind the table", [&] { pin[1][0]->SetNetId(7); }},
      {"disconnected", [&] { static_cast<PCBPadItem*>(pin[2][0])->Disconnect(); }},
      {"superseded", [&] { r[1]->SetFlagged(); }},
      {"no longer superseded", [&] { r[1]->ClearFlagged(); }},
      {"an item appended",
       [&] {
         later = ReadComponent(&design, &ctx, dir, "*component RES R0805 R4 4 1 0 Component NONE\n");
         ASSERT_NE(later, nullptr);
         design.AddReadItem(&counter, later);
       }},
      // Before the table has met the item, then after.
      {"set through the table on the appended item", [&] { table.SetPinNet(PinsOf(later)[1], 5); }},
      {"set again through the table on the appended item", [&] { table.SetPinNet(PinsOf(later)[0], 7); }},
      {"a new edit step",
       [&] {
         design.BeginEditStep();
         PCBItem* r5 = ReadComponent(&design, &ctx, dir, "*component RES R0805 R5 5 1 0 Component NONE\n");
         ASSERT_NE(r5, nullptr);
         design.AddReadItem(&counter, r5);
         table.SetPinNet(pin[2][1], 5);
       }},
  };
  for (const Step& step : steps) {
    step.change();
    // Every net is asked after every step, so a pin that moves is checked both on the net it left
    // and on the one it joined.
    for (std::int32_t id : {5, 7, 9}) {
      PCBNet net;
      net.SetNetId(id);
      PCBItemList walked;
      ASSERT_EQ(design.CollectNetPins(&net, &walked), 0);  // no read stands: the walk
      PCBItemList tabled;
      table.Collect(id, &tabled);
      EXPECT_EQ(Listed(tabled), Listed(walked)) << step.what << ", net " << id;
    }
  }
  // Worked by hand: net 7 ends with R1.1, R2.1 and R4.1; net 9 with R1.2
  // and R2.2; net 5 with R3.2 and R4.2.
  const std::vector<PCBItem*> r4 = PinsOf(later);
  // The rows go with the ids below by index. R1.2 began on 7 and moved to 9; R3.1 joined 7 and was
  // disconnected; R2's pins count again once it is no longer superseded.
  const std::vector<PCBItem*> expected[] = {
      {pin[2][1], r4[1]}, {pin[0][0], pin[1][0], r4[0]}, {pin[0][1], pin[1][1]}};
  const std::int32_t ids[] = {5, 7, 9};
  for (int i = 0; i < 3; ++i) {
    PCBItemList tabled;
    table.Collect(ids[i], &tabled);
    EXPECT_EQ(Listed(tabled), expected[i]) << "net " << ids[i];
  }
}

}  // namespace net_pin_table_test
