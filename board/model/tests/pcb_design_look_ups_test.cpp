// The name and reference look-ups of a design answer what a plain walk of
// the list answers, whatever was changed since the last look-up.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/tests/support/test_items.h"

namespace {

// The look-up done the long way: every item from the head, the walk ended
// by the first item above the current level, superseded items passed over,
// each asked with a fresh attribute and compared with strcasecmp.
PCBItem* Walked(PCBDesign& design, int key, const char* text) {
  // The next pointer is read only after the item has answered, so a rename or other effect of
  // asking one item is seen when the walk reaches the items behind it.
  for (CPtrDListNode* node = design.GetItems().GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    // This check comes before the superseded one: a superseded item above the current level still
    // ends the walk, and items behind it stay unseen even if their own level is low.
    if (item->GetEditLevel() > design.GetEditLevel()) return nullptr;
    if (item->IsFlagged()) continue;
    // A fresh attribute per item keeps a value written by one item from being taken as the answer
    // of the next. An item that answers but leaves no value is no match, even for the text "".
    PCBAttribute asked(key);
    if (item->GetAttribute(&asked) != 0 && asked.HasValue() && strcasecmp(asked.GetValue(), text) == 0) return item;
  }
  return nullptr;
}

// A net that answers its name from a text of its own, changed without
// telling anyone.
class OwnNameNet : public PCBNet {
 public:
  std::string own;
  // The text is copied into the asker's attribute and the name held by PCBNet is not consulted, so
  // SetName on such a net leaves its answer as it was. Other keys, and a null attribute, go to
  // PCBNet.
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override {
    if (attr != nullptr && attr->GetKey() == PCBKey::NETNAME) {
      attr->SetValue(own.c_str());
      return 1;
    }
    return PCBNet::GetPropertyIn(ctx, attr);
  }
};

// The net is stamped but put in no list; the caller must still hand it to AddToHistory or AddHead,
// or no look-up can find it.
PCBNet* NewNet(PCBDesign& design, const std::string& name) {
  auto* net = new PCBNet;
  net->SetName(name.c_str());
  design.StampItem(net);
  return net;
}

// A new version of net under another name, taken into a new step; the old
// one is superseded. Null when the net makes no version.
PCBNet* Renamed(PCBDesign& design, PCBNet* net, const std::string& name) {
  // The change goes in as a list with one name entry. A nonzero result, no version, or the net
  // itself handed back all count as no new version, and the design is then left without a new
  // step.
  PCBAttributeList changes;
  auto* attr = new PCBAttribute(PCBKey::NETNAME);
  attr->SetValue(name.c_str());
  changes.Append(attr);
  PCBItem* version = nullptr;
  int count = 0;
  if (net->ApplyAttributesIn(nullptr, &changes, &version, &count) != 0 || version == net || version == nullptr)
    return nullptr;
  // Undone steps must go before the new one begins, and the step must begin before the stamp so
  // that the version belongs to it. Marking the old net superseded makes look-ups pass over it,
  // though it stays earlier in the list.
  design.DiscardNewerSteps();
  design.BeginEditStep();
  design.StampItem(version);
  net->SetFlagged();
  design.AddToHistory(version);
  return static_cast<PCBNet*>(version);
}

// A copy of the pointers, so that a caller may change the list while going through them. They hold
// only until an edit frees an item.
std::vector<PCBItem*> ItemsOf(PCBDesign& design) {
  std::vector<PCBItem*> items;
  for (CPtrDListNode* node = design.GetItems().GetHead(); node != nullptr; node = node->next)
    items.push_back(static_cast<PCBItem*>(node->data));
  return items;
}

// Few names, shared by nets and references, so that random edits often produce duplicates and the
// first match in list order matters. "U5" is also the starting component's reference, and ""
// covers items with an empty name.
const std::vector<std::string> kNames = {"Alpha", "beta", "GAMMA", "d1", "U5", "r7", ""};

// Compares both look-ups with the walk for 22 texts: seven names, each as written, in upper and in
// lower case, and "none", which no edit here gives. The order of texts also makes hits and misses
// follow each other without a change between them.
void ExpectSameAsTheWalk(PCBDesign& design, const std::string& step) {
  std::vector<std::string> texts;
  for (const std::string& name : kNames) {
    texts.push_back(name);
    std::string upper = name, lower = name;
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values other than EOF, and plain char may be signed.
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    texts.push_back(upper);
    texts.push_back(lower);
  }
  texts.push_back("none");
  for (const std::string& text : texts) {
    // ASSERT leaves only this helper, not the test that called it; the caller has to look at
    // HasFatalFailure itself to stop.
    ASSERT_EQ(design.FindNetByName(text.c_str()), Walked(design, PCBKey::NETNAME, text.c_str()))
        << step << ", net \"" << text << "\"";
    ASSERT_EQ(design.FindComponentByRefdes(text.c_str()), Walked(design, PCBKey::REFDES, text.c_str()))
        << step << ", refdes \"" << text << "\"";
  }
}

// Six seeds with 300 edits each, and a full comparison after each edit. A fixed seed repeats the
// same edits, so the seed and step in a failure message are enough to find it again.
TEST(DesignLookUps, RandomEditsAlwaysGiveTheWalksAnswer) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    // n must not be 0, as the remainder would be undefined; callers that pick from a list check
    // first that it has items.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto name = [&]() { return kNames[pick(kNames.size())]; };
    PCBDesign design;
    design.BeginEditStep();
    for (int i = 0; i < 4; ++i) design.AddToHistory(NewNet(design, name()));
    AddTestComponent(design, "U5", 1, {});
    // Gathered anew on each call because edits can free items, so a pointer kept from an earlier
    // step could dangle. Nets of a derived class such as OwnNameNet are included, as are
    // superseded ones and those above the current level.
    auto nets = [&]() {
      std::vector<PCBNet*> found;
      for (PCBItem* item : ItemsOf(design))
        if (auto* net = dynamic_cast<PCBNet*>(item)) found.push_back(net);
      return found;
    };
    auto components = [&]() {
      std::vector<TestItem*> found;
      for (PCBItem* item : ItemsOf(design))
        if (auto* other = dynamic_cast<TestItem*>(item)) found.push_back(other);
      return found;
    };
    auto anyNet = [&]() -> PCBNet* {
      std::vector<PCBNet*> all = nets();
      return all.empty() ? nullptr : all[pick(all.size())];
    };
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        {"a new net", [&] {
           // A new edit after an undo first drops the undone steps, as Renamed does, so the new
           // net does not land behind items of a higher level left from them.
           design.DiscardNewerSteps();
           design.BeginEditStep();
           design.AddToHistory(NewNet(design, name()));
         }},
        {"a net renamed in place", [&] {
           if (PCBNet* net = anyNet()) net->SetName(name().c_str());
         }},
        {"a name attribute's value set", [&] {
           // The attribute is changed directly, not through the net, so the look-up has to notice
           // a new value without SetName being called.
           PCBNet* net = anyNet();
           PCBAttribute* attr = net != nullptr ? net->NameAttribute() : nullptr;
           if (attr != nullptr) attr->SetValue(name().c_str());
         }},
        {"a new version", [&] {
           PCBNet* net = anyNet();
           // Renamed discards newer steps before it marks the old net superseded. A net above the
           // current level could be freed by that and then still be used, so such nets are left
           // out.
           if (net != nullptr && !net->IsFlagged() && net->GetEditLevel() <= design.GetEditLevel())
             Renamed(design, net, name());
         }},
        {"undo", [&] {
           // Only the level moves; superseded marks stay as they are, so after an undo an old
           // version may remain hidden along with the new one. The walk defines the right answer
           // in such states too.
           if (design.GetEditLevel() > 0) design.SetEditLevel(design.GetEditLevel() - 1);
         }},
        {"redo", [&] { design.SetEditLevel(design.GetEditLevel() + 1); }},
        {"a superseded mark set or cleared", [&] {
           // Clearing a mark can let an old version and its successor answer together, in which
           // case the one nearer the head must win.
           std::vector<PCBItem*> items = ItemsOf(design);
           if (items.empty()) return;
           PCBItem* item = items[pick(items.size())];
           if (item->IsFlagged())
             item->ClearFlagged();
           else
             item->SetFlagged();
         }},
        {"the history compacted", [&] { design.CompactHistory(); }},
        {"a net's level set", [&] {
           // The level is picked from 0 to one above the current: at level 3, pick(5) gives 0 to
           // 4, and 4 makes this net end the walk.
           if (PCBNet* net = anyNet())
             net->SetEditLevel(static_cast<std::int32_t>(pick(static_cast<std::size_t>(design.GetEditLevel()) + 2)));
         }},
        {"a net put at the head of the list", [&] {
           // Goes straight into the list without AddToHistory, ahead of all earlier matches. Level
           // 0 keeps it visible at whatever level is current, since undo stops at 0.
           PCBNet* net = NewNet(design, name());
           net->SetEditLevel(0);
           design.GetItems().AddHead(net);
         }},
        {"a reference kept in a net's list", [&] {
           // A net with a reference in its list answers the component look-up as well. If it
           // already has one, half the picks change its value and the other half take it out.
           PCBNet* net = anyNet();
           PCBAttributeList* list = net != nullptr ? net->Attributes() : nullptr;
           if (list == nullptr) return;
           PCBAttribute* kept = list->FindByKey(PCBKey::REFDES);
           if (kept != nullptr) {
             if (pick(2) == 0) {
               kept->SetValue(name().c_str());
             } else {
               // Remove only unlinks the entry, so it is deleted here.
               list->Remove(kept);
               delete kept;
             }
             return;
           }
           auto* attr = new PCBAttribute(PCBKey::REFDES);
           attr->SetValue(name().c_str());
           list->Append(attr);
         }},
        {"a component's reference changed", [&] {
           // Written straight into the item's properties with no call to the design, so an answer
           // remembered for this item would go stale.
           std::vector<TestItem*> all = components();
           if (!all.empty()) all[pick(all.size())]->properties[PCBKey::REFDES] = name();
         }},
        {"a new component", [&] {
           AddTestComponent(design, name(), 2, {});
         }},
        {"a net answering by itself", [&] {
           auto* net = new OwnNameNet;
           net->own = name();
           design.StampItem(net);
           design.AddToHistory(net);
         }},
        {"that net's own name changed", [&] {
           // The nets' own texts change behind the design's back; with several such nets, each may
           // get a different name.
           for (PCBItem* item : ItemsOf(design))
             if (auto* net = dynamic_cast<OwnNameNet*>(item)) net->own = name();
         }},
    };
    ExpectSameAsTheWalk(design, "the start");
    for (int step = 0; step < 300; ++step) {
      const auto& edit = edits[pick(edits.size())];
      edit.second();
      ExpectSameAsTheWalk(design, "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + edit.first);
      // Stops at the first wrong answer, as later steps would build on the same state and repeat
      // the failure.
      if (HasFatalFailure()) return;
    }
  }
}

