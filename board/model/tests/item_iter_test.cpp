// The item list cursors: the sort and search by net name, the forwarded
// operations, and the owning list's walk, append, delete and write.
#include "board/model/item_iter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/pcb_item_list.h"
#include "board/model/tests/support/test_items.h"

namespace item_iter_test {
namespace {

// A net as the cursors see it: its name as the NETNAME property (none when
// unnamed), the components it connects, the answer of its padstack walk and
// of its writer.
class NetDouble : public TestItem {
 public:
  explicit NetDouble(const char* name, std::vector<std::int32_t> components = {}, int padstacks = 0,
                     int writes = 0, std::vector<std::string>* log = nullptr)
      : TestItem(name ? name : "<unnamed>"),
        components_(std::move(components)),
        padstacks_(padstacks),
        writes_(writes),
        log_(log) {
    keys = {PCBKey::NETNAME};
    if (name) properties[PCBKey::NETNAME] = name;
  }
  int AddConnectionsTo(std::int32_t componentId, PCBItemList* list) override {
    for (std::int32_t id : components_)
      if (id == componentId) {
        list->AddTail(this);
        return 1;
      }
    return 0;
  }
  int CollectPadstacks(PCBItemList*) override {
    ++asked;
    return padstacks_;
  }
  int WriteRecord(PCBItemContext*, CManagedFile*) override {
    if (log_) log_->push_back(label);
    return writes_;
  }
  int asked = 0;

