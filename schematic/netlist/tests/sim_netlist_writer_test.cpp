// The simulation netlist writer on parts, ports and nets made by hand (the
// builder that would collect them from pages is not needed): the three
// files compared with texts written by hand from the file layouts, the
// subcircuit header, the external ports, the generated stimuli, the part
// warnings and what happens when a file cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/settings.h"
#include "common/timestamp.h"
#include "common/textops.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/netlist/tests/netlist_test_support.h"
#include "schematic/netlist/tests/rc_step_check.h"
#include "schematic/objects/tool_output.h"
#include "schematic/signal_integrity/sendrik_settings.h"

namespace {
namespace sim_netlist_writer_test {

using netlist_test_support::KeptMessages;
using netlist_test_support::PartBench;
using kstv::testing::TestDir;

// The built-in simulator interface as the tool interface table makes it.
struct SimTarget : CToolOutput {
  SimTarget() : CToolOutput("SORVAN") {
    kind = 1;
    EXT = StrDup(".cir");
    outputExt[0] = ".net";
    outputExt[1] = ".als";
  }
};

// 15 July 1997, 09:30:00 local time: the date line reads as C's asctime
// (and Python's time.asctime) print it, "Tue Jul 15 09:30:00 1997".
std::int64_t FixedClock() {
  std::tm t{};
  t.tm_year = 97;
  t.tm_mon = 6;
  t.tm_mday = 15;
  t.tm_hour = 9;
  t.tm_min = 30;
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t));
}

// A bench whose design is bound to work/<name>.sch.
struct WriterBench : PartBench {
  explicit WriterBench(const std::string& name = "rc") {
    dir.write("work/" + name + ".sch", "x\n");
    EXPECT_EQ(design.BindFile(dir.win("work/" + name + ".sch").c_str(), "r"), 0);
    designPath = dir.win("work/" + name + ".sch");
    KernelSetFakeTime(FixedClock());
    NetlistMessages().Bind(&design);
  }
  ~WriterBench() {
    NetlistMessages().Clear();
    KernelClearFakeTime();
  }

  int Write(bool asSubcircuit = false, std::vector<CNetlistPin*>* fixups = nullptr) {
    CSimNetlistWriter writer(&target, nullptr);
    return writer.Write(&design, asSubcircuit, &parts, &ports, &nets, &markers, false, fixups, nullptr, nullptr);
  }
  // An interface (or other) port whose members lie on the given nets.
  CNetlistPort* Port(char kind, const char* name, const std::vector<std::pair<std::string, CNetlistNet*>>& members,
                     char erc = 'b') {
    auto port = std::make_unique<CNetlistPort>();
    port->kind = kind;
    port->name = name;
    port->pinGroup.ercLetter = erc;
    for (const auto& [member, net] : members) {
      auto pin = std::make_unique<CNetlistPin>();
      pin->name = member;
      if (net) pin->connection = net->AddPin(pin.get());
      port->pinGroup.members.push_back(std::move(pin));
    }
    port->pinGroup.memberCount = static_cast<int>(port->pinGroup.members.size());
    ports.push_back(std::move(port));
    return ports.back().get();
  }
  CNetlistNet* Net(const char* name) {
    CNetlistNet* n = nets.Append();
    n->AddName(name);
    n->nodeName = name;
    return n;
  }
  // Joins the net on pin b of part into net.
  static void Join(CNetlistNet* net, CNetlistPart* part, const char* pin) { net->Absorb(Pin(part, pin)->connection->net); }

  std::string Read(const std::string& ext) { return dir.read("work/" + name() + ext); }
  std::string name() const { return PathGetBaseName(designPath.c_str()).c_str(); }

  TestDir dir;
  SimTarget target;
  CNetlistPortList ports;
  CZovadMarkerList markers;
  std::string designPath;
};

const char kResistor[] = "R^@REFDES %1 %2 @VALUE";
const char kCapacitor[] = "C^@REFDES %1 %2 @VALUE";

