// The grid value list: owned doubles, the shell sort, lookup within 1e-6
// and exact comparison.
#include "board/model/grid_value_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ptrlist.h"

namespace grid_value_list_test {
namespace {

// A list and its view; the values are freed at the end.
struct Grid {
  CPtrDList list;
  GridValueList view{&list};
  explicit Grid(std::vector<double> values = {}) {
    for (double v : values) view.Append(v);
  }
  ~Grid() { view.Clear(); }
  std::vector<double> Values() {
    std::vector<double> out;
    for (double* v = view.First(); v; v = view.Next()) out.push_back(*v);
    return out;
  }
};

TEST(GridValueList, Walk) {
  Grid grid({0.025, 0.05, 0.1});
  EXPECT_EQ(grid.view.Count(), 3);
  EXPECT_EQ(*grid.view.Current(), 0.1);  // Append leaves the cursor on the new value
  EXPECT_EQ(*grid.view.First(), 0.025);
  EXPECT_EQ(*grid.view.Next(), 0.05);
  EXPECT_EQ(*grid.view.Current(), 0.05);
  EXPECT_EQ(*grid.view.Last(), 0.1);
  EXPECT_EQ(grid.view.Next(), nullptr);
  EXPECT_EQ(grid.view.Current(), nullptr);
  EXPECT_EQ(grid.view.Next(), nullptr);  // nothing moves without a current node
  // A second view of the same list starts at its head.
  GridValueList other(&grid.list);
  EXPECT_EQ(*other.Current(), 0.025);
  Grid empty;
  EXPECT_EQ(empty.view.First(), nullptr);
  EXPECT_EQ(empty.view.Last(), nullptr);
  EXPECT_EQ(empty.view.Count(), 0);
  GridValueList unbound;
  EXPECT_EQ(unbound.First(), nullptr);
  EXPECT_EQ(unbound.Count(), 0);
  EXPECT_EQ(unbound.IndexOf(1.0), -1);
  unbound.Append(1.0);  // nowhere to go: nothing happens
  EXPECT_EQ(unbound.Count(), 0);
}

TEST(GridValueList, Sort) {
  // Expected orders written out by hand (ascending).
  struct Case {
    std::vector<double> values;
    std::vector<double> sorted;
  } cases[] = {
      {{}, {}},
      {{0.5}, {0.5}},
      {{0.1, 0.025}, {0.025, 0.1}},
      {{0.1, 0.05, 0.025, 0.01, 0.005}, {0.005, 0.01, 0.025, 0.05, 0.1}},
      {{0.05, 0.1, 0.05, 0.001, 0.1, 0.0}, {0.0, 0.001, 0.05, 0.05, 0.1, 0.1}},
      {{-1, 3, -2, 2, 0, 1, -3}, {-3, -2, -1, 0, 1, 2, 3}},
  };
  for (Case& c : cases) {
    Grid grid(c.values);
    grid.view.Sort();
    EXPECT_EQ(grid.Values(), c.sorted) << c.values.size();
  }
  // Only the values move: the nodes stay where they were.
  Grid grid({0.3, 0.1, 0.2});
  CPtrDListNode* head = grid.list.GetHead();
  double* smallest = static_cast<double*>(head->next->data);
  grid.view.Sort();
  EXPECT_EQ(grid.list.GetHead(), head);
  EXPECT_EQ(head->data, smallest);
}

TEST(GridValueList, IndexOfWithinTolerance) {
  Grid grid({0.1, 0.025, 0.025, 0.05});
  struct Case {
    double value;
    int index;
  } cases[] = {
      {0.025, 1},         {0.0250000004, 1}, {0.0249999996, 1}, {0.025002, -1},
      {0.1 + 9e-7, 0},    {0.1 + 2e-6, -1},  {0.05, 3},         {0.0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(grid.view.IndexOf(c.value), c.index) << c.value;
}

TEST(GridValueList, Positions) {
  Grid grid({1, 2, 3});
  EXPECT_EQ(grid.view.NodeAt(0), grid.list.GetHead());
  EXPECT_EQ(grid.view.NodeAt(2), grid.list.GetTail());
  EXPECT_EQ(grid.view.NodeAt(3), nullptr);
  EXPECT_EQ(grid.view.NodeAt(-1), nullptr);
  EXPECT_TRUE(grid.view.HasPosition(1));
  EXPECT_FALSE(grid.view.HasPosition(3));
  EXPECT_FALSE(grid.view.HasPosition(-1));
}

TEST(GridValueList, CompareAndCopy) {
  struct Case {
    std::vector<double> a, b;
    int expected;
  } cases[] = {
      {{}, {}, 0},
      {{0.025, 0.05}, {0.025, 0.05}, 0},
      {{0.025, 0.05}, {0.05, 0.025}, -1},  // same values, other order
      {{0.025}, {0.0250000004}, -1},       // exact, not within the tolerance
      {{0.025}, {0.025, 0.05}, -1},
      {{0.025, 0.05}, {0.025}, -1},
  };
  for (const Case& c : cases) {
    Grid a(c.a), b(c.b);
    EXPECT_EQ(a.view.Compare(b.view), c.expected);
    EXPECT_EQ(b.view.Compare(a.view), c.expected);
  }
  Grid source({0.1, 0.2});
  Grid target({0.5});
  source.view.CopyTo(target.view);
  EXPECT_EQ(target.Values(), std::vector<double>({0.5, 0.1, 0.2}));
  // Copies, not the same values.
  EXPECT_NE(target.list.GetTail()->data, source.list.GetTail()->data);
  source.view.CopyTo(source.view);
  EXPECT_EQ(source.Values(), std::vector<double>({0.1, 0.2, 0.1, 0.2}));
  source.view.Clear();
  EXPECT_EQ(source.view.Count(), 0);
  EXPECT_EQ(source.list.GetHead(), nullptr);
  EXPECT_EQ(source.view.First(), nullptr);
}

}  // namespace
}  // namespace grid_value_list_test
