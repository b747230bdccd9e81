// The layer pair list's editing (registering uses, taking out, copying,
// purging and sorting) and the polygon vertex list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <memory>
#include <string>
#include <vector>

#include "board/model/layer.h"
#include "board/model/layer_pair.h"
#include "board/model/layer_table.h"
#include "board/model/vertex_list.h"

namespace layer_pair_list_test {

// Turns the pairs into their "first / second" texts in list order, so that one comparison in a
// test checks both which pairs are left and how they are sorted. The names are looked up in the
// table passed in, so a layer renamed after its pair was added shows its new name.
std::vector<std::string> Names(const PCBLayerPairList& list, const PCBLayerTable& table) {
  std::vector<std::string> names;
  char text[100];
  for (int n = 0; n < list.GetCount(); ++n) {
    list.GetAt(n)->GetName(text, sizeof text, &table);
    names.emplace_back(text);
  }
  return names;
}

// The first argument of AddPair decides whether a use also counts as flagged: the calls with 0 and
// then 1 leave two uses and one flagged use on the same pair.
TEST(LayerPairList, AddPairCountsUsesOfOnePairInItsOrder) {
  PCBLayerTable table(0, 1);
  PCBLayer* top = table.GetTop();
  PCBLayer* bottom = table.GetBottom();
  PCBLayerPairList list;
  PCBLayerPair* pair = list.AddPair(0, top, bottom);
  // The same pointer coming back shows that the second use was counted on the existing pair
  // instead of appending another.
  EXPECT_EQ(list.AddPair(1, top, bottom), pair);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(pair->UseCount(), 2);
  EXPECT_EQ(pair->FlaggedCount(), 1);
  // The other order is another pair; either is found by a layer it holds.
  PCBLayerPair* reversed = list.AddPair(0, bottom, top);
  EXPECT_NE(reversed, pair);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.FindPair(bottom->GetId(), top->GetId()), reversed);
  // Both pairs hold the top layer, so the answer is the earlier one in the list.
  EXPECT_EQ(list.FindContaining(top->GetId()), pair);
  // A missing layer makes no pair, and the list keeps its two entries.
  EXPECT_EQ(list.AddPair(1, top, nullptr), nullptr);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(LayerPairList, RemoveAtHandsThePairOverAndCopyToCopiesCounts) {
  PCBLayerTable table(0, 1);
  PCBLayer* top = table.GetTop();
  PCBLayer* bottom = table.GetBottom();
  PCBLayer* silk = table.GetSilkTop();
  PCBLayerPairList list;
  list.AddPair(1, top, bottom);
  list.AddPair(0, silk, bottom);
  list.AddPair(0, silk, bottom);

  PCBLayerPairList copy;
  list.CopyTo(&copy);
  ASSERT_EQ(copy.GetCount(), 2);
  // The copy holds pair objects of its own with the same ids and counts.
  EXPECT_NE(copy.GetAt(0), list.GetAt(0));
  EXPECT_EQ(copy.GetAt(0)->FirstId(), top->GetId());
  EXPECT_EQ(copy.GetAt(0)->FlaggedCount(), 1);
  EXPECT_EQ(copy.GetAt(1)->UseCount(), 2);

  PCBLayerPair* second = list.GetAt(1);
  // An index past the end or below zero answers null and takes nothing out.
  EXPECT_EQ(list.RemoveAt(5), nullptr);
  EXPECT_EQ(list.RemoveAt(-1), nullptr);
  EXPECT_EQ(list.GetCount(), 2);
  // The pair taken out now belongs to the caller, so the unique_ptr has to delete it.
  std::unique_ptr<PCBLayerPair> removed(list.RemoveAt(1));
  EXPECT_EQ(removed.get(), second);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->SecondId(), bottom->GetId());
}