// An RC low pass, R1 from IN to OUT and C1 from OUT to ground, and a part
// that contributes a .PARAM statement; analyses in their default state.
// Each line below follows the file layouts: the circuit file's title, version
// and date lines (the date text ends with its own line feed, then "\n\n"),
// the part statement (the pin stage sets the first word in eight
// columns), the analysis head with the one statement of a default set (the
// bias point, which starts enabled), the ini block with LINE1, the two includes, "\n\n" and the
// ".zovad" request of data collection "all" with internal data, and the end;
// the netlist's head, the "\n\n" after the (empty) external ports and the
// two device lines; the alias file's heads, the parts' entries, one line per
// net name other than the ground "0", and the end.
TEST(SimNetlistWriter, RcFilterFilesAsLaidOut) {
  WriterBench bench;
  bench.design.analyses = new CAnalysisSet;
  CSettingRegistry::Get().WriteSuiteIniString("NETLIST", "LINE1", ".OPTIONS NOPAGE", 1);
  CSymbol* r = bench.Symbol("R", 'p', {"1", "2"}, {{"TEMPLATE", kResistor}});
  CSymbol* c = bench.Symbol("C", 'p', {"1", "2"}, {{"TEMPLATE", kCapacitor}});
  CSymbol* param = bench.Symbol("PARAM", 'p', {}, {{"TEMPLATE", ".PARAM RVAL=1k"}});
  CNetlistPart* r1 = bench.Record(bench.Place(r, {{"REFDES", "R1"}, {"VALUE", "1k"}}));
  CNetlistPart* c1 = bench.Record(bench.Place(c, {{"REFDES", "C1"}, {"VALUE", "1u"}}));
  bench.Record(bench.Place(param, {{"REFDES", "P1"}}));
  PartBench::Name(r1, "1", "IN");
  CNetlistNet* out = PartBench::Name(r1, "2", "OUT");
  WriterBench::Join(out, c1, "1");
  PartBench::Name(c1, "2", "0");

  ASSERT_EQ(bench.Write(), 0);
  EXPECT_EQ(bench.Read(".cir"), "* " + bench.designPath +
                                    "\n\n"
                                    "* Tornvik Version 8.0 - July 1997\n"
                                    "* Tue Jul 15 09:30:00 1997\n\n\n"
                                    ".PARAM  RVAL=1k\n"
                                    "\n** Analysis setup **\n"
                                    ".OP \n"
                                    "\n\n"
                                    "* From [TORNVIK NETLIST] section of kstv.ini:\n"
                                    ".OPTIONS NOPAGE\n"
                                    "\n"
                                    ".INC \"rc.net\"\n"
                                    ".INC \"rc.als\"\n"
                                    "\n\n"
                                    ".zovad\n"
                                    "\n\n.END\n");
  EXPECT_EQ(bench.Read(".net"),
            "* Tornvik Netlist *\n\n"
            "\n\n"
            "R_R1    IN OUT 1k\n"
            "C_C1    OUT 0 1u\n");
  EXPECT_EQ(bench.Read(".als"),
            "* Tornvik Aliases *\n\n"
            ".ALIASES\n"
            "R_R1    R1(1=IN 2=OUT )\n"
            "C_C1    C1(1=OUT 2=0 )\n"
            "_    _(IN=IN)\n"
            "_    _(OUT=OUT)\n"
            ".ENDALIASES\n\n");
  // The alias table holds what the alias file holds, for the viewer's names.
  char node[64];
  EXPECT_STREQ(bench.design.aliasTable->FindNetNode("OUT", node, sizeof node), "OUT");
  EXPECT_STREQ(bench.design.aliasTable->FindDeviceName("R1", node, sizeof node), "R_R1");
  // And the alias file reads back into the same names.
  CAliasTable reread;
  CManagedFile als(CPathName(bench.dir.win("work/rc.als").c_str()), "rt");
  reread.ReadFile(&als);
  char fromFile[128], fromRun[128];
  EXPECT_EQ(reread.TranslateOutputVariable("V(OUT)", fromFile, sizeof fromFile), 0);
  EXPECT_EQ(bench.design.aliasTable->TranslateOutputVariable("V(OUT)", fromRun, sizeof fromRun), 0);
  EXPECT_STREQ(fromFile, fromRun);
  EXPECT_STREQ(reread.FindPinNode("C1:1", node, sizeof node), "OUT");
  EXPECT_STREQ(reread.FindDeviceName("C1", node, sizeof node), "C_C1");
}

