// The page's own attributes and its occurrence records: page number, count,
// size and title, the simulation-only mark, records for this page or
// another, newer records displacing older ones, and which records go with
// the page. Expected values are reasoned by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/window/testdriver.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {
namespace page_attributes_test {

const char* Value(CSchPage& page, const char* name) {
  CAttribute* a = page.FindPageAttribute(name, nullptr);
  return a ? a->GetValue() : "<none>";
}

// The expected number and count come from the order of the AddTestPage calls: p2 is added second
// of three, giving "2" and "3". The size is chosen by the letter 'B' with both dimensions zero.
// Names are found whatever their case, and a second argument that is not null must match the value
// too, so PAGENO with "3" finds nothing.
TEST(PageAttributes, UpdateOnPageTwoOfThree) {
  TestSchematic design;
  CSchPage p1(&design), p2(&design), p3(&design);
  AddTestPage(&design, &p1);
  AddTestPage(&design, &p2);
  AddTestPage(&design, &p3);
  p2.GetPageLoc()->SetTitle("Clocks");
  p2.SetSize(0, 0, 'B', 'i');
  EXPECT_EQ(p2.UpdatePageAttributes(), 0);
  EXPECT_STREQ(Value(p2, "PAGENO"), "2");
  EXPECT_STREQ(Value(p2, "pagecount"), "3");
  EXPECT_STREQ(Value(p2, "PAGESIZE"), "B");
  EXPECT_STREQ(Value(p2, "PAGETITLE"), "Clocks");
  EXPECT_STREQ(p2.GetTitle(), "Clocks");
  EXPECT_NE(p2.FindPageAttribute("PAGENO", "2"), nullptr);
  EXPECT_EQ(p2.FindPageAttribute("PAGENO", "3"), nullptr);
  // A page without a schematic has an empty page count.
  CSchPage alone;
  alone.UpdatePageAttributes();
  EXPECT_STREQ(Value(alone, "PAGECOUNT"), "");
}

TEST(PageAttributes, SimulationOnlyIsAddedOnceAndRemovedOnce) {
  CSchPage page;
  // Starts from cleared flags, so the modified state read below can only come from the calls under
  // test.
  page.SetFlags(0);
  page.SetSimulationOnly(0);
  EXPECT_EQ(page.IsModified(), 0);  // already off: nothing happens
  page.SetSimulationOnly(1);
  page.SetSimulationOnly(1);
  EXPECT_EQ(page.IsSimulationOnly(), 1);
  EXPECT_EQ(page.IsModified(), 1);
  int count = 0;
  // Counts by name over the whole list, since a lookup would stop at one attribute and hide a
  // duplicate left by the second call.
  for (CPtrDListNode* n = page.GetAttributes()->GetHead(); n; n = n->next)
    if (std::string(static_cast<CAttribute*>(n->data)->GetName()) == "SIMULATIONONLY") ++count;
  EXPECT_EQ(count, 1);
  page.SetSimulationOnly(0);
  EXPECT_EQ(page.IsSimulationOnly(), 0);
}

// Seven records go in and only forPage2 may reach the hook. The others each miss in one way, such
// as another page, another occurrence path, a deleted mark, an id that is not on the page, or a
// key without the schematic's quoted name.
TEST(PageAttributes, RecordsApplyOnlyToTheirPageAndObject) {
  TestSchematic design;
  design.instancePath = "top/U1/";
  CTestPage p1(&design), p2(&design);
  AddTestPage(&design, &p1);
  AddTestPage(&design, &p2);
  CTestPart part("P", nullptr);
  part.SetId(7, nullptr);
  p2.GetPartList()->AddTail(&part);

  std::vector<std::pair<unsigned long, std::string>> applied;
  // The hook lambda captures nothing, so it reaches this run's vector through a static pointer,
  // which must be set before any record is applied.
  static std::vector<std::pair<unsigned long, std::string>>* sink;
  sink = &applied;
  CSchPage::OccurrenceHooks hooks;
  hooks.applyRecord = [](CSchObject* o, CTarget* t, CSchPage*) {
    sink->emplace_back(o->GetId(), t->value);
    return 0;
  };
  CSchPage::SetOccurrenceHooks(hooks);

  // The keys begin with the schematic's occurrence path: its position and
  // its own quoted name.
  char title[256] = "";
  design.GetTitleText(title, sizeof title);
  const std::string at = title;
  // rfind with position 0 matches only at the start, so this proves the prefix that the substr(7)
  // calls below cut off: "top/U1/" is seven characters long, and what remains begins with the
  // quoted name.
  ASSERT_EQ(at.rfind("top/U1/\"", 0), 0u) << at;
  CTarget forPage2((at + "2;7:").c_str(), "REFDES", "U7");
  CTarget forPage3((at + "3;7:").c_str(), "REFDES", "U8");
  CTarget otherOccurrence(("top/U2/" + at.substr(7) + "2;7:").c_str(), "REFDES", "U9");
  CTarget deleted(("top/u1/" + at.substr(7) + "2;7:").c_str(), "REFDES", "U10");
  deleted.deleted = 1;
  CTarget noObject((at + "2;99:").c_str(), "REFDES", "U11");
  CTarget withoutName("top/U1/2;7:", "REFDES", "U13");
  // This key ends after the page number, with no ";7:" to name an object.
  CTarget broken((at + "2").c_str(), "REFDES", "U12");
  CPtrDList records;
  for (CTarget* t : {&forPage2, &forPage3, &otherOccurrence, &deleted, &noObject, &withoutName, &broken})
    records.AddTail(t);
  // The log outlives a single call, so it is emptied to count only the messages of this one.
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(p2.ApplyTargetRecords(&records), 0);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].first, 7u);
  EXPECT_EQ(applied[0].second, "U7");
  int invalid = 0;
  for (const std::string& line : kstv::testdriver::MessageBoxLog())
    if (line.find("Internal error: Invalid attribute") != std::string::npos) ++invalid;
  // One message for seven records: those that simply belong elsewhere are passed over silently.
  EXPECT_EQ(invalid, 1);
  // The hooks are set for the class, not for one page, so they are put back before the vector
  // behind sink goes away.
  CSchPage::SetOccurrenceHooks(CSchPage::OccurrenceHooks());
}

