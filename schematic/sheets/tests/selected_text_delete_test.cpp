// Deleting a selected text through its record: the result says whether the
// text stayed with its owner. A bus segment answers with the LABEL it has
// just taken out of itself and its net: that text is gone (0), so the
// delete command marks the page modified. A part never gives up its
// REFDES: that text stays (1).
#include <gtest/gtest.h>

#include <memory>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/selection.h"

namespace {
namespace selected_text_delete_test {

struct SelectedTextDelete : ::testing::Test {
  SelectedTextDelete() { AddTestPage(&design, &page); }
  ~SelectedTextDelete() override { page.Clear(); }
  TestSchematic design;
  CSchPage page{&design, nullptr};
  CRecordingDevice device;
  CCurrentDeviceScope current{&device};
};

TEST_F(SelectedTextDelete, ASegmentsLabelTakenOutIsNotKept) {
  auto* bus = new CBusSeg;
  bus->SetId(page.NextObjectId(), nullptr);
  const CSchPoint a(300, 300);
  auto* segment = new CNamedConnPoint(&a);
  segment->SetEnd(CSchPoint(400, 300));
  segment->SetId(page.NextObjectId(), nullptr);
  auto* label = new CAttribute(CAttribute::WK_LABEL, "D[0:7]", 13);
  label->SetPosition(CSchPoint(320, 298));
  Append(segment->GetAttributes(), label);
  bus->AddSegment(segment);
  bus->AttachToPage(&page, 0);
  ASSERT_NE(GetAttrValueById(bus->GetAttributes(), CAttribute::WK_LABEL), nullptr);
  // The net holds a label of its own, not the segment's.
  ASSERT_NE(FindAttrById(bus->GetAttributes(), CAttribute::WK_LABEL, 0), label);

  CSelRecord record(segment, label, nullptr);
  EXPECT_EQ(record.Delete(&page), 0);
  EXPECT_EQ(GetAttrValueById(segment->GetAttributes(), CAttribute::WK_LABEL), nullptr);
  EXPECT_EQ(GetAttrValueById(bus->GetAttributes(), CAttribute::WK_LABEL), nullptr);
  delete label;  // out of every list now
}

TEST_F(SelectedTextDelete, APartsDesignatorStays) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
  AddTestPin(symbol.get(), "1", 0, 0);
  CPartInstance* part = AddTestPart(&page, symbol.get(), 1, 100, 100);
  CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
  ASSERT_NE(refdes, nullptr);
  CSelRecord record(part, refdes, nullptr);
  EXPECT_EQ(record.Delete(&page), 1);
  EXPECT_EQ(FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0), refdes);
}

}  // namespace selected_text_delete_test
}  // namespace