// No parts, no ports, no analyses: every file still has its heads and ends.
// Text format data and "at markers only" without markers: ".ALIASES/CSDF"
// and no zovad line; LINE2 missing stops the ini lines before LINE3. A
// design without programmable logic loses an old ".cnl" file.
TEST(SimNetlistWriter, EmptyDesignAndIniLines) {
  WriterBench bench("empty");
  bench.dir.write("work/empty.cnl", "@dslfiles\n");
  bench.design.analyses = new CAnalysisSet;
  bench.design.analyses->SetZovadOptions(1, 2, 1, 0, 0, 0);
  CSettingRegistry::Get().WriteSuiteIniString("NETLIST", "LINE1", "* one", 1);
  CSettingRegistry::Get().WriteSuiteIniString("NETLIST", "LINE3", "* three", 1);
  ASSERT_EQ(bench.Write(), 0);
  const std::string cir = bench.Read(".cir");
  EXPECT_NE(cir.find("* From [TORNVIK NETLIST] section of kstv.ini:\n* one\n\n.INC \"empty.net\"\n\n\n\n\n.END\n"),
            std::string::npos)
      << cir;
  EXPECT_EQ(cir.find("three"), std::string::npos);
  // Data collection 2 (none): no include of the alias file.
  EXPECT_EQ(cir.find("empty.als"), std::string::npos);
  EXPECT_EQ(bench.Read(".net"), "* Tornvik Netlist *\n\n\n\n");
  EXPECT_EQ(bench.Read(".als"), "* Tornvik Aliases *\n\n.ALIASES/CSDF\n.ENDALIASES\n\n");
  EXPECT_FALSE(bench.dir.exists("work/empty.cnl"));
}

// The pins the run lists for a resistor to ground get the fixup block,
// numbered from 1 in each write and valued by LargeResistor (default
// "{1/GMIN}"); a signal-integrity target titles its circuit file "with
// Parasitics".
TEST(SimNetlistWriter, PinFixupsAndParasiticsTitle) {
  WriterBench bench("fix");
  CSymbol* s = bench.Symbol("U", 'p', {"A", "B"});
  CNetlistPart* u = bench.Record(bench.Place(s, {{"REFDES", "U1"}, {"MODEL", "*IGNORE*"}}));
  PartBench::Name(u, "A", "N7");
  PartBench::Name(u, "B", "BUS.3");
  std::vector<CNetlistPin*> fixups = {PartBench::Pin(u, "A"), PartBench::Pin(u, "B")};
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(bench.Write(false, &fixups), 0);
    EXPECT_EQ(bench.Read(".net"), "* Tornvik Netlist *\n\n\n\n"
                                  "\n** Floating/unmodeled pin fixups **\n"
                                  "R__UC0001    N7  0  {1/GMIN}\n"
                                  "R__UC0002    BUS_3  0  {1/GMIN}\n"
                                  "\n\n");
  }
  // With parasitics the run needs the board's line file, here one without
  // signals.
  bench.target.kind = 2;
  bench.dir.write("work/fix.tln", "");
  ASSERT_EQ(bench.Write(), 0);
  EXPECT_EQ(bench.Read(".cir").rfind("* " + bench.designPath + " - with Parasitics\n\n* Tornvik", 0), 0u);
}

