// The owner's operations over an attribute list: how the attributes'
// answers are combined, the moved and resolved copies of a list, and an
// owner's walk that leaves a caller's walk of the same list alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"

namespace attribute_iter_test {

// An attribute whose item operations answer what the test sets, counting
// the calls, so that only the list's way of combining is under test.
class Scripted : public PCBAttribute {
 public:
  explicit Scripted(int answer) : PCBAttribute(0), answer(answer) {
    SetName("S");
    SetValue("v");
  }
  int answer;
  double distance = kPCBNoDistance;
  bool selected = false;
  PCBPoint nearest;
  int calls = 0;
  int passCalls = 0;

  int DrawLit(PCBItemContext*, const PCBPickFilter*) override { return ++calls, answer; }
  int Redraw(PCBItemContext*) override { return ++calls, answer; }
  int PickInRect(const PCBPickFilter*, const PCBRect*) override { return ++calls, answer; }
  int PassesFilterIn(PCBItemContext*, const PCBPickFilter*) override { return ++passCalls, answer; }
  int DeselectIfCurrent(PCBItemContext*) override { return ++calls, answer; }
  int CheckRulesIn(PCBItemContext*, PCBItemExtent*) override { return ++calls, answer; }
  int WriteRecord(PCBItemContext*, CManagedFile*) override { return ++calls, answer; }
  double DistanceToPoint(PCBItemContext*, const PCBPoint*) override { return ++calls, distance; }
  int IsSelected() override { return selected ? 1 : 0; }
  void NearestPoint(int, PCBPoint* point) override { *point = nearest; }
  int Duplicate(int flag, const PCBPlacement*, PCBItem** out) override {
    if (flag < 0) return -1;
    auto* moved = new PCBAttribute(0);
    moved->SetName(GetName());
    moved->SetValue("moved");
    *out = moved;
    return 0;
  }
};

// A list of scripted attributes with these answers (the list owns them).
std::vector<Scripted*> Fill(PCBAttributeList* list, std::vector<int> answers) {
  std::vector<Scripted*> made;
  for (int answer : answers) {
    made.push_back(new Scripted(answer));
    list->Append(made.back());
  }
  return made;
}

int Calls(const std::vector<Scripted*>& attrs) {
  int calls = 0;
  for (const Scripted* attr : attrs) calls += attr->calls;
  return calls;
}

TEST(AttributeIterOperations, AnswersCombinedAsCountsSumsAnyAndFirstFailure) {
  // Answers 0, 2 and 1: two attributes answer non-zero, and they sum to 3.
  PCBAttributeList list;
  std::vector<Scripted*> attrs = Fill(&list, {0, 2, 1});
  AttributeIter at(&list);
  at.First();
  at.Next();  // the walk stands on the second attribute throughout
  PCBItemContext ctx;
  PCBRect rect{0, 0, 1, 1};
  EXPECT_EQ(at.CountPicked(nullptr, &rect), 2);
  EXPECT_EQ(at.CountPassing(&ctx, nullptr), 2);
  EXPECT_EQ(at.CountStillSelected(&ctx), 2);
  EXPECT_EQ(at.SumCheckRules(&ctx, nullptr), 3);
  EXPECT_EQ(at.Redraw(&ctx), 1);
  EXPECT_EQ(at.Current(), attrs[1]);

  // The first failure ends the writing: the third attribute is not asked.
  for (Scripted* attr : attrs) attr->calls = 0;
  attrs[0]->answer = 0;
  attrs[1]->answer = 7;
  EXPECT_EQ(at.WriteRecords(&ctx, nullptr), 7);
  EXPECT_EQ(attrs[2]->calls, 0);
  attrs[1]->answer = 0;
  attrs[2]->answer = 0;
  EXPECT_EQ(at.WriteRecords(&ctx, nullptr), 0);

  // No list: nothing is asked and every combination is its empty answer.
  AttributeIter none;
  EXPECT_EQ(none.CountPicked(nullptr, &rect), 0);
  EXPECT_EQ(none.SumCheckRules(&ctx, nullptr), 0);
  EXPECT_EQ(none.WriteRecords(&ctx, nullptr), 0);
  EXPECT_EQ(none.Distance(&ctx, nullptr), kPCBNoDistance);
}

TEST(AttributeIterOperations, DrawWithAFilterAsksTheFilterFirst) {
  PCBItemContext ctx;
  PCBPickFilter filter;
  struct Case {
    std::vector<int> answers;  // each attribute's filter and draw answer
    bool withFilter;
    int drawn;
    int drawCalls;   // DrawLit calls in all
    int passCalls;   // PassesFilterIn calls in all
  } cases[] = {
      // None passes the filter: nothing is drawn, DrawLit is not called.
      {{0, 0}, true, 0, 0, 2},
      // One passes: every attribute is drawn, 1 for any drawing.
      {{0, 3}, true, 1, 2, 2},
      // Without a filter nothing is counted first (a null filter passes
      // nothing, which would leave the list undrawn).
      {{0, 3}, false, 1, 2, 0},
      {{0, 0}, false, 0, 2, 0},
      {{}, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PCBAttributeList list;
    std::vector<Scripted*> attrs = Fill(&list, c.answers);
    EXPECT_EQ(AttributeIter(&list).DrawLit(&ctx, c.withFilter ? &filter : nullptr), c.drawn);
    int passes = 0;
    for (const Scripted* attr : attrs) passes += attr->passCalls;
    EXPECT_EQ(Calls(attrs), c.drawCalls);
    EXPECT_EQ(passes, c.passCalls);
  }
}

TEST(AttributeIterOperations, DistanceIsTheSmallestAndNearestPointOnlyWhenItTakesThePick) {
  PCBItemContext ctx;
  PCBPoint at{0, 0};
  PCBAttributeList list;
  EXPECT_EQ(AttributeIter(&list).Distance(&ctx, &at), 1000000.0);
  std::vector<Scripted*> attrs = Fill(&list, {0, 0, 0});
  attrs[0]->distance = 5.0;
  attrs[1]->distance = 2.0;
  attrs[2]->distance = 7.0;
  EXPECT_EQ(AttributeIter(&list).Distance(&ctx, &at), 2.0);

  // Selected attributes offer their nearest points to the pick: (3, 4) is
  // 5 from the point asked, (0, 1) is 1, and the unselected one at the
  // point itself (0 away) is not asked.
  attrs[0]->selected = true;
  attrs[0]->nearest = PCBPoint{3, 4};
  attrs[1]->selected = true;
  attrs[1]->nearest = PCBPoint{0, 1};
  attrs[2]->nearest = PCBPoint{0, 0};
  ctx.bestDistance = 6.0;
  PCBPoint point{0, 0};
  EXPECT_EQ(AttributeIter(&list).PickNearest(&ctx, &point), 1);
  EXPECT_EQ(ctx.hitItem, attrs[1]);
  EXPECT_DOUBLE_EQ(ctx.bestDistance, 1.0);
  EXPECT_DOUBLE_EQ(point.y, 1.0);
  // A pick already nearer than every attribute keeps the point.
  ctx.bestDistance = 0.5;
  ctx.hitItem = nullptr;
  point = PCBPoint{0, 0};
  EXPECT_EQ(AttributeIter(&list).PickNearest(&ctx, &point), 0);
  EXPECT_EQ(ctx.hitItem, nullptr);
  EXPECT_DOUBLE_EQ(point.y, 0.0);
}

TEST(AttributeIterOperations, CopyTransformedMovesTheSelectedCopiesOnly) {
  PCBAttributeList list;
  std::vector<Scripted*> attrs = Fill(&list, {0, 0});
  attrs[1]->selected = true;
  PCBPlacement shift;
  std::unique_ptr<PCBAttributeList> copy(AttributeIter(&list).CopyTransformed(&shift, 0));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Count(), 2);
  AttributeIter walk(copy.get());
  EXPECT_NE(walk.First(), attrs[0]);
  EXPECT_STREQ(walk.Current()->GetValue(), "v");
  EXPECT_STREQ(walk.Next()->GetValue(), "moved");
  // A copy that cannot be made gives no list.
  EXPECT_EQ(AttributeIter(&list).CopyTransformed(&shift, -1), nullptr);
  EXPECT_EQ(AttributeIter().CopyTransformed(&shift, 0), nullptr);
}

TEST(AttributeIterOperations, ResolveCopiesSharedDisplaysElseKeepsTheList) {
  PCBAttributeList list;
  auto* plain = new PCBAttribute(0);
  plain->SetName("Note");
  plain->SetValue("1");
  list.Append(plain);
  // Nothing shown: nothing to resolve, shared or not.
  EXPECT_EQ(AttributeIter(&list).Resolve(true), &list);

  auto* shown = new PCBAttribute(PCBKey::VALUE);
  shown->SetValue("10k");
  auto* displays = new PCBAttributeDisplayList;
  displays->Add(new PCBAttributeDisplay);
  shown->SetDisplays(displays);
  list.Append(shown);
  EXPECT_EQ(AttributeIter(&list).Resolve(false), &list);

  std::unique_ptr<PCBAttributeList> resolved(AttributeIter(&list).Resolve(true));
  ASSERT_NE(resolved, nullptr);
  ASSERT_NE(resolved.get(), &list);
  AttributeIter walk(resolved.get());
  ASSERT_EQ(walk.Count(), 2);
  // Every entry of the new list is its own, the displays copied.
  EXPECT_NE(walk.At(0), plain);
  EXPECT_STREQ(walk.At(0)->GetName(), "Note");
  EXPECT_NE(walk.At(1), shown);
  EXPECT_STREQ(walk.At(1)->GetValue(), "10k");
  ASSERT_NE(walk.At(1)->GetDisplays(), nullptr);
  EXPECT_NE(walk.At(1)->GetDisplays(), displays);
  EXPECT_EQ(walk.At(1)->GetDisplays()->Count(), 1);
}

TEST(AttributeIterOperations, AnOwnersOperationLeavesTheCallersWalkOfItsList) {
  // A caller steps through a net's attributes with the list's own walk
  // and asks the net something on the way; the net's answer walks the
  // list with a position of its own, so the caller still sees every entry
  // (the three added and whatever a new net keeps).
  PCBNet net;
  for (const char* name : {"A", "B", "C"}) {
    auto* attr = new PCBAttribute(0);
    attr->SetName(name);
    net.Attributes()->Append(attr);
  }
  PCBAttributeList* list = net.Attributes();
  ASSERT_GE(list->Count(), 3);
  int seen = 0;
  for (PCBAttribute* attr = list->First(); attr != nullptr; attr = list->Next()) {
    ++seen;
    net.IsSelected();
    net.ClearPicked();
  }
  EXPECT_EQ(seen, list->Count());
}

}  // namespace attribute_iter_test