 private:
  std::vector<std::int32_t> components_;
  int padstacks_;
  int writes_;
  std::vector<std::string>* log_;
};

// A list of nets made from names (null: no name); the nets are freed at the
// end.
struct Nets {
  PCBItemList list;
  std::vector<NetDouble*> made;
  explicit Nets(std::vector<const char*> names) {
    for (const char* name : names) Add(new NetDouble(name));
  }
  Nets() = default;
  ~Nets() {
    for (NetDouble* n : made) delete n;
  }
  NetDouble* Add(NetDouble* net) {
    made.push_back(net);
    list.AddTail(net);
    return net;
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (CPtrDListNode* n = list.GetHead(); n; n = n->next) out.push_back(static_cast<TestItem*>(n->data)->label);
    return out;
  }
};

TEST(ItemIter, SortByName) {
  // Orders worked out by hand from the gap steps (n / 2, then halved).
  struct Case {
    std::vector<const char*> names;
    std::vector<std::string> sorted;
  } cases[] = {
      {{"net2", "NET1", "Net3"}, {"NET1", "net2", "Net3"}},
      {{"NETA", "NET_1"}, {"NET_1", "NETA"}},  // '_' before every letter
      {{"GND", "vcc", "gnd", "Gnd"}, {"GND", "Gnd", "gnd", "vcc"}},
      {{"gnd", "GND"}, {"gnd", "GND"}},  // equal without case: not exchanged
      {{"d", "c", "b", "a", "e"}, {"a", "b", "c", "d", "e"}},
      {{"A1"}, {"A1"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    Nets nets(c.names);
    std::vector<CPtrDListNode*> nodes;
    for (CPtrDListNode* n = nets.list.GetHead(); n; n = n->next) nodes.push_back(n);
    ItemIter iter(&nets.list);
    iter.SortByName();
    EXPECT_EQ(nets.Labels(), c.sorted);
    // The nodes stay; only the element pointers move between them.
    std::vector<CPtrDListNode*> after;
    for (CPtrDListNode* n = nets.list.GetHead(); n; n = n->next) after.push_back(n);
    EXPECT_EQ(after, nodes);
  }
  // A one-element list keeps its cursor where it was.
  Nets one({"X"});
  ItemIter iter(&one.list);
  iter.SortByName();
  EXPECT_EQ(iter.GetCursor(), one.list.GetHead());
}

TEST(ItemIter, FindByName) {
  Nets nets({nullptr, "VCC", "GND", "gnd"});
  ItemIter iter(&nets.list);
  CPtrDListNode* start = iter.GetCursor();
  EXPECT_EQ(iter.FindByName(nullptr), nullptr);
  EXPECT_EQ(iter.GetCursor(), start);  // a null text moves nothing
  EXPECT_EQ(iter.FindByName("gnd"), nets.made[2]);  // the first match, without case
  EXPECT_EQ(iter.GetCursor(), nets.list.GetHead()->next->next);
  EXPECT_EQ(iter.FindByName("vcc"), nets.made[1]);
  EXPECT_EQ(iter.FindByName("<unnamed>"), nullptr);  // the unnamed element is passed over
  EXPECT_EQ(iter.FindByName(""), nullptr);
  EXPECT_EQ(iter.FindByName("GN"), nullptr);
  ItemIter unbound;
  EXPECT_EQ(unbound.FindByName("GND"), nullptr);
}

TEST(ItemIter, AddConnectionsToCountsTheNetsAdded) {
  Nets nets;
  nets.Add(new NetDouble("A", {7}));
  nets.Add(new NetDouble("B", {3}));
  nets.Add(new NetDouble("C", {2, 7}));
  PCBItemList target;
  ItemIter iter(&nets.list);
  EXPECT_EQ(iter.AddConnectionsTo(7, &target), 2);
  ASSERT_EQ(target.GetCount(), 2);
  EXPECT_EQ(target.GetHead()->data, nets.made[0]);
  EXPECT_EQ(target.GetTail()->data, nets.made[2]);
  EXPECT_EQ(iter.AddConnectionsTo(9, &target), 0);
  EXPECT_EQ(target.GetCount(), 2);
}

TEST(ItemIter, CollectPadstacksAsksEveryElement) {
  struct Case {
    std::vector<int> answers;
    int expected;
  } cases[] = {
      {{0, 0, 0}, 0},
      {{0, 10165, 0}, 10165},  // the only error comes back itself
      {{10165, 0, 10165}, 10165},
      {{1, 2, 0}, 3},  // or-ed together
      {{}, 0},
  };
  for (const Case& c : cases) {
    Nets nets;
    for (int a : c.answers) nets.Add(new NetDouble("N", {}, a));
    PCBItemList padstacks;
    EXPECT_EQ(ItemIter(&nets.list).CollectPadstacks(&padstacks), c.expected);
    for (NetDouble* n : nets.made) EXPECT_EQ(n->asked, 1);  // none is skipped
  }
}

TEST(GraphicIter, AppendToAnEmptyList) {
  const int before = TestItem::Live();
  PCBItemList list;
  GraphicIter iter(&list);
  EXPECT_EQ(iter.First(), nullptr);
  EXPECT_EQ(iter.Last(), nullptr);
  EXPECT_EQ(iter.GetCount(), 0);
  auto* a = new TestItem("a");
  iter.Append(a);
  EXPECT_EQ(list.GetHead(), list.GetTail());
  EXPECT_EQ(list.GetHead()->data, a);
  EXPECT_EQ(iter.GetCount(), 1);
  EXPECT_EQ(iter.Last(), a);
  auto* b = new TestItem("b");
  iter.First();
  iter.Append(b);  // after the tail, wherever the cursor stood
  EXPECT_EQ(iter.GetCursor(), list.GetTail());
  EXPECT_EQ(list.GetTail()->data, b);
  EXPECT_EQ(iter.First(), a);
  EXPECT_EQ(iter.Next(), b);
  EXPECT_EQ(iter.Next(), nullptr);
  EXPECT_EQ(iter.Next(), nullptr);  // nothing moves past the end
  iter.DeleteAll();
  EXPECT_EQ(TestItem::Live(), before);  // each deleted once
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  EXPECT_EQ(iter.First(), nullptr);
}

TEST(GraphicIter, RemoveAllLeavesTheItems) {
  PCBItemList list;
  TestItem a("a"), b("b");
  GraphicIter iter(&list);
  iter.Append(&a);
  iter.Append(&b);
  const int live = TestItem::Live();
  iter.RemoveAll();
  EXPECT_EQ(TestItem::Live(), live);
  EXPECT_EQ(list.GetLastIndex(), -1);
  EXPECT_EQ(iter.First(), nullptr);
  GraphicIter unbound;
  unbound.Append(&a);
  unbound.DeleteAll();
  EXPECT_EQ(unbound.GetCount(), 0);
  EXPECT_EQ(unbound.WriteAll(nullptr, nullptr), 0);
}

TEST(GraphicIter, WriteAllStopsAtTheFirstFailure) {
  struct Case {
    std::vector<int> results;
    int expected;
    std::vector<std::string> written;
  } cases[] = {
      {{0, 801, 0}, 801, {"0", "1"}},  // the third is never asked
      {{0, 0, 0}, 0, {"0", "1", "2"}},
      {{803, 809}, 803, {"0"}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    Nets nets;
    for (size_t i = 0; i < c.results.size(); ++i)
      nets.Add(new NetDouble(std::to_string(i).c_str(), {}, 0, c.results[i], &log));
    EXPECT_EQ(GraphicIter(&nets.list).WriteAll(nullptr, nullptr), c.expected);
    EXPECT_EQ(log, c.written);
  }
}

}  // namespace
}  // namespace item_iter_test