// In the external mode the routed board's translated netlist takes the
// place of the line models: the circuit file includes the board's netlist
// (".pnt" with parasitics, ".net" and an empty line without) right after
// the date, and the board's alias lines (those between its ".aliases" and
// ".endaliases" lines, any case, comments and empty lines left out) lead
// the design's alias file. A board alias file that is missing gives 2808
// without a message; a board named like the design gives 2458 with its
// message, and the files are still written. Expected texts: the file
// layouts filled in by hand.
TEST(SimNetlistWriter, ExternalModeIncludesTheTranslatedBoard) {
  struct Case {
    int kind;
    const char* board;       // the routed board, in work/
    bool aliasFile;          // the board's alias file exists
    int result;
    const char* include;     // the circuit file's include after the date
    const char* message;     // the one message, or none
  };
  const Case cases[] = {
      {2, "board.asc", true, 0, "board.pnt", nullptr},
      {1, "board.asc", true, 0, "board.net", nullptr},
      {2, "board.asc", false, 2808, "board.pnt", nullptr},
      {2, "EXT.asc", true, 2458, "EXT.pnt",
       "In Sendrik external mode, schematic and layout file names cannot be the same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " kind " + std::to_string(c.kind));
    WriterBench bench("ext");
    KeptMessages kept;
    bench.target.kind = c.kind;
    CSendrikSettings* settings = bench.design.extractionSettings;
    ASSERT_NE(settings, nullptr);
    settings->opmode = 1;
    settings->pcbfile = bench.dir.win(std::string("work/") + c.board);
    const std::string boardAliases = std::string("work/") + PathGetBaseName(c.board).c_str() +
                                     (c.kind == 2 ? ".pas" : ".als");
    if (c.aliasFile)
      bench.dir.write(boardAliases, "\n.aliases\r\nX_U1  U1(A=IN)\r\n# a comment\n\nD_U2  U2(1=OUT)\n"
                                    ".ENDALIASES\nX_LATE  LATE(1=N)\n");
    // The design's own line file is never read in the external mode.
    EXPECT_EQ(bench.Write(), c.result);
    EXPECT_EQ(kept.texts, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // The bench's target keeps the simulator's extensions for both kinds.
    const std::string circuit = bench.Read(".cir");
    const std::string include = ".INC \"" + bench.dir.win(std::string("work/") + c.include) + "\"\n";
    const std::string date = std::string("* ") + CurrentTimeText() + "\n\n";  // the text ends with a line break
    EXPECT_NE(circuit.find(date + include + (c.kind == 1 ? "\n" : "") + "\n** Analysis setup **\n"),
              std::string::npos)
        << circuit;
    EXPECT_EQ(bench.Read(".als").rfind(
                  c.aliasFile ? "* Tornvik Aliases *\n\n.ALIASES\nX_U1  U1(A=IN)\nD_U2  U2(1=OUT)\n.ENDALIASES\n"
                              : "* Tornvik Aliases *\n\n.ALIASES\n.ENDALIASES\n",
                  0),
              0u);
  }
}

// my-amp.sch as a subcircuit: my-amp.sub, the header with the interface
// ports' members in order (A, B, then the bus D[1:0] as D1 D0), each
// followed by a blank, then an empty line; ".ENDS", four blanks and the name
// at the end. Subcircuits get no .EXTERNAL lines; the global port G is no
// interface port and stays out of the header.
TEST(SimNetlistWriter, SubcircuitHeaderAndEnd) {
  WriterBench bench("my-amp");
  CNetlistNet* a = bench.Net("A");
  CNetlistNet* b = bench.Net("B");
  bench.Port('h', "A", {{"A", a}}, 'i');
  bench.Port('g', "G", {{"G", bench.Net("G")}});
  bench.Port('h', "B", {{"B", b}}, 'o');
  bench.Port('h', "D[1:0]", {{"D1", bench.Net("D1")}, {"D0", bench.Net("D0")}}, 'o');
  ASSERT_EQ(bench.Write(true), 0);
  EXPECT_FALSE(bench.dir.exists("work/my-amp.net"));
  EXPECT_EQ(bench.Read(".sub"),
            "* Tornvik Subcircuit *\n\n"
            ".SUBCKT my_amp A B D1 D0 \n"
            "\n"
            "\n.ENDS    my_amp\n\n");
  EXPECT_NE(bench.Read(".cir").find(".INC \"my-amp.sub\"\n"), std::string::npos);
}

// External ports: the EXTERNAL value as written, else the direction of the
// ERC letter; a net tied to $D_HI gets none; two ports on one net give one
// line. Generated stimuli: the input interface port IN with a STIMULUS
// value becomes the next U_AUTO_STM device (one member: STIM( 1, 0 )); the
// output port with a STIMULUS and the duplicate name get none, though the
// duplicate's line was built and so took the next number; the counter goes
// on in the next run.
TEST(SimNetlistWriter, ExternalPortsAndGeneratedStimuli) {
  WriterBench bench("top");
  CNetlistNet* in = bench.Net("IN");
  CNetlistNet* out = bench.Net("OUT");
  CNetlistNet* high = bench.Net("HI");
  high->flags |= CNetlistNet::kTiedHigh;
  CNetlistPort* p = bench.Port('h', "IN", {{"IN", in}}, 'i');
  p->attributes = std::make_unique<CNameValueList>(CNameValueList{{"STIMULUS", "S1"}});
  CNetlistPort* dup = bench.Port('h', "in", {{"IN", in}}, 'i');
  dup->attributes = std::make_unique<CNameValueList>(CNameValueList{{"STIMULUS", "S2"}});
  CNetlistPort* q = bench.Port('h', "OUT", {{"OUT", out}}, 'o');
  q->attributes = std::make_unique<CNameValueList>(CNameValueList{{"STIMULUS", "S3"}});
  bench.Port('h', "TIE", {{"TIE", high}}, 'i');
  CNetlistPort* g = bench.Port('g', "CLK", {{"CLK", bench.Net("CLK")}});
  g->hasExternal = true;
  g->external = "INPUT";
  bench.Port('g', "VCC", {{"VCC", bench.Net("VCC")}});

  const int first = PeekStimulusCounter();
  ASSERT_EQ(bench.Write(), 0);
  EXPECT_EQ(bench.Read(".net"), "* Tornvik Netlist *\n\n"
                                ".EXTERNAL INPUT IN\n"
                                ".EXTERNAL OUTPUT OUT\n"
                                ".EXTERNAL INPUT CLK\n"
                                "\n\n"
                                "** AutoGenerated Stimuli from Hierarchical ports **\n"
                                "U_AUTO_STM_" + std::to_string(first) +
                                    "\tSTIM( 1, 0 ) $G_DPWR $G_DGND IN IO_STM STIMULUS=S1\n"
                                    "\n\n");
  EXPECT_EQ(PeekStimulusCounter(), first + 2);  // IN and its duplicate "in"
  ASSERT_EQ(bench.Write(), 0);
  EXPECT_NE(bench.Read(".net").find("U_AUTO_STM_" + std::to_string(first + 2) + "\t"), std::string::npos);

  // A port with a member off every net gives no line but uses its number.
  CNetlistPort lone;
  lone.kind = 'h';
  lone.pinGroup.ercLetter = 'b';
  lone.attributes = std::make_unique<CNameValueList>(CNameValueList{{"STIMULUS", "S9"}});
  lone.pinGroup.members.push_back(std::make_unique<CNetlistPin>());
  std::string line;
  EXPECT_FALSE(MakeStimulusLine(lone, &line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(PeekStimulusCounter(), first + 5);
}

// The part rules: *NOMODEL* warns 2525 even with a template and writes
// nothing; *IGNORE* without template is silent; a MODEL without TEMPLATE
// warns 2502, neither warns 2531; a blank TEMPLATE gets an alias entry only.
TEST(SimNetlistWriter, PartsWithoutDeviceLines) {
  WriterBench bench("parts");
  KeptMessages kept;
  CSymbol* s = bench.Symbol("X", 'p', {"1"});
  CNetlistPart* nomodel = bench.Record(bench.Place(s, {{"REFDES", "U1"}, {"MODEL", "*nomodel*"}, {"TEMPLATE", kResistor}}));
  bench.Record(bench.Place(s, {{"REFDES", "U2"}, {"MODEL", "*IGNORE*"}}));
  bench.Record(bench.Place(s, {{"REFDES", "U3"}, {"MODEL", "Q2N2222"}}));
  bench.Record(bench.Place(s, {{"REFDES", "U4"}}));
  CNetlistPart* blank = bench.Record(bench.Place(s, {{"REFDES", "U5"}, {"MODEL", "*IGNORE*"}, {"TEMPLATE", " "}}));
  PartBench::Name(nomodel, "1", "N1");
  PartBench::Name(blank, "1", "N5");
  ASSERT_EQ(bench.Write(), 0);
  EXPECT_EQ(kept.texts, (std::vector<std::string>{
                            "Part 'U1' does not have a simulation model",
                            "Part 'U3' not included in simulation.  Has a MODEL but no TEMPLATE attribute.",
                            "Part 'U4' not included in simulation. Template attribute is undefined.",
                        }));
  EXPECT_EQ(bench.Read(".net"), "* Tornvik Netlist *\n\n\n\n");
  std::string entry;
  blank->MakeAliasEntry(&entry, false);
  const std::string als = bench.Read(".als");
  EXPECT_NE(als.find(".ALIASES\n" + entry + "\n_    _(N1=N1)\n"), std::string::npos) << als;
}

// A device line longer than 78 characters is folded at blanks into "+ "
// lines; no word is split, and joining the pieces gives the text back.
TEST(SimNetlistWriter, LongDeviceLinesFold) {
  WriterBench bench("fold");
  CSymbol* s = bench.Symbol("U", 'p', {"A"});
  std::string templ = "U^@REFDES %A";
  for (int i = 0; i < 12; ++i) templ += " PARAMETER" + std::to_string(i) + "=VALUE";
  CNetlistPart* u = bench.Record(bench.Place(s, {{"REFDES", "U1"}, {"TEMPLATE", templ}}));
  PartBench::Name(u, "A", "NODE");
  ASSERT_EQ(bench.Write(), 0);
  const std::string net = bench.Read(".net");
  const std::string body = net.substr(net.find("U_U1"));
  std::string joined;
  std::size_t start = 0;
  for (std::size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = body.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    if (start == 0) {
      joined = line;
    } else {
      ASSERT_EQ(line.compare(0, 2, "+ "), 0) << line;
      joined += line.substr(2);  // the blank after "+" is the one the break came before
    }
  }
  std::string expected = "U_U1    NODE";
  for (int i = 0; i < 12; ++i) expected += " PARAMETER" + std::to_string(i) + "=VALUE";
  EXPECT_EQ(joined, expected);
}

// A file that cannot be opened (here the netlist's name is taken by a
// directory) is reported with its path, the write ends with 2808, and none
// of the three files is written: the old circuit file stays as it was and
// no temporary is left.
TEST(SimNetlistWriter, UnwritableFileLeavesNothing) {
  WriterBench bench("blocked");
  KeptMessages kept;
  bench.dir.write("work/blocked.net/keep", "");
  bench.dir.write("work/blocked.cir", "old\n");
  const std::size_t before = std::distance(std::filesystem::directory_iterator(bench.dir.host("work")), {});
  EXPECT_EQ(bench.Write(), 2808);
  EXPECT_EQ(bench.dir.read("work/blocked.cir"), "old\n");
  EXPECT_FALSE(bench.dir.exists("work/blocked.als"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bench.dir.host("work")), {}),
            static_cast<std::ptrdiff_t>(before));
  ASSERT_EQ(kept.texts.size(), 1u);
  EXPECT_EQ(kept.texts[0], "Cannot open file:  " + bench.dir.win("work/blocked.net"));
}

// A read-only netlist of an earlier run is refused at the start, as opening
// it for writing is: the write ends with 2808 and the old set stays whole,
// rather than a new circuit file beside the old netlist and aliases.
TEST(SimNetlistWriter, AReadOnlyNetlistKeepsTheOldSetWhole) {
  WriterBench bench("locked");
  KeptMessages kept;
  for (const char* ext : {"cir", "net", "als"})
    bench.dir.write(std::string("work/locked.") + ext, std::string("old ") + ext + "\n");
  std::filesystem::permissions(bench.dir.host("work/locked.net"), std::filesystem::perms(0444));
  const std::size_t before = std::distance(std::filesystem::directory_iterator(bench.dir.host("work")), {});
  EXPECT_EQ(bench.Write(), 2808);
  for (const char* ext : {"cir", "net", "als"})
    EXPECT_EQ(bench.dir.read(std::string("work/locked.") + ext), std::string("old ") + ext + "\n") << ext;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bench.dir.host("work")), {}),
            static_cast<std::ptrdiff_t>(before));
  ASSERT_EQ(kept.texts.size(), 1u);
  EXPECT_EQ(kept.texts[0], "Cannot open file:  " + bench.dir.win("work/locked.net"));
  std::filesystem::permissions(bench.dir.host("work/locked.net"), std::filesystem::perms(0644));
}