// Silk stands first in two of the four pairs and second in one, so a purge that looked at one
// place alone would leave a pair too many.
TEST(LayerPairList, PurgeDropsPairsOfADeletedLayerInEitherPlaceThenSorts) {
  PCBLayerTable table(0, 1);
  PCBLayer* top = table.GetTop();
  PCBLayer* bottom = table.GetBottom();
  PCBLayer* silk = table.GetSilkTop();
  PCBLayerPairList list;
  list.AddPair(0, top, bottom);
  list.AddPair(0, silk, top);
  list.AddPair(0, bottom, silk);
  list.AddPair(0, silk, bottom);
  // The layer has to leave the table before the purge, which is given that table to judge the
  // pairs by. The pointer keeps the layer alive until the test ends.
  std::unique_ptr<PCBLayer> gone(table.RemoveAt(table.IndexOfId(silk->GetId())));
  ASSERT_EQ(gone.get(), silk);
  list.Purge(&table, 0);
  EXPECT_EQ(Names(list, table), (std::vector<std::string>{"Component / Solder"}));
}

TEST(LayerPairList, SortIgnoresCaseAndCanNameTheCurrentLayerFirst) {
  PCBLayerTable table(0, 1);
  PCBLayer* top = table.GetTop();        // "Component"
  PCBLayer* bottom = table.GetBottom();  // "Solder"
  PCBLayer* silk = table.GetSilkTop();
  silk->SetName("alpha");
  PCBLayerPairList list;
  // The pairs go in exactly opposite to the order expected after sorting, so a sort that did
  // nothing would fail.
  list.AddPair(0, bottom, top);
  list.AddPair(0, top, bottom);
  list.AddPair(0, silk, bottom);
  list.Sort(&table, 0);
  // "alpha" before "Component" only when case is ignored.
  EXPECT_EQ(Names(list, table),
            (std::vector<std::string>{"alpha / Solder", "Component / Solder", "Solder / Component"}));


  // Named with the current layer first, "Component / Solder" becomes
  // "Solder / Component" and goes behind "Mid / Component".
  silk->SetName("Mid");
  PCBLayerPairList two;
  PCBLayerPair* topBottom = two.AddPair(0, top, bottom);
  PCBLayerPair* midTop = two.AddPair(0, silk, top);
  // The first sort, with 0, ignores the current layer: "Component / Solder" comes before "Mid /
  // Component". The second, with 1, names the same pair "Solder / Component", and M comes before
  // S.
  table.SetCurrent(bottom);
  two.Sort(&table, 0);
  EXPECT_EQ(two.GetAt(0), topBottom);
  two.Sort(&table, 1);
  EXPECT_EQ(two.GetAt(0), midTop);
  EXPECT_EQ(two.GetAt(1), topBottom);
}

TEST(LayerPairList, GetLayerNamesCutsEachNameToItsBuffer) {
  PCBLayerTable table(0, 1);
  PCBLayerPair pair(table.GetTop(), table.GetBottom());
  // Five bytes hold four characters and the terminator, hence "Comp"; the second buffer is
  // measured by its own size and takes its name whole.
  char first[5];
  char second[20];
  pair.GetLayerNames(first, sizeof first, second, sizeof second, &table);
  EXPECT_STREQ(first, "Comp");
  EXPECT_STREQ(second, "Solder");
  // No layer has the id 999. Its buffer is emptied, so the "Comp" of the call before does not
  // linger, and the other name is still filled in.
  PCBLayerPair lost(999, table.GetBottom()->GetId());
  lost.GetLayerNames(first, sizeof first, second, sizeof second, &table);
  EXPECT_STREQ(first, "");
  EXPECT_STREQ(second, "Solder");
}