// Each change that can alter an answer, made right after look-ups that
// found the answers before it.
TEST(DesignLookUps, EachChangeIsSeenByTheNextLookUp) {
  // Each case runs on a design of its own holding net a, named Alpha with the reference R1, and
  // behind it net b, named beta. After the change, one look-up by key and text must give the
  // expected item.
  struct Case {
    const char* change;
    std::function<void(PCBDesign&, PCBNet*, PCBNet*)> make;
    int key;
    const char* text;
    int expected;  // 0: the first net, 1: the second, 2: the newest item, -1: none
  };
  const std::vector<Case> cases = {
      {"a rename in place", [](PCBDesign&, PCBNet*, PCBNet* b) { b->SetName("Gamma"); }, PCBKey::NETNAME, "gamma", 1},
      {"the name attribute's value set",
       [](PCBDesign&, PCBNet* a, PCBNet*) { a->NameAttribute()->SetValue("Gamma"); }, PCBKey::NETNAME, "GAMMA", 0},
      {"the old name after a rename", [](PCBDesign&, PCBNet*, PCBNet* b) { b->SetName("Gamma"); }, PCBKey::NETNAME,
       "beta", -1},
      {"a new net in the history",
       [](PCBDesign& d, PCBNet*, PCBNet*) { d.AddToHistory(NewNet(d, "gamma")); }, PCBKey::NETNAME, "Gamma", 2},
      {"a net put at the head",
       [](PCBDesign& d, PCBNet*, PCBNet*) { d.GetItems().AddHead(NewNet(d, "BETA")); }, PCBKey::NETNAME, "beta", 2},
      {"the first net's level raised above the current",
       [](PCBDesign& d, PCBNet* a, PCBNet*) { a->SetEditLevel(d.GetEditLevel() + 1); }, PCBKey::NETNAME, "beta", -1},
      {"a new version", [](PCBDesign& d, PCBNet* a, PCBNet*) { Renamed(d, a, "gamma"); }, PCBKey::NETNAME, "gamma", 2},
      {"the superseded version", [](PCBDesign& d, PCBNet* a, PCBNet*) { Renamed(d, a, "gamma"); }, PCBKey::NETNAME,
       "alpha", -1},
      {"a new version undone",
       [](PCBDesign& d, PCBNet* a, PCBNet*) {
         // Both later steps are needed to get the old net back: the lower level hides the version,
         // and clearing the mark lets the walk stop passing over a.
         Renamed(d, a, "gamma");
         d.SetEditLevel(d.GetEditLevel() - 1);
         a->ClearFlagged();
       },
       PCBKey::NETNAME, "alpha", 0},
      {"the history compacted after a new version",
       [](PCBDesign& d, PCBNet* a, PCBNet*) {
         // Compacting must leave the renamed version findable; it is still expected at the tail.
         Renamed(d, a, "gamma");
         d.CompactHistory();
       },
       PCBKey::NETNAME, "Gamma", 2},
      {"a reference taken into a net's list",
       [](PCBDesign&, PCBNet*, PCBNet* b) {
         // The component look-up is not limited to components: an item that answers the reference
         // key counts, so net b is the expected result.
         auto* attr = new PCBAttribute(PCBKey::REFDES);
         attr->SetValue("U5");
         b->Attributes()->Append(attr);
       },
       PCBKey::REFDES, "u5", 1},
      {"a kept entry given the reference key",
       [](PCBDesign& d, PCBNet*, PCBNet* b) {
         // Starts under another key so that the look-ups below find no reference on b. The later
         // SetKey adds nothing to the list, and yet it must make the remembered answer void.
         auto* attr = new PCBAttribute(PCBKey::NET_PRIORITY);
         attr->SetValue("U5");
         b->Attributes()->Append(attr);
         // Twice: the look-up after a change walks, the next one makes the index.
         EXPECT_EQ(d.FindComponentByRefdes("U5"), nullptr);
         EXPECT_EQ(d.FindComponentByRefdes("U5"), nullptr);
         attr->SetKey(PCBKey::REFDES);
       },
       PCBKey::REFDES, "U5", 1},
      {"a kept reference taken out",
       [](PCBDesign&, PCBNet* a, PCBNet*) {
         // The entry is R1, given to a before the change and already found once by a look-up; that
         // answer must not survive the removal.
         PCBAttribute* kept = a->Attributes()->FindByKey(PCBKey::REFDES);
         a->Attributes()->Remove(kept);
         delete kept;
       },
       PCBKey::REFDES, "R1", -1},
      {"a kept reference taken out, showing the one behind it",
       [](PCBDesign& d, PCBNet* a, PCBNet*) {
         // The list gives the first entry of a key, so while R1 is in front, U5 stays hidden and
         // both look-ups give null. Taking R1 out must make U5 the answer.
         auto* behind = new PCBAttribute(PCBKey::REFDES);
         behind->SetValue("U5");
         a->Attributes()->Append(behind);
         EXPECT_EQ(d.FindComponentByRefdes("U5"), nullptr);
         EXPECT_EQ(d.FindComponentByRefdes("U5"), nullptr);
         // Taken out, not deleted (yet).
         static std::unique_ptr<PCBAttribute> out;
         // Static, so the entry outlives this function: the removal by itself must be noticed,
         // without a deletion to help.
         out.reset(a->Attributes()->FindByKey(PCBKey::REFDES));
         a->Attributes()->Remove(out.get());
       },
       PCBKey::REFDES, "u5", 0},
      {"a new version renamed in place, then given its own copies",
       [](PCBDesign& d, PCBNet* a, PCBNet*) {
         PCBNet* version = Renamed(d, a, "alpha2");
         // Two look-ups, so that the version is remembered under "alpha2" before it changes.
         // SetName and then Unshare each replace what the answer rests on, and the last look-up
         // must find "delta".
         EXPECT_EQ(d.FindNetByName("alpha2"), version);
         EXPECT_EQ(d.FindNetByName("alpha2"), version);
         version->SetName("delta");
         version->Unshare();
       },
       PCBKey::NETNAME, "DELTA", 2},
      {"a name entry put in the old one's place, then taken as the net's name",
       [](PCBDesign& d, PCBNet*, PCBNet* b) {
         // The net still answers from the entry taken out until AttributeChanged names the new
         // one, so the old entry has to stay alive past that point.
         static std::unique_ptr<PCBAttribute> old;
         old.reset(b->NameAttribute());
         ASSERT_EQ(b->Attributes()->Remove(old.get()), 1);
         auto* attr = new PCBAttribute(PCBKey::NETNAME);
         attr->SetValue("Gamma");
         b->Attributes()->Append(attr);
         // The list has changed, the net's name not yet (two look-ups make
         // the index).
         EXPECT_EQ(d.FindNetByName("gamma"), nullptr);
         // b keeps its old name here although its list already holds "Gamma": the name follows the
         // net's own pointer, not the list.
         EXPECT_EQ(d.FindNetByName("beta"), b);
         // Now the net takes the new entry as its name. The list does not change at this moment,
         // so the look-up must notice the pointer's move.
         EXPECT_EQ(b->AttributeChanged(attr), 0);
         EXPECT_EQ(b->NameAttribute(), attr);
       },
       PCBKey::NETNAME, "GAMMA", 1},
      {"a net taking copies of another's attributes with the name",
       [](PCBDesign&, PCBNet* a, PCBNet* b) { a->Absorb(b, 0x10); }, PCBKey::NETNAME, "BETA", 0},
  };
  for (const Case& c : cases) {
    PCBDesign design;
    design.BeginEditStep();
    PCBNet* a = NewNet(design, "Alpha");
    auto* refdes = new PCBAttribute(PCBKey::REFDES);
    refdes->SetValue("R1");
    a->Attributes()->Append(refdes);
    design.AddToHistory(a);
    PCBNet* b = NewNet(design, "beta");
    design.AddToHistory(b);
    // Look-ups before the change, hits and misses for both keys, so that stale answers exist to be
    // caught. The misses matter as much: "gamma" and "u5" are what several changes bring in.
    ASSERT_EQ(design.FindNetByName("ALPHA"), a) << c.change;
    ASSERT_EQ(design.FindNetByName("Beta"), b) << c.change;
    ASSERT_EQ(design.FindNetByName("gamma"), nullptr) << c.change;
    ASSERT_EQ(design.FindComponentByRefdes("r1"), a) << c.change;
    ASSERT_EQ(design.FindComponentByRefdes("u5"), nullptr) << c.change;
    c.make(design, a, b);
    PCBItem* expected = nullptr;
    if (c.expected == 0) expected = a;
    if (c.expected == 1) expected = b;
    // Read only after the change, since the newest item did not exist before. It is the tail,
    // except when the case put its net at the head; -1 leaves the expected item null.
    if (c.expected == 2) expected = static_cast<PCBItem*>(
        c.change == std::string("a net put at the head") ? design.GetItems().GetHead()->data
                                                          : design.GetItems().GetTail()->data);
    PCBItem* found = c.key == PCBKey::NETNAME ? design.FindNetByName(c.text) : design.FindComponentByRefdes(c.text);
    EXPECT_EQ(found, expected) << c.change;
    // Checked against the walk as well as the written answer, so a mistake in the walk cannot hide
    // one in the look-up.
    EXPECT_EQ(found, Walked(design, c.key, c.text)) << c.change;
  }
}

