// Netlist nets: the names they collect, merging, the node name each one
// chooses, generated names and their conflicts, the alias and fixup lines,
// the layout writers' entry blocks; random join sequences are checked
// against the connected components networkx finds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/containers.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/tests/netlist_test_support.h"

namespace {
namespace netlist_net_test {

using netlist_test_support::KeptMessages;

// What a writer of net lines put into a file.
template <typename Write>
std::string Written(Write write) {
  kstv::testing::TestDir dir;
  {
    // The inner scope ends the file object before the text is read back; otherwise output still
    // held in a buffer could be missed.
    CManagedFile file(CPathName(dir.win("work/out.txt").c_str()), "wt");
    write(&file);
  }
  // A file that was never created reads as empty text, so a writer with no output compares equal
  // to "".
  return dir.exists("work/out.txt") ? dir.read("work/out.txt") : std::string();
}

TEST(NetlistNet, NamesKeepThePlainestFirstAndChooseTheNodeName) {
  struct Case {
    std::vector<std::string> primary;
    std::vector<std::string> labels;
    std::uint32_t flags;
    const char* ownName;
    const char* expected;
    bool usesCandidate;
  } cases[] = {
      {{"HB1.OUT", "OUT"}, {}, 0, "", "OUT", false},        // names without '.' go to the front
      {{"$N_0004", "OUT"}, {}, 0, "", "$N_0004", false},     // ... unless the first is generated
      {{"VCC", "0"}, {}, CNetlistNet::kOwnName, "PORT", "0", false},  // ground wins over a port
      {{"VCC"}, {}, CNetlistNet::kOwnName, "PORT", "PORT", false},
      {{"A:1"}, {"HB1.L"}, 0, "", "HB1.L", false},           // a ':' name is never stored
      {{"A.B.C", "A.X"}, {}, CNetlistNet::kFpgaPin, "", "A.X", false},
      {{"A.B"}, {"L/M"}, CNetlistNet::kFpgaPin, "", "A.B", false},  // a label needs strictly fewer
      {{"A.B.C"}, {"LM"}, CNetlistNet::kFpgaPin, "", "LM", false},
      {{}, {}, 0, "", "$N_0001", true},
  };
  // In the kFpgaPin rows the count of separators decides: "A.X" has one against two in "A.B.C",
  // "L/M" ties with "A.B" and so loses to the primary name, and "LM" with none beats "A.B.C".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CNetlistNet net;
    net.flags = c.flags;
    net.ownName = c.ownName;
    for (const std::string& n : c.primary) net.AddName(n.c_str());
    for (const std::string& n : c.labels) net.AddLabelName(n.c_str());
    // The flag starts as the opposite of what is expected, so the check fails if ChooseNodeName
    // leaves it untouched in either case.
    bool used = !c.usesCandidate;
    EXPECT_EQ(net.ChooseNodeName("$N_0001", &used), c.expected);
    EXPECT_EQ(used, c.usesCandidate);
    // Chosen once.
    EXPECT_EQ(net.ChooseNodeName("OTHER", &used), c.expected);
    EXPECT_FALSE(used);
  }
  CNetlistNet net;
  // The result tells whether the name was new. Case is ignored, and a label that is already a
  // primary name counts as known. "$D_HI" is accepted with 1 but becomes the tied-high mark
  // instead of a stored name.
  EXPECT_EQ(net.AddName("OUT"), 1);
  EXPECT_EQ(net.AddName("out"), 0);
  EXPECT_EQ(net.AddLabelName("OUT"), 0);
  EXPECT_EQ(net.AddName("$D_HI"), 1);
  EXPECT_EQ(net.primaryNames, (std::vector<std::string>{"OUT"}));
  EXPECT_TRUE(net.flags & CNetlistNet::kTiedHigh);
}

TEST(NetlistNet, MergingMovesNamesPinsMarksAndTheSmallestOrderKey) {
  CNetlistNetList nets;
  CNetlistPin pins[3];
  CNetlistNet* a = nets.Append();
  CNetlistNet* b = nets.Append();
  a->AddPin(&pins[0])->NoteOrder(20, 1);
  b->AddPin(&pins[1])->NoteOrder(7, 2);
  b->AddPin(&pins[2]);
  a->AddName("HB1.X");
  b->AddName("X");
  b->AddLabelName("LBL");
  b->flags |= CNetlistNet::kTiedLow | CNetlistNet::kSimulatedPin;
  a->Absorb(a);  // into itself: nothing
  EXPECT_EQ(a->flags, 0u);
  // The join brings an order key of its own, 30, beside the nets' 20 and 7. The smallest wins and
  // its value comes with it, so a ends with 7 and 2. "X" moves ahead of "HB1.X" because it has no
  // '.'.
  pins[0].connection->JoinConnection(pins[1].connection, 30, 0);
  EXPECT_EQ(a->primaryNames, (std::vector<std::string>{"X", "HB1.X"}));
  EXPECT_EQ(a->labelNames, (std::vector<std::string>{"LBL"}));
  EXPECT_EQ(a->pinLinks.size(), 3u);
  for (CNetlistPin& p : pins) EXPECT_EQ(p.connection->net, a);
  EXPECT_EQ(a->orderKey, 7);
  EXPECT_EQ(a->orderValue, 2);
  // The tie mark comes along, the simulated-pin mark is the marking's own.
  EXPECT_EQ(a->flags, CNetlistNet::kTiedLow | CNetlistNet::kAbsorbed);
  // The absorbed net stays in the list, emptied and marked, until Purge; LiveCount passes over it,
  // and pointers to it can still be read here.
  EXPECT_EQ(b->flags & CNetlistNet::kMerged, CNetlistNet::kMerged);
  EXPECT_TRUE(b->primaryNames.empty() && b->pinLinks.empty());
  // This pin was on b. The low tie that came over with the merge decides its net name, although a
  // also holds the name "X".
  EXPECT_EQ(pins[2].connection->NetName(), "$D_LO");
  EXPECT_EQ(nets.LiveCount(), 1);
  const std::size_t mark = nets.AppendMarkerNet();
  // The result is the marker's index: a is at 0, the merged b still at 1. A marker takes a place
  // in the list but does not count as live.
  EXPECT_EQ(mark, 2u);
  EXPECT_EQ(nets.LiveCount(), 1);
  EXPECT_EQ(FindOrAddNet(&nets, "x"), a);
  // The prefix is put before the name, so this looks for "HB1.x" and finds "HB1.X" regardless of
  // case. Labels are searched as well, but a prefix that matches nothing does not fall back to the
  // bare name "X".
  EXPECT_EQ(FindNetByName(&nets, "HB1.", "x"), a);
  EXPECT_EQ(FindNetByName(&nets, "", "LBL"), a);
  EXPECT_EQ(FindNetByName(&nets, "HB2.", "X"), nullptr);
  CNetlistNet* added = FindOrAddNet(&nets, "NEW");
  EXPECT_EQ(added->primaryNames, (std::vector<std::string>{"NEW"}));
  nets.Purge();
  EXPECT_EQ(nets.Size(), 3u);  // a, the marker and NEW; the merged net is gone
  // The position is carried in this variable from call to call, so the walk must pass the same one
  // throughout. It steps over the marker between a and NEW.
  std::size_t at = 0;
  EXPECT_EQ(nets.FirstLive(&at), a);
  EXPECT_EQ(nets.NextLive(&at), added);
  EXPECT_EQ(nets.NextLive(&at), nullptr);
}

TEST(NetlistNet, GeneratedNamesCountInListOrderAndAConflictIsReportedOnce) {
  KeptMessages kept;
  NetlistRunState().Reset();
  CNetlistNetList nets;
  // The first two nets have no name and draw $N_0001 and $N_0002 in list order. The next two carry
  // $N_0002 as a label and so clash with the second generated name.
  nets.Append();
  nets.Append();
  nets.Append()->AddLabelName("$N_0002");
  nets.Append()->AddLabelName("$N_0002");
  nets.Append()->flags |= CNetlistNet::kMerged;
  CNameSet user(100, 64), automatic(100, 64), reported(100, 64);
  const CNodeNameSets sets{&user, &automatic, &reported};
  // The conflict code is returned, yet naming goes on to the end: both labelled nets keep $N_0002.
  // The reported set holds the message to one for the two clashes, and the merged net gets no
  // name.
  EXPECT_EQ(AssignNodeNames(&nets, "$N_%04ld", "NPL_%04ld", sets), 2485);
  EXPECT_EQ(nets.At(0)->nodeName, "$N_0001");
  EXPECT_EQ(nets.At(1)->nodeName, "$N_0002");
  EXPECT_EQ(nets.At(2)->nodeName, "$N_0002");
  EXPECT_EQ(nets.At(4)->nodeName, "");
  EXPECT_EQ(kept.texts, (std::vector<std::string>{
                            "Signal name $N_0002 conflicts with the netlister's automatic assigning of signal names"}));
  char name[32];
  // Counting continues where the assignment stopped. Only two names were generated, so the next
  // number is 3.
  EXPECT_EQ(NewAutomaticName(name, sizeof name, "$N_%04ld", sets), 0);
  EXPECT_STREQ(name, "$N_0003");
}

TEST(NetlistNet, ProgrammableLogicNetsAreNamedFirstInTheOrderOfTheirDevicePins) {
  NetlistRunState().Reset();
  CNetlistNetList nets;
  CNetlistNet* plain = nets.Append();
  CNetlistNet* second = nets.Append();
  second->flags = CNetlistNet::kLogicPin;
  second->devicePinTexts = {"U2:A"};
  CNetlistNet* first = nets.Append();
  first->flags = CNetlistNet::kLogicPin;
  first->devicePinTexts = {"u1:B"};
  CNetlistNet* high = nets.Append();
  high->flags = CNetlistNet::kLogicPin | CNetlistNet::kTiedHigh;
  high->devicePinTexts = {"U0:Q"};
  CNameSet user(100, 64), automatic(100, 64), reported(100, 64);
  // Device pin texts are ordered without regard to case, so "u1:B" comes before "U2:A" although
  // its net was appended later. The tied-high net uses up no number, and the plain net's count
  // does not carry on from the NPL names.
  EXPECT_EQ(AssignNodeNames(&nets, "$N_%04ld", "NPL_%04ld", {&user, &automatic, &reported}), 0);
  EXPECT_EQ(high->nodeName, "NPL_HI");  // inside the device, tied high
  EXPECT_EQ(first->nodeName, "NPL_0001");
  EXPECT_EQ(second->nodeName, "NPL_0002");
  EXPECT_EQ(plain->nodeName, "$N_0001");
}

TEST(NetlistNet, NodePatternsTakeOneIntegerAndNothingElse) {
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"$N_%04ld", "$N_0007"}, {"NN_%d", "NN_7"},     {"%%N%i", "%N7"},
      {"A%sB%d", "A%sB7"},    {"%d%d", "7%d"},       {"%-5dX", "7    X"},
      {"%999999d", "                                                                                                  7"},
      {"end%", "end%"},
  };
  // Only the first integer conversion takes the number; "%s" and a second "%d" are copied as they
  // stand, so a pattern can never read an argument that was not passed. "%%" gives one '%', "%-5d"
  // pads 7 with four blanks on the right, and the huge width is cut down.
  for (const Case& c : cases) EXPECT_EQ(FormatNodePattern(c.pattern, 7), c.expected) << c.pattern;
}

