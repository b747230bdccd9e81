// An item kind that overrides nothing: it draws nothing, is never picked,
// answers 0 (or the table's other default) to every query and writes no
// record.
#include <gtest/gtest.h>

#include "board/model/attribute_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"

namespace {

// Fixes the answers PCBItem gives when a subclass overrides nothing, using an empty subclass that
// each test instantiates afresh. The three tests cover drawing and picking, then plain queries and
// setters, then attributes and records. Output arguments start with recognisable values, so a
// check can tell an argument left alone from one that was cleared.
class BareItem : public PCBItem {};

TEST(PCBItemDefaults, DrawsNothingAndIsNeverPicked) {
  BareItem item;
  PCBItemContext ctx;
  PCBPoint point{1.0, 2.0};
  PCBRect rect{0.0, 5.0, 5.0, 0.0};
  EXPECT_EQ(item.Draw(nullptr, nullptr), 0);
  EXPECT_EQ(item.DrawLit(&ctx, nullptr), 0);
  EXPECT_EQ(item.DrawPlain(nullptr), 0);
  EXPECT_EQ(item.Redraw(&ctx), 0);
  EXPECT_EQ(item.SelectPen(nullptr, nullptr), 0);
  EXPECT_EQ(item.IsLit(), 0);
  // A miss is answered as the large distance 1e6 because 0 would read as a hit right on the point.
  // hitItem must stay null as well, since an item that can be hit stores itself there.
  EXPECT_EQ(item.PickDistance(&point, &ctx), 1e6);
  EXPECT_EQ(item.DistanceToPoint(&ctx, &point), 1e6);
  EXPECT_EQ(ctx.hitItem, nullptr);
  EXPECT_EQ(item.CountInRect(&rect), 0);
  EXPECT_EQ(item.PickInRect(nullptr, &rect), 0);
  EXPECT_EQ(item.IsShown(), 1);
  item.NearestPoint(1, &point);
  EXPECT_EQ(point.x, 1.0);
  EXPECT_EQ(point.y, 2.0);
  EXPECT_EQ(item.ContainsPoint(1.0, 2.0), 0);
  EXPECT_EQ(item.SplitAt(&point, &ctx), nullptr);
}

TEST(PCBItemDefaults, AnswersTheTableDefaults) {
  BareItem item;
  PCBItemContext ctx;
  // The address is only compared, never dereferenced; being neither null nor an item, it exposes a
  // default that writes its output on failure.
  PCBItem* out = reinterpret_cast<PCBItem*>(&ctx);  // must stay untouched
  // The operations whose default is not 0.
  EXPECT_EQ(item.IsEditable(&ctx), 1);
  EXPECT_EQ(item.Unshare(), 1);
  EXPECT_EQ(item.PassesFilter(nullptr), 1);
  EXPECT_EQ(item.PassesFilterIn(&ctx, nullptr), 1);
  EXPECT_EQ(item.AcceptsLayer(nullptr, &ctx), 1);
  EXPECT_EQ(item.DuplicateInto(nullptr, &out, &ctx), -1);
  EXPECT_EQ(item.FindPinById(7, &out, &out), -1);
  EXPECT_EQ(item.MakeEditorItem(&ctx), &item);
  EXPECT_EQ(out, reinterpret_cast<PCBItem*>(&ctx));
  // A sample of the zero and null answers.
  EXPECT_EQ(item.Clone(), nullptr);
  EXPECT_EQ(item.Duplicate(0, nullptr, &out), 0);
  EXPECT_EQ(item.GetEditLevel(), 0);
  EXPECT_EQ(item.GetLink(), nullptr);
  EXPECT_EQ(item.GetFlagWord(), nullptr);
  EXPECT_EQ(item.IsFlagged(), 0);
  EXPECT_EQ(item.SetFlagged(), 0);
  EXPECT_EQ(item.IsFlagged(), 0);
  EXPECT_EQ(item.IsSelected(), 0);
  item.SetSelected(1);
  EXPECT_EQ(item.IsSelected(), 0);
  EXPECT_EQ(item.SetHighlighted(&ctx, 1), 0);
  EXPECT_EQ(item.GetLayer(), nullptr);
  EXPECT_EQ(item.GetNet(), nullptr);
  EXPECT_EQ(item.GetPinList(), nullptr);
  EXPECT_EQ(item.GetPlacement(), nullptr);
  EXPECT_EQ(item.ComputeArea(), 0.0);
  EXPECT_EQ(item.OffsetBy(&item), 0.0);
  EXPECT_EQ(item.IsNet(), 0);
  EXPECT_EQ(item.IsHole(), 0);
  EXPECT_EQ(item.GetNetId(), 0);
  EXPECT_EQ(item.GetComponentId(), 0);
  PCBPoint origin;
  EXPECT_EQ(item.GetOrigin(&origin), 0);
  char* text = nullptr;
  EXPECT_EQ(item.Describe(0, &text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(item.MatchDescription("ANYTHING 1", 0, &out), 0);
}

TEST(PCBItemDefaults, AnswersNoAttributeAndWritesNoRecord) {
  BareItem item;
  PCBAttribute attr(0);
  attr.SetName("USER");
  EXPECT_EQ(item.GetAttribute(&attr), 0);
  const char* value = nullptr;
  // The result 0 still comes with a usable string: value goes from null to empty, so a caller may
  // read it without a null check.
  EXPECT_EQ(item.GetAttributeValue(&attr, &value), 0);
  EXPECT_STREQ(value, "");
  PCBAttributeList list;
  EXPECT_EQ(item.CollectAttributes(&list, 0), 0);
  EXPECT_EQ(list.Count(), 0);
  // A missing list is an error, -1, and is told apart from 0, an item with nothing to add.
  EXPECT_EQ(item.CollectAttributes(nullptr, 0), -1);
  EXPECT_EQ(item.SetAttribute(&attr), 0);
  // All three outputs start non-zero, so the checks below prove that the call itself clears them.
  const int* keys = reinterpret_cast<const int*>(&item);
  int count = 5;
  PCBAttributeList* own = &list;
  EXPECT_EQ(item.GetAttributeKeys(&keys, &count, &own), 0);
  EXPECT_EQ(keys, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(own, nullptr);
  EXPECT_EQ(item.WriteRecord(nullptr, nullptr), 0);
  int status = 0;
  char line[] = "@via 1 2";
  // A null next line with status 0 means nothing was read, not a fault.
  EXPECT_EQ(item.ReadRecord(nullptr, nullptr, line, sizeof line, &status), nullptr);
  EXPECT_EQ(status, 0);
}

}  // namespace