// Two records compete when key and name agree, the name without regard to case: "refdes" displaces
// "REFDES". The older one is moved to the withdrawn list, not deleted.
TEST(PageAttributes, NewerRecordDisplacesOlderAndDropKeepsTheDesignsRecords) {
  CSchPage page;
  auto* older = new CTarget("top/1;7:", "REFDES", "U1");
  auto* newer = new CTarget("top/1;7:", "refdes", "U2");
  page.AddTargetRecord(older);
  page.AddTargetRecord(newer);
  ASSERT_EQ(page.GetPendingTargets()->GetCount(), 1);
  EXPECT_EQ(page.GetPendingTargets()->GetHead()->data, newer);
  EXPECT_EQ(page.GetWithdrawnTargets()->GetHead()->data, older);

  // The design's records are appended once and survive the drop.
  CTarget owned("top/1;8:", "REFDES", "U3");
  owned.flags |= TARGET_NOT_IN_FILE;
  page.AddTargetRecord(&owned);
  page.AddTargetRecord(&owned);
  // The newer record and owned, which was added twice but is listed once.
  EXPECT_EQ(page.GetPendingTargets()->GetCount(), 2);
  // Set so that the drop has a mark to clear: a record of the design comes back as not deleted,
  // with its value intact.
  owned.deleted = 1;
  EXPECT_EQ(page.DropTargetRecords(), 0);
  EXPECT_EQ(page.GetPendingTargets()->GetCount(), 0);
  EXPECT_EQ(owned.deleted, 0);
  EXPECT_STREQ(owned.value, "U3");
  // Taken off the withdrawn list before it is deleted, so the page keeps no pointer to freed
  // memory.
  page.RemoveWithdrawnTarget(older);
  delete older;
}

TEST(PageAttributes, HandOverGivesRecordsToTheDesign) {
  TestSchematic design;
  CSchPage page(&design);
  AddTestPage(&design, &page);
  auto* record = new CTarget("1;7:", "REFDES", "U1");
  page.AddTargetRecord(record);
  EXPECT_EQ(page.HandOverTargetRecords(), 0);
  EXPECT_EQ(page.GetPendingTargets()->GetCount(), 0);
  ASSERT_EQ(design.pendingTargets.GetCount(), 1);
  EXPECT_EQ(design.pendingTargets.GetHead()->data, record);
  EXPECT_TRUE(record->flags & TARGET_NOT_IN_FILE);
  // The list is emptied first, so the design holds no pointer to the record when the test deletes
  // it.
  design.pendingTargets.RemoveAll();
  delete record;
}

}  // namespace page_attributes_test
}  // namespace