TEST(NetlistNet, AliasLinesAndFixupLines) {
  CAliasTable table;
  CNetlistNet net;
  net.AddName("OUT");
  net.AddName("HB1.OUT");
  net.AddName("0");
  net.AddName("$$P1");
  net.AddLabelName("HB1.L.1");
  net.nodeName = "HB1.N5";
  // Five names go in and three lines come out: "0" and "$$P1" get none. The '.' of the node name
  // becomes '_', while the alias on the left keeps its dots.
  std::string text = Written([&](CManagedFile* f) { net.WriteAliasLines(f, &table, false); });
  EXPECT_EQ(text, "_    _(OUT=HB1_N5)\n_    _(HB1.OUT=HB1_N5)\n_    _(HB1.L.1=HB1_N5)\n");
  // The lines written to the file are also added to the table; the calls below pass null and only
  // write.
  EXPECT_EQ(table.Lines().size(), 3u);

  CNetlistNet logic;
  logic.flags = CNetlistNet::kLogicPin;
  logic.AddName("Q");
  logic.nodeName = "NPL_0001";
  // A programmable-logic node lies inside a subcircuit, so its alias leads there through the
  // prefix "X$UPL.".
  EXPECT_EQ(Written([&](CManagedFile* f) { logic.WriteAliasLines(f, nullptr, false); }), "_    _(Q=X$UPL.NPL_0001)\n");
  CNetlistNet fpga;
  fpga.flags = CNetlistNet::kFpgaPin;
  fpga.AddName("D");
  fpga.nodeName = "TOP/U1.A";
  // With false, the part before '/' turns into an instance prefix: "TOP/U1.A" becomes "X_TOP." and
  // "U1_A". With true the '/' stays, and only the '.' is replaced.
  EXPECT_EQ(Written([&](CManagedFile* f) { fpga.WriteAliasLines(f, nullptr, false); }), "_    _(D=X_TOP.U1_A)\n");
  EXPECT_EQ(Written([&](CManagedFile* f) { fpga.WriteAliasLines(f, nullptr, true); }), "_    _(D=TOP/U1_A)\n");

  // The first fixup of a run.
  int counter = 0;
  CNetlistNet floating, bus;
  floating.nodeName = "HB1.N5";
  bus.nodeName = "A.D[2]";
  // The caller owns the counter and it is raised before use, so a run that starts at 0 writes
  // R__UC0001 first. "A.D[2]" becomes "A_D2": the '.' is replaced and the brackets are dropped.
  EXPECT_EQ(Written([&](CManagedFile* f) {
              floating.WriteFixupLine(f, &counter);
              bus.WriteFixupLine(f, &counter);
            }),
            "R__UC0001    HB1_N5  0  {1/GMIN}\nR__UC0002    A_D2  0  {1/GMIN}\n");
  EXPECT_EQ(counter, 2);

  // An unnamed net's generated name carries its path and order key.
  CNetlistNet unnamed;
  unnamed.path.Append("HB1");
  CNetlistPin pin;
  unnamed.AddPin(&pin)->NoteOrder(12, 3);
  EXPECT_EQ(pin.connection->FallbackName(), "HB1.$N_0012-3");
  EXPECT_EQ(pin.connection->NetName(), "???");
}