// Items other than plain nets may answer from anything; they are asked at
// every look-up, in their place in the list.
TEST(DesignLookUps, OtherItemsAreAskedEveryTime) {
  PCBDesign design;
  design.BeginEditStep();
  // The list runs Alpha, U1, the net with its own name, gamma; the expectations below depend on
  // this order.
  design.AddToHistory(NewNet(design, "Alpha"));
  TestBoardComponent* u1 = AddTestComponent(design, "U1", 1, {});
  auto* own = new OwnNameNet;
  own->own = "beta";
  design.StampItem(own);
  design.AddToHistory(own);
  PCBNet* later = NewNet(design, "gamma");
  design.AddToHistory(later);
  EXPECT_EQ(design.FindComponentByRefdes("u1"), u1);
  EXPECT_EQ(design.FindNetByName("beta"), own);
  EXPECT_EQ(design.FindNetByName("gamma"), later);
  u1->properties[PCBKey::REFDES] = "U2";
  // Two nets now answer "gamma". The one with its own text stands earlier, so it must win over the
  // plain net that was found before.
  own->own = "gamma";
  EXPECT_EQ(design.FindComponentByRefdes("u1"), nullptr);
  EXPECT_EQ(design.FindComponentByRefdes("U2"), u1);
  EXPECT_EQ(design.FindNetByName("beta"), nullptr);
  EXPECT_EQ(design.FindNetByName("gamma"), own);
  // A level raised in place ends the walk there.
  u1->level = design.GetEditLevel() + 1;
  // Both nets answering "gamma" stand behind u1 and are cut off, while Alpha at the head is
  // reached before the walk ends.
  EXPECT_EQ(design.FindNetByName("gamma"), nullptr);
  EXPECT_EQ(design.FindNetByName("alpha"), design.GetItems().GetHead()->data);
}

}  // namespace