// An answer of 0 means the list took the point; -1 means it was refused and stays with the caller.
TEST(VertexList, AddUniqueRefusesAnyEarlierVertexWithinTheTolerance) {
  PCBVertexList list;
  EXPECT_EQ(list.AddUnique(new PCBPoint{1.0, 2.0}), 0);
  EXPECT_EQ(list.AddUnique(new PCBPoint{3.0, 4.0}), 0);
  struct Case {
    double x, y;
    int answer;
  };
  // Refused: equal to the first (not the last) vertex within 1e-6 in both.
  const Case cases[] = {
      {1.0, 2.0, -1},        {1.0000005, 1.9999995, -1}, {1.000002, 2.0, 0},
      {1.0, 2.000002, 0},    {3.0, 4.0, -1},
  };
  // The cases run against a growing list. The third and fourth differ from the first vertex by
  // 0.000002 in one coordinate, are accepted and stay, which gives the final count of 2 + 2 = 4.
  for (const Case& c : cases) {
    auto point = std::make_unique<PCBPoint>(PCBPoint{c.x, c.y});
    int answer = list.AddUnique(point.get());
    EXPECT_EQ(answer, c.answer) << c.x << " " << c.y;
    // An accepted point belongs to the list, so it must be released here or it would be deleted
    // twice. A refused one is freed by the unique_ptr.
    if (answer == 0) point.release();
  }
  EXPECT_EQ(list.AddUnique(nullptr), -1);
  EXPECT_EQ(list.GetCount(), 4);
}

TEST(VertexList, SortByXOrdersAscendingAndDeleteAllEmpties) {
  PCBVertexList list;
  // Each y is twice its x, so the y of 14.0 checked beside x 7.0 shows that the sort moves whole
  // points.
  for (double x : {2.5, -1.0, 0.0, 7.0}) list.AddUnique(new PCBPoint{x, x * 2});
  list.SortByX();
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAt(0)->x, -1.0);
  EXPECT_EQ(list.GetAt(1)->x, 0.0);
  EXPECT_EQ(list.GetAt(2)->x, 2.5);
  EXPECT_EQ(list.GetAt(3)->x, 7.0);
  EXPECT_EQ(list.GetAt(3)->y, 14.0);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(VertexList, SortByYOrdersAscendingAndTheLoopContainsItsInside) {
  PCBVertexList list;
  // With no vertices and no point the answer is simply 0.
  EXPECT_EQ(list.ContainsPoint(nullptr), 0);
  // An L of six corners: (0,0) (2,0) (2,1) (1,1) (1,2) (0,2).
  for (const PCBPoint& p : std::vector<PCBPoint>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})
    list.AddUnique(new PCBPoint(p));
  struct Probe {
    double x, y;
    int inside;
  };
  // (1.5, 1.5) lies in the notch of the L. (1.0, 1.000004) lies on the edge from (1,1) to (1,2),
  // just above the inner corner, and counts as inside. (-0.5, 1) is outside but level with two
  // corners, where a count of crossings can easily go wrong.
  const Probe probes[] = {{0.5, 0.5, 1}, {1.5, 0.5, 1}, {0.5, 1.5, 1}, {1.5, 1.5, 0},
                          {1.0, 1.000004, 1}, {-0.5, 1, 0}, {3, 0.5, 0}};
  for (const Probe& p : probes) {
    const PCBPoint point{p.x, p.y};
    EXPECT_EQ(list.ContainsPoint(&point), p.inside) << p.x << " " << p.y;
  }
  // Sorting destroys the corner order that makes the loop, so it has to follow the probes.
  list.SortByY();
  std::vector<double> ys;
  for (int i = 0; i < list.GetCount(); ++i) ys.push_back(list.GetAt(i)->y);
  EXPECT_TRUE(std::is_sorted(ys.begin(), ys.end()));
  // Two vertices enclose no area, so even the middle of their line is not inside.
  PCBVertexList two;
  two.AddUnique(new PCBPoint{0, 0});
  two.AddUnique(new PCBPoint{1, 1});
  const PCBPoint middle{0.5, 0.5};
  EXPECT_EQ(two.ContainsPoint(&middle), 0);
}

}  // namespace layer_pair_list_test