TEST(NetlistNet, DriverCodesAndEntryBlocks) {
  struct Case {
    std::uint16_t other, input, output, bidirectional;
    std::uint32_t flags;
    int code;
  } cases[] = {{1, 0, 1, 0, 0, 3}, {0, 1, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 2}, {0, 0, 2, 0, 0, 4},
               {0, 1, 1, 1, 0, 5}, {0, 0, 1, 0, CNetlistNet::kTiedHigh, 6}, {0, 1, 1, 0, 0, 0}};
  // The counts are set directly, without real pins. One output gives 3 and two give 4; an output
  // beside an input gives 0, but a bidirectional pin added to that pair gives 5. The high tie
  // turns the lone output's 3 into 6.
  for (const Case& c : cases) {
    CNetlistNet net;
    net.pinKinds[0] = c.other;
    net.pinKinds[1] = c.input;
    net.pinKinds[2] = c.output;
    net.pinKinds[3] = c.bidirectional;
    net.flags = c.flags;
    EXPECT_EQ(net.DriverCode(), c.code);
  }
  CNetlistNet net;
  for (int i = 1; i <= 9; ++i) net.AddPartPinEntry(("U" + std::to_string(i)).c_str(), "12", nullptr);
  net.AddPartPinEntry("u1", "12", nullptr);  // already there
  EXPECT_EQ(net.partPins.size(), 9u);
  // Packed: cells of "%-11s " (12 characters), at most 79 characters a line: six a line.
  const std::string packed = Written([&](CManagedFile* f) { net.WriteEntries(f, "NET '%s'\n", "N1", "%s-%s", nullptr); });
  EXPECT_EQ(packed,
            "NET 'N1'\nU1-12       U2-12       U3-12       U4-12       U5-12       U6-12       \n"
            "U7-12       U8-12       U9-12       \n");
  net.partPins.resize(2);
  net.Attributes()->emplace_back("W", "10");
  // This entry format brings its own line break, so entries stand one to a line without padding.
  // The attributes come after the heading and before the pins.
  EXPECT_EQ(Written([&](CManagedFile* f) { net.WriteEntries(f, "(%s\n", "N1", " %s.%s\n", " (%s %s)\n"); }),
            "(N1\n (W 10)\n U1.12\n U2.12\n");
  NetlistRunState().Reset();
  CNameSet user(100, 64), automatic(100, 64), reported(100, 64);
  // Each entry draws a fresh node name rather than sharing one for the net. The first format takes
  // that name, the second the part and pin, and the third closes the entry. The reset above makes
  // the count start at 1.
  EXPECT_EQ(Written([&](CManagedFile* f) {
              net.WriteEntriesWithNodes(f, "%s ", "%s %s", ";\n", "NN_%04ld", {&user, &automatic, &reported});
            }),
            "NN_0001 U1 12\n;\nNN_0002 U2 12\n;\n");
}