namespace {

// What a look-up keeps stays good only while the change count stands
// still: asking items with scratch attributes, and the look-ups themselves,
// must leave it alone, and a net's pointers must move it.
TEST(DesignLookUps, ScratchAttributesAndLookUpsLeaveTheChangeCountAlone) {
  PCBDesign design;
  design.BeginEditStep();
  PCBNet* net = NewNet(design, "Alpha");
  design.AddToHistory(net);
  AddTestComponent(design, "U1", 1, {});
  EXPECT_EQ(design.FindNetByName("alpha"), net);
  // Taken after the setup and one look-up, so that only what follows could move the count.
  const std::uint64_t before = PCBLookUpGeneration();
  {
    // The scratch attribute passes through both keys the look-ups use and is destroyed at the end
    // of this block, so its creation, changes and destruction are all covered by the comparison
    // below.
    PCBAttribute scratch(PCBKey::NETNAME);
    scratch.SetValue("beta");
    scratch.SetKey(PCBKey::REFDES);
    scratch.SetKey(PCBKey::NETNAME);
    // The net overwrites "beta" with its own name; being written to by an item must not count as a
    // change either.
    EXPECT_EQ(net->GetAttribute(&scratch), 1);
    EXPECT_STREQ(scratch.GetValue(), "Alpha");
  }
  EXPECT_EQ(design.FindNetByName("ALPHA"), net);
  EXPECT_EQ(design.FindNetByName("beta"), nullptr);
  EXPECT_EQ(design.FindComponentByRefdes("u1"), design.GetItems().GetTail()->data);
  EXPECT_EQ(PCBLookUpGeneration(), before);

  PCBKeptPointer<PCBAttribute> pointer;
  // Setting the pointer makes the attribute kept and moves the count. Setting the same address
  // again changes nothing and must not move it, or remembered answers would be thrown away for no
  // reason.
  PCBAttribute named(PCBKey::NETNAME);
  pointer = &named;
  EXPECT_EQ(named.IsKept(), 1);
  const std::uint64_t kept = PCBLookUpGeneration();
  EXPECT_NE(kept, before);
  pointer = &named;
  EXPECT_EQ(PCBLookUpGeneration(), kept);
  // Letting go counts as a change too. It also happens before named, declared later and so
  // destroyed first, goes out of scope.
  pointer = nullptr;
  EXPECT_NE(PCBLookUpGeneration(), kept);
}

}  // namespace