// A second OPTPARAM part reports 2448 and writes nothing more; the first
// writes the ".par" file and its include.
TEST(SimNetlistWriter, OptimizerParameterPartOnce) {
  WriterBench bench("opt");
  KeptMessages kept;
  CSymbol* s = bench.Symbol("OPTPARAM", 'p', {}, {{"part", "OPTPARAM"}});
  bench.Record(bench.Place(s, {{"REFDES", "OPT1"}}));
  bench.Record(bench.Place(s, {{"REFDES", "OPT2"}}));
  ASSERT_EQ(bench.Write(), 0);
  EXPECT_EQ(bench.Read(".par"), "* Devuzerev Parameters *\n\n");
  const std::string cir = bench.Read(".cir");
  EXPECT_NE(cir.find("\n.INC \"opt.par\"\n"), std::string::npos);
  EXPECT_EQ(cir.find(".INC \"opt.par\""), cir.rfind(".INC \"opt.par\""));
  ASSERT_EQ(kept.texts.size(), 1u);
  EXPECT_EQ(kept.texts[0].rfind("OPTPARAM symbol already found.", 0), 0u) << kept.texts[0];

  // A parameter file that cannot be made is reported with its path and
  // fails the write, where nothing was checked before.
  kept.texts.clear();
  WriterBench blocked("noparam");
  blocked.dir.write("work/noparam.par/keep", "");
  CSymbol* t = blocked.Symbol("OPTPARAM", 'p', {}, {{"part", "OPTPARAM"}});
  blocked.Record(blocked.Place(t, {{"REFDES", "OPT1"}}));
  EXPECT_EQ(blocked.Write(), 2808);
  ASSERT_EQ(kept.texts.size(), 1u);
  EXPECT_EQ(kept.texts[0], "Cannot open file:  " + blocked.dir.win("work/noparam.par"));
}

