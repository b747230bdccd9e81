// The net steps of the change-order generation on hand-made matches: each
// step's records are written as a change-order file holds them and compared
// with texts worked out by hand from the record forms ("*keyword stamp",
// the payload line, one pin per line).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/layout_netlist.h"
#include "board/changeorders/pcb_eco_list.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_item.h"

namespace {
namespace compare_net_test {

using kstv::testing::TestDir;

std::string Written(const PCBEcoList& list) {
  TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("work/c.eco").c_str()), "w");
    for (CPtrDListNode* n = list.mainList.GetHead(); n; n = n->next)
      EXPECT_EQ(static_cast<CEcoItem*>(n->data)->Write(&out), 0);
    out.Close();
  }
  return dir.exists("work/c.eco") ? dir.read("work/c.eco") : "";
}

void NextName(int* counter, char* name) { std::snprintf(name, 100, "NN_%d", ++*counter); }

// A net of list with the pins "refdes.pin" in the order given, each of the
// component given for it (null: none).
NetlistNet* AddNet(NetlistNetList& list, const std::string& name, const std::vector<std::string>& pins,
                   const std::vector<NetlistComponent*>& components = {}) {
  auto net = std::make_unique<NetlistNet>(name);
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const std::size_t dot = pins[i].find('.');
    auto pin = std::make_unique<NetlistPin>(pins[i].substr(0, dot), pins[i].substr(dot + 1));
    pin->component = i < components.size() ? components[i] : nullptr;
    net->pins.push_back(std::move(pin));
  }
  NetlistNet* raw = net.get();
  list.Insert(std::move(net));
  return raw;
}

void Pair(NetlistNet* a, NetlistNet* b) {
  a->partner = b;
  b->partner = a;
}

struct Parts {
  NetlistComponent oldU1, newU1, oldU2, newU2, gone;
  Parts() {
    oldU1.description.Set("IC", "DIP8", "U1");
    newU1.description.Set("IC", "DIP8", "U1");
    oldU2.description.Set("IC", "DIP8", "U2");
    newU2.description.Set("IC", "DIP8", "U2");
    gone.description.Set("IC", "DIP8", "U9");
    oldU1.partner = &newU1;
    newU1.partner = &oldU1;
    oldU2.partner = &newU2;
    newU2.partner = &oldU2;
  }
};

TEST(NetlistNetList, AutomaticNamesOfRenamedNets) {
  struct Case {
    const char* what;
    const char* name;
    const char* previous;
    bool counter;
    const char* after;
    bool renamed;
  };
  const Case cases[] = {
      {"old name made up too: taken back", "NET_12", "NN_5", true, "NN_5", false},
      {"old name a user's: a fresh one", "NET_12", "CLK", true, "NN_8", true},
      {"no counter: the name stays", "NET_12", "CLK", false, "NET_12", true},
      {"a user's new name is left alone", "DATA", "CLK", true, "DATA", true},
  };
  for (const Case& c : cases) {
    NetlistNetList list;
    NetlistNet* net = AddNet(list, c.name, {"U1.1"});
    net->flags = NetlistNet::kRenamed;
    net->previousName = c.previous;
    int counter = 7;
    list.AssignAutoNames(c.counter ? &counter : nullptr, NextName);
    EXPECT_EQ(net->name, c.after) << c.what;
    EXPECT_EQ((net->flags & NetlistNet::kRenamed) != 0, c.renamed) << c.what;
  }
}

TEST(NetlistNetList, RenamesNeedTheFlagAndAPartnerNotHandled) {
  NetlistNetList own, old;
  NetlistNet* renamed = AddNet(own, "B", {"U1.1", "U2.3"});
  Pair(renamed, AddNet(old, "A", {"U1.1", "U2.3"}));
  renamed->flags = NetlistNet::kRenamed;
  renamed->previousName = "A";
  NetlistNet* handled = AddNet(own, "D", {"U3.1"});
  Pair(handled, AddNet(old, "C", {"U3.1"}));
  handled->flags = NetlistNet::kRenamed;
  handled->previousName = "C";
  handled->partner->flags = NetlistNet::kHandled;
  NetlistNet* same = AddNet(own, "E", {"U4.1"});
  Pair(same, AddNet(old, "E", {"U4.1"}));
  PCBEcoList eco;
  eco.SetTimeStamp(5);
  EXPECT_EQ(own.RenameNets(&eco), 0);
  EXPECT_EQ(Written(eco), "*netrename 5\nA B\nU1.1\nU2.3\n");
}