namespace {

// Renames a net the second time it is asked for its name.
class RenamingItem : public TestItem {
 public:
  PCBNet* net = nullptr;
  int asked = 0;
  int GetProperty(PCBAttribute* attr) override {
    // Only questions for the name are counted, and the count is raised only for them. The net must
    // be set before the second one, as it is used without a check.
    if (attr->GetKey() == PCBKey::NETNAME && ++asked == 2) net->SetName("beta");
    return TestItem::GetProperty(attr);
  }
};

TEST(DesignLookUps, AnItemThatRenamesANetWhileAskedIsSeenAsTheWalkSeesIt) {
  PCBDesign design;
  design.BeginEditStep();
  auto* renamer = new RenamingItem;
  design.StampItem(renamer);
  // The renamer has to stand before the net: the walk then reaches the net after the rename and
  // sees the new name within the same look-up.
  design.AddToHistory(renamer);
  PCBNet* net = NewNet(design, "alpha");
  design.AddToHistory(net);
  renamer->net = net;
  // The first question finds nothing and leaves "alpha" in place. The second, for "BETA", triggers
  // the rename on its way and must already find the net; a name remembered from before would miss
  // it.
  EXPECT_EQ(design.FindNetByName("gamma"), nullptr);
  EXPECT_EQ(design.FindNetByName("BETA"), net);
  EXPECT_EQ(design.FindNetByName("alpha"), nullptr);
}

}  // namespace