// The example library examples/libraries/sim.slb: every part's TEMPLATE,
// with its default values, gives the device line written here by hand
// from the template language (the device name is the template's first
// word with the REFDES, set in eight columns; each pin reference the node
// of its net).
TEST(SimNetlistWriter, ExampleLibraryTemplates) {
  CSymbolLibrary library;  // outlives the parts placed from it
  WriterBench bench("lib");
  ASSERT_EQ(library.Read(CPathName((kstv::testing::SourceDir() + "/examples/libraries/sim.slb").c_str())), 0);
  const struct {
    const char* symbol;
    const char* refdes;
    const char* device;
  } rows[] = {
      {"R", "R1", "R_R1    A B 1k"},
      {"C", "C1", "C_C1    A B 1u"},
      {"L", "L1", "L_L1    A B 1m"},
      {"D", "D1", "D_D1    A B D1N4148"},
      {"VDC", "V1", "V_V1    A B DC 0V"},
      {"IDC", "I1", "I_I1    A B DC 0A"},
      {"VAC", "V2", "V_V2    A B AC 1V 0"},
      {"VPULSE", "V3", "V_V3    A B AC 1 PULSE(0V 1V 0 1n 1n 10m 20m)"},
  };
  for (const auto& row : rows) {
    CSymbol* symbol = nullptr;
    ASSERT_EQ(library.FindEntry(row.symbol, &symbol), 0) << row.symbol;
    CNetlistPart* part = bench.Record(bench.Place(symbol, {{"REFDES", row.refdes}}));
    ASSERT_EQ(part->pinGroups.size(), 2u) << row.symbol;
    for (int i = 0; i < 2; ++i) {
      CNetlistNet* net = part->pinGroups[static_cast<std::size_t>(i)]->members[0]->connection->net;
      net->nodeName = i == 0 ? "A" : "B";
    }
    std::string device, alias;
    ASSERT_TRUE(part->FindAttribute("TEMPLATE")) << row.symbol;
    EXPECT_EQ(bench.Expand(part, part->FindAttribute("TEMPLATE"), &device, &alias), 0) << row.symbol;
    EXPECT_EQ(device, row.device) << row.symbol;
  }
  CSymbol* ground = nullptr;
  ASSERT_EQ(library.FindEntry("GND", &ground), 0);
  EXPECT_EQ(ground->GetType(), 'g');
  for (const char* port : {"IF_IN", "IF_OUT", "IF_BI"}) {
    CSymbol* symbol = nullptr;
    ASSERT_EQ(library.FindEntry(port, &symbol), 0) << port;
    EXPECT_EQ(symbol->GetType(), 'h') << port;
  }
}