TEST(NetlistNetList, PinRemovalsSkipDeletedPartsAndKeepTheLastPin) {
  Parts parts;
  NetlistNetList own, old;
  // An old net of no partner: the pin of the part that goes (U9) is not
  // removed pin by pin, and of the other two the last stays.
  AddNet(old, "LOST", {"U1.1", "U9.1", "U2.1"}, {&parts.oldU1, &parts.gone, &parts.oldU2});
  // A partner with two pins the new net lacks and one it has: both go
  // (each while more than one pin is left), and the partner, down to one
  // pin, is handled.
  NetlistNet* net = AddNet(own, "N", {"U1.2"}, {&parts.newU1});
  NetlistNet* partner = AddNet(old, "N", {"U1.2", "U1.3", "U2.2"}, {&parts.oldU1, &parts.oldU1, &parts.oldU2});
  Pair(net, partner);
  PCBEcoList eco;
  eco.SetTimeStamp(5);
  EXPECT_EQ(own.DeletePins(&eco, &old), 0);
  EXPECT_EQ(Written(eco),
            "*delpinfromnet 5\nLOST U1.1\nU1.1\nU9.1\nU2.1\n"
            "*delpinfromnet 5\nN U1.3\nU1.2\nU1.3\nU2.2\n"
            "*delpinfromnet 5\nN U2.2\nU1.2\nU1.3\nU2.2\n");
  EXPECT_TRUE(partner->flags & NetlistNet::kHandled);

  // A new net whose partner is usable gets the pins the partner lacks; N,
  // its partner handled, is added whole. G has more pins, so it stands
  // first in the list.
  NetlistNet* grown = AddNet(own, "G", {"U1.4", "U2.4"}, {&parts.newU1, &parts.newU2});
  Pair(grown, AddNet(old, "G", {"U1.4"}, {&parts.oldU1}));
  PCBEcoList additions;
  additions.SetTimeStamp(5);
  int counter = 0;
  EXPECT_EQ(own.AddNetsAndPins(&additions, &old, &counter, NextName), 0);
  EXPECT_EQ(Written(additions),
            "*addpintonet 5\nG U2.4\nU1.4\nU2.4\n"
            "*addnet 5\nN\n*addpintonet 5\nN U1.2\nU1.2\n");
}

TEST(NetlistNetList, NetAttributeChangesIgnoreCase) {
  NetlistNetList own, old;
  NetlistNet* net = AddNet(own, "CLK", {"U1.1"});
  NetlistNet* partner = AddNet(old, "CLK", {"U1.1"});
  Pair(net, partner);
  net->flags = NetlistNet::kAttributesDiffer;
  net->attributes = {{"NET_CLASS", "fast"}, {"WIDTH", "10"}, {"PRIORITY", "HIGH"}};
  partner->attributes = {{"width", "12"}, {"priority", "high"}, {"CLEARANCE", "8"}};
  PCBEcoList eco;
  eco.SetTimeStamp(5);
  EXPECT_EQ(own.ChangeNetAttributes(&eco, &old), 0);
  EXPECT_EQ(Written(eco),
            "*addattrtonet 5\nCLK NET_CLASS=fast\nU1.1\n"
            "*changenetattrval 5\nCLK WIDTH=10\nU1.1\n"
            "*delattrfromnet 5\nCLK CLEARANCE\nU1.1\n");
  net->ResetMatch();
  EXPECT_EQ(net->partner, nullptr);
  EXPECT_EQ(net->flags, 0u);
}

}  // namespace compare_net_test
}  // namespace