// Random join sequences: the live nets left must be the connected
// components of the joins.
TEST(NetlistNet, RandomJoinSequencesLeaveTheConnectedComponents) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("networkx"), "python3-networkx");
  // The fixed seed gives the same sequences on every run, so a failure can be repeated.
  std::mt19937 random(62);
  std::string input;
  for (int sequence = 0; sequence < 1000; ++sequence) {
    const int pinCount = 2 + static_cast<int>(random() % 30);
    const int joins = static_cast<int>(random() % (pinCount + 5));
    CNetlistNetList nets;
    // The vector gets its full size at once, since the nets keep pointers to its pins and a later
    // growth would move them.
    std::vector<CNetlistPin> pins(static_cast<std::size_t>(pinCount));
    for (int p = 0; p < pinCount; ++p) {
      pins[static_cast<std::size_t>(p)].name = std::to_string(p);
      // Keys rise with the pin number, so the smallest key of a joined net tells its smallest pin.
      nets.Append()->AddPin(&pins[static_cast<std::size_t>(p)])->NoteOrder(1000 + p, p);
    }
    // Each sequence becomes one line: the pin count, the joined pairs, '|', then the pins of each
    // live net closed by ';'. Three pins with 0 and 1 joined give "3 0 1 | 0 1 ; 2 ;".
    input += std::to_string(pinCount);
    for (int j = 0; j < joins; ++j) {
      // Both ends are drawn freely, so a pin may be joined to itself and a pair may come up again;
      // neither may change the components.
      const int a = static_cast<int>(random() % pinCount);
      const int b = static_cast<int>(random() % pinCount);
      input += " " + std::to_string(a) + " " + std::to_string(b);
      CNetlistConnection* from = pins[static_cast<std::size_t>(a)].connection;
      // Both ways of joining are mixed at random. The key -1 stands for no key and must not win as
      // the smallest, which the order key check below would show.
      if (random() % 2)
        from->JoinConnection(pins[static_cast<std::size_t>(b)].connection, -1, 0);
      else
        from->JoinNet(pins[static_cast<std::size_t>(b)].connection->net, -1, 0);
    }
    input += " |";
    std::size_t at = 0;
    for (CNetlistNet* net = nets.FirstLive(&at); net; net = nets.NextLive(&at)) {
      // The start value is one above the largest pin number, so the first pin replaces it.
      int smallest = pinCount;
      for (const auto& link : net->pinLinks) {
        ASSERT_EQ(link->net, net);
        input += " " + link->pin->name;
        smallest = std::min(smallest, std::stoi(link->pin->name));
      }
      // The order key is the smallest of the joined pins'.
      ASSERT_EQ(net->orderKey, 1000 + smallest);
      input += " ;";
    }
    input += "\n";
  }
  kstv::testing::TestDir dir;
  dir.write("work/joins.txt", input);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/schematic/netlist/tests/net_joins.py",
                                       dir.host("work/joins.txt")},
                                      &out, true),
            0)
      << out;
  // An exit status of 0 is not enough: the script must also report that it checked all 1000
  // sequences.
  EXPECT_EQ(out, "checked 1000\n");
}