// The files of an RC low pass made of the example library's parts (a 0 to
// 1 V step through R 1k into C 1u) run under ngspice with the expected
// step response (rc_step_check.h).
TEST(SimNetlistWriter, RcFilterRunsUnderAnIndependentSimulator) {
  CSymbolLibrary library;  // outlives the parts placed from it
  WriterBench bench("rcfilter");
  ASSERT_EQ(library.Read(CPathName((kstv::testing::SourceDir() + "/examples/libraries/sim.slb").c_str())), 0);
  bench.design.analyses = new CAnalysisSet;
  bench.design.analyses->SetEnabled(CAnalysisSet::kOp, 0);
  bench.design.analyses->SetTranTimes("5m", "10u");
  bench.design.analyses->SetEnabled(CAnalysisSet::kTran, 1);
  CSymbol *r = nullptr, *c = nullptr, *v = nullptr;
  ASSERT_EQ(library.FindEntry("R", &r), 0);
  ASSERT_EQ(library.FindEntry("C", &c), 0);
  ASSERT_EQ(library.FindEntry("VPULSE", &v), 0);
  CNetlistPart* v1 = bench.Record(bench.Place(v, {{"REFDES", "V1"}}));
  CNetlistPart* r1 = bench.Record(bench.Place(r, {{"REFDES", "R1"}}));
  CNetlistPart* c1 = bench.Record(bench.Place(c, {{"REFDES", "C1"}}));
  CNetlistNet* in = PartBench::Name(v1, "+", "IN");
  CNetlistNet* ground = PartBench::Name(v1, "-", "0");
  in->Absorb(PartBench::Pin(r1, "1")->connection->net);
  CNetlistNet* out = PartBench::Name(r1, "2", "OUT");
  out->Absorb(PartBench::Pin(c1, "1")->connection->net);
  ground->Absorb(PartBench::Pin(c1, "2")->connection->net);
  ASSERT_EQ(bench.Write(), 0);
  EXPECT_EQ(bench.Read(".net"), "* Tornvik Netlist *\n\n\n\n"
                                "V_V1    IN 0 AC 1 PULSE(0V 1V 0 1n 1n 10m 20m)\n"
                                "R_R1    IN OUT 1k\n"
                                "C_C1    OUT 0 1u\n");

  EXPECT_NE(bench.Read(".cir").find(".tran 10u 5m"), std::string::npos) << bench.Read(".cir");
  rc_step_check::ExpectRcStepResponse(bench.Read(".cir"), "rcfilter.als", bench.dir.host("work/check.cir"));
}

}  // namespace sim_netlist_writer_test
}  // namespace