namespace {

// A net that notes, as it goes, whether the older version it links to is
// still there; the nets of a test register in one table of the living.
class TracedNet : public PCBNet {
 public:
  // Both tables are held by reference and used again in the destructor, so they must outlive the
  // nets.
  TracedNet(std::vector<const PCBNet*>& living, std::vector<std::string>& faults, const PCBNet* older)
      : m_living(living), m_faults(faults), m_older(older) {
    m_living.push_back(this);
    if (older != nullptr) SetLink(const_cast<PCBNet*>(older));
  }
  ~TracedNet() override {
    // The older net may already be freed here, so its address is only compared with the table and
    // never followed. This runs before the PCBNet part is destroyed, while the link is still in
    // place.
    if (m_older != nullptr && std::find(m_living.begin(), m_living.end(), m_older) == m_living.end())
      m_faults.push_back("a version outlived the older one it links to");
    m_living.erase(std::find(m_living.begin(), m_living.end(), this));
  }

 private:
  std::vector<const PCBNet*>& m_living;
  std::vector<std::string>& m_faults;
  const PCBNet* m_older;
};

}  // namespace

// Undone versions are freed newest first: each, as it lets go, asks the older
// version it links to what that one holds, so the older one must still be
// there then.
TEST(DesignHistory, UndoneVersionsAreFreedNewestFirst) {
  // Declared outside the block, because the design frees its remaining net at the block's end and
  // that net still writes to these tables.
  std::vector<const PCBNet*> living;
  std::vector<std::string> faults;
  {
    PCBDesign design;
    design.BeginEditStep();
    auto* first = new TracedNet(living, faults, nullptr);
    design.StampItem(first);
    design.AddToHistory(first);
    design.BeginEditStep();
    auto* second = new TracedNet(living, faults, first);
    design.StampItem(second);
    design.AddToHistory(second);
    design.BeginEditStep();
    auto* third = new TracedNet(living, faults, second);
    design.StampItem(third);
    design.AddToHistory(third);
    // Undo the two newer steps and start a new edit: both versions go.
    design.SetEditLevel(1);
    // With the three nets at levels 1, 2 and 3, the third must go before the second. The other way
    // round, the third would miss its older version in the table and note a fault.
    design.DiscardNewerSteps();
    EXPECT_EQ(faults, std::vector<std::string>());
    EXPECT_EQ(living, std::vector<const PCBNet*>{first});
  }
  // The design has gone with the block, so the first net must be freed as well.
  EXPECT_TRUE(living.empty());

  // The same through real renames: each version borrows the members of the
  // one before it.
  PCBDesign design;
  design.BeginEditStep();
  PCBNet* net = NewNet(design, "Alpha");
  design.AddToHistory(net);
  PCBNet* renamed = Renamed(design, net, "beta");
  ASSERT_NE(renamed, nullptr);
  ASSERT_NE(Renamed(design, renamed, "GAMMA"), nullptr);
  design.SetEditLevel(1);
  // Renaming marked the first net superseded. Without clearing that mark it would remain in the
  // list but the look-up for "alpha" would pass over it.
  net->ClearFlagged();
  design.DiscardNewerSteps();
  EXPECT_EQ(ItemsOf(design), std::vector<PCBItem*>{net});
  EXPECT_EQ(design.FindNetByName("alpha"), net);
}