// A net without an order key (none of its pins noted one, -1) gives none
// away when it is merged: the merged net keeps its own key and value.
TEST(NetlistNet, MergingANetWithoutAnOrderKeyKeepsTheKey) {
  CNetlistNetList nets;
  CNetlistPin pins[2];
  CNetlistNet* a = nets.Append();
  CNetlistNet* b = nets.Append();
  a->AddPin(&pins[0])->NoteOrder(20, 1);
  b->AddPin(&pins[1]);
  ASSERT_LT(b->orderKey, 0);
  // Absorb is called directly here, without a join that could bring a key of its own, so only the
  // two nets' keys are in play.
  a->Absorb(b);
  EXPECT_EQ(a->orderKey, 20);
  EXPECT_EQ(a->orderValue, 1);
  EXPECT_EQ(pins[1].connection->net, a);
}

// A net gathers the attributes of its connections in their order: the
// first value of a name stays, and every connection that brings another
// value is told, each its own time (two wires of 5% against one of 1%: two
// warnings). The net's node name names it.
TEST(NetlistNet, EveryConflictingAttributeOfAConnectionIsTold) {
  KeptMessages kept;
  CNetlistNetList nets;
  CNetlistPin pins[3];
  CNetlistNet* net = nets.Append();
  const char* values[] = {"1%", "5%", "5%"};
  for (int i = 0; i < 3; ++i) net->AddPin(&pins[i])->CopyAttributes({CNameValue("TOL", values[i])});
  net->nodeName = "N1";
  // The conflict code is returned, but gathering does not stop at the first clash: the third
  // connection is still looked at, and the first value stays.
  EXPECT_EQ(net->GatherAttributes(), 2453);
  EXPECT_STREQ(net->FindAttribute("TOL"), "1%");
  EXPECT_EQ(kept.texts, (std::vector<std::string>{"Net: N1 Attribute TOL=5% conflicts with TOL=1%",
                                                  "Net: N1 Attribute TOL=5% conflicts with TOL=1%"}));
}

}  // namespace netlist_net_test
}  // namespace
