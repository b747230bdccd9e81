// The stimulus, parameter and logic-source files beside a design. The
// header's time is compared with what `date` prints for the same second in
// the C locale; the files written are run by the simulators they are for
// (sorvanad, and ngspice for the parameters), whose answers are checked by
// hand: a 5 V source across two 2k resistors puts 2.5 V at their middle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/watchdog.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/finding_reporter.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"

namespace {
namespace side_files_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

constexpr std::int64_t kNow = 1231070400;  // a fixed second of the fake clock

// The header a new stimulus file at path (Windows form) gets at kNow: the
// time as `date` prints it in the C locale.
std::string StimulusHeader(const std::string& path) {
  std::string date;
  EXPECT_EQ(RunCapture({"/usr/bin/env", "LC_ALL=C", "date", "-d", "@" + std::to_string(kNow), "+%a %X %x"}, &date), 0);
  if (!date.empty() && date.back() == '\n') date.pop_back();
  return "* \"" + path + "\" written on " + date + "\n* by Schematic Editor, Version 8.0\n";
}

// Runs the circuit file of the work folder in sorvanad (batch, no window):
// its exit status, and its listing ("" when none was written).
int RunSorvanad(TestDir& dir, const std::string& circuit, std::string* listing) {
  const std::string desktop = dir.host("desktop");
  if (!dir.exists("desktop")) {
    EXPECT_EQ(mkdir(desktop.c_str(), 0700), 0);
  }
  std::string out;
  const int rc = RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + desktop, "KSTV_DISPLAY=headless",
                             kstv::testing::BinaryDir() + "/bin/sorvanad", "-s", "-wonly", "-wno_notify", circuit},
                            &out, true);
  const std::string name = "work/" + circuit.substr(0, circuit.rfind('.')) + ".out";
  *listing = dir.exists(name) ? dir.read(name) : std::string();
  EXPECT_EQ(rc, 0) << out;
  return rc;
}

// The circuit that drives the four signals of a STIM device with the
// stimulus DATA0-3 of d.stl.
const char kStimulusCircuit[] =
    "Interface stimulus\n.STMLIB \"d.stl\"\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n"
    "U1 STIM(4,0) $G_DPWR $G_DGND D0 D1 D2 D3 IO_STM STIMULUS=DATA0-3\n.MODEL IO_STM UIO\n"
    ".TRAN 1n 10n\n.END\n";

// t.cir of kStimulusCircuit run by sorvanad: it must conclude without an
// error.
void ExpectTheStimulusCircuitRuns(TestDir& dir) {
  dir.write("work/t.cir", kStimulusCircuit);
  std::string listing;
  RunSorvanad(dir, "t.cir", &listing);
  EXPECT_NE(listing.find("JOB CONCLUDED"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
}

// A 5 V source across two 2k resistors, the source and the first resistor
// given by the parameters VIN and RVAL of d.par: 2.5 V at node 2.
const char kParamCircuit[] = "Parameters\n.INC \"d.par\"\nV1 1 0 DC {VIN}\nR1 1 2 {RVAL}\nR2 2 0 2k\n.OP\n.END\n";

// p.cir of the work folder run by ngspice and by sorvanad: both must find
// 2.5 V at node 2 without an error.
void ExpectBothSimulatorsTakeTheParameters(TestDir& dir) {
  dir.write("work/p.cir", kParamCircuit);
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  std::string out;
  EXPECT_EQ(RunCapture({ngspice, "-b", dir.host("work/p.cir")}, &out, true), 0) << out;
  EXPECT_NE(out.find("2.500000e+00"), std::string::npos) << out;
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  kstv::testing::Watchdog watchdog(120);
  std::string listing;
  RunSorvanad(dir, "p.cir", &listing);
  EXPECT_NE(listing.find("(    2)    2.5000"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
}

// A design bound to work/d.sch whose pages hold what the test puts there.
class SideFiles : public ::testing::Test {
 protected:
  SideFiles() : reporter(CSymbolInstance::SetReporter) {
    dir.write("work/d.sch", "x\n");
    design.file = new CManagedFile(CPathName(dir.win("work/d.sch").c_str()), "r");
    KernelSetFakeTime(kNow);
  }
  ~SideFiles() override {
    KernelClearFakeTime();
    for (CSchPage* p : design.stored) delete p;
  }
  CSchPage* Page() {
    auto* page = new CSchPage(&design);
    AddTestPage(&design, page);
    return page;
  }
  CSymbol* Symbol(const char* name, char type, char erc) {
    symbols.emplace_back(MakeTestSymbol(name, type, {}));
    if (erc) AddTestPin(symbols.back().get(), "*", 0, 0)->SetErc(erc);
    design.symbols.push_back(symbols.back().get());
    return symbols.back().get();
  }
  CPortInstance* Port(CSchPage* page, CSymbol* symbol, const char* label) {
    auto* port = new CPortInstance(symbol->GetName(), symbol, "h", 10, 10, page->NextObjectId(), page);
    port->SetOwnAttribute(CAttribute::WK_LABEL, label);
    page->AddPort(port, nullptr, 0);
    return port;
  }
  std::string Header() { return StimulusHeader(dir.win("work/d.stl")); }

  TestDir dir;
  CKeepingReporter reporter;
  std::vector<std::unique_ptr<CSymbol>> symbols;
  TestSchematic design;
};

TEST_F(SideFiles, StimulusFileOfTwoPagesAndAgain) {
  CSymbol* bidirectional = Symbol("IF_BI", 'h', 'b');
  CSymbol* output = Symbol("IF_OUT", 'h', 'o');
  CSchPage* one = Page();
  CSchPage* two = Page();
  Port(one, bidirectional, "DATA[0:3]");
  Port(one, output, "Q");
  Port(two, bidirectional, "DATA[0:3]");  // the same name on another page: once
  Port(two, bidirectional, "EN");
  one->SetFlags(0);
  two->SetFlags(0);
  EXPECT_EQ(design.WriteStimulusFile(nullptr, nullptr, nullptr), 0);
  const std::string first = dir.read("work/d.stl");
  EXPECT_EQ(first, Header() +
                       ".STIMULUS DATA0-3 STIM (4, 1111)\n+   +0s ZZZZ\n"
                       ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n");
  // The pages that took stimulus names were written to page files of
  // their own.
  EXPECT_NE(design.storedEntries[0]->ownsStream, 0);
  EXPECT_NE(design.storedEntries[1]->ownsStream, 0);
  // Every name is defined now: a second run appends nothing.
  KernelAdvanceFakeTime(60000);
  EXPECT_EQ(design.WriteStimulusFile(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(dir.read("work/d.stl"), first);
}

TEST_F(SideFiles, ANewStimulusFileWithNothingToHoldIsDeleted) {
  CSymbol* output = Symbol("IF_OUT", 'h', 'o');
  Port(Page(), output, "Q");
  EXPECT_EQ(design.WriteStimulusFile(nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(dir.exists("work/d.stl"));
  // An existing file keeps what it has.
  dir.write("work/d.stl", "* mine\n");
  EXPECT_EQ(design.WriteStimulusFile(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(dir.read("work/d.stl"), "* mine\n");
}

TEST_F(SideFiles, AnUnlabelledPortIsReportedAndTheOthersWritten) {
  CSymbol* input = Symbol("IF_IN", 'h', 'i');
  CSchPage* page = Page();
  auto* unlabelled = new CPortInstance("IF_IN", input, "h", 50, 60, page->NextObjectId(), page);
  page->AddPort(unlabelled, nullptr, 0);
  Port(Page(), input, "CLK");
  EXPECT_EQ(design.WriteStimulusFile(dir.win("work/other.stl").c_str(), nullptr, nullptr), 2932);
  EXPECT_EQ(reporter.texts, (std::vector<std::string>{"Unabled to generate digital stimulus for unlabeled port."}));
  const std::string text = dir.read("work/other.stl");
  EXPECT_NE(text.find(".STIMULUS CLK STIM (1, 1)\n+   +0s Z\n"), std::string::npos) << text;
}

TEST_F(SideFiles, StimulusFileRunsUnderTheSimulator) {
  kstv::testing::Watchdog watchdog(120);
  CSymbol* bidirectional = Symbol("IF_BI", 'h', 'b');
  Port(Page(), bidirectional, "DATA[0:3]");
  ASSERT_EQ(design.WriteStimulusFile(nullptr, nullptr, nullptr), 0);
  ExpectTheStimulusCircuitRuns(dir);
}

TEST_F(SideFiles, ParameterFileIsRewrittenOnlyWhenItExists) {
  CSchPage* page = Page();
  std::unique_ptr<CSymbol> paramSymbol(MakeTestSymbol("PARAM", 'r', {}));
  auto* params = new CPartInstance("PARAM", paramSymbol.get(), "h", 0, 0, page->NextObjectId(), page);
  for (auto [name, value] : {std::pair{"name1", "RVAL"}, {"curval1", "2k"}, {"initval1", "1k"}, {"name2", "VIN"},
                             {"curval2", "5"}})
    params->AddAttribute(new CAttribute(name, value));
  page->AddPart(params, nullptr, 0);

  EXPECT_EQ(design.WriteParamFile(nullptr), 0);
  EXPECT_FALSE(dir.exists("work/d.par"));
  dir.write("work/d.par", "");
  EXPECT_EQ(design.WriteParamFile(nullptr), 0);
  EXPECT_FALSE(dir.exists("work/d.par"));
  dir.write("work/d.par", "old\n");
  // The analysis settings' optimizer switch starts off: the initial values
  // (VIN has none: "0").
  ASSERT_NE(design.analyses, nullptr);
  ASSERT_EQ(design.analyses->IsOptParamOn(), 0);
  EXPECT_EQ(design.WriteParamFile(nullptr), 0);
  EXPECT_EQ(dir.read("work/d.par"), "* Devuzerev Parameters *\n\n.param RVAL = 1k\n.param VIN = 0\n");
  // On, the current values.
  design.analyses->ToggleOptParam();
  EXPECT_EQ(design.WriteParamFile(nullptr), 0);
  EXPECT_EQ(dir.read("work/d.par"), "* Devuzerev Parameters *\n\n.param RVAL = 2k\n.param VIN = 5\n");

  // Both simulators take it.
  ExpectBothSimulatorsTakeTheParameters(dir);

  // A write the disk does not take (the process's file size limit of 30
  // bytes stops it after the 26-byte title line) answers the file layer's
  // 801 and leaves no file cut short: the last one stays as it was.
  int failed = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(30, [&] { failed = design.WriteParamFile(nullptr); }));
  EXPECT_EQ(failed, 801);
  EXPECT_EQ(dir.read("work/d.par"), "* Devuzerev Parameters *\n\n.param RVAL = 2k\n.param VIN = 5\n");

  // Without a design path there is nothing to write.
  TestSchematic unbound;
  EXPECT_EQ(unbound.WriteParamFile(nullptr), 1);
}

TEST_F(SideFiles, LogicSourcesOfTheListFile) {
  std::vector<std::string> list{"stale"};
  EXPECT_EQ(design.ReadLogicSources(&list), 0);
  dir.write("work/d.cnl", "# sources\nfirst\n");
  EXPECT_EQ(design.ReadLogicSources(&list), 1);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(design.ReadLogicSources(nullptr), 1);
  dir.write("work/d.cnl", "before\n@DSLFILES\r\na.dsl\n\n# skipped\nb.dsl\n@other\nc.dsl\n");
  EXPECT_EQ(design.ReadLogicSources(&list), 1);
  EXPECT_EQ(list, (std::vector<std::string>{"a.dsl", "b.dsl"}));
}

// ---- designs read from their files ----

// Reports with the page number each was made for.
class PagedReporter : public FindingReporter {
 public:
  const char* DecorateText(const char* text, const char* design, const char* object, int page, double x1, double y1,
                           double x2, double y2, char* work, int size) override {
    pages.push_back(page);
    return FindingReporter::DecorateText(text, design, object, page, x1, y1, x2, y2, work, size);
  }
  std::vector<int> pages;
};

class DesignSideFiles : public ::testing::Test {
 protected:
  DesignSideFiles() {
    dir.write("work/ports.slb", LibraryText({{"IF_IN", PortSymbol("IF_IN", 'i')},
                                              {"IF_BI", PortSymbol("IF_BI", 'b')},
                                              {"IF_OUT", PortSymbol("IF_OUT", 'o')},
                                              {"PARAM", "*symbol PARAM\nd optimizer parameters\n@type r 8.0\n"
                                                        "@graphics 40 20 0 0 10\n"}}));
  }
  ~DesignSideFiles() override {
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  // The design work/<name> of the blocks, opened.
  CSchematic* Open(const std::vector<std::string>& blocks, const std::string& name = "d.sch") {
    Write(blocks, name);
    CSchematic* design = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(dir.win("work/" + name).c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    return design;
  }
  void Write(const std::vector<std::string>& blocks, const std::string& name = "d.sch") {
    dir.write("work/" + name, DesignFileText(blocks, 50, {"\"ports\" [.slb]"}));
  }
  // Page 1: DATA[0:3] (bidirectional, STIMULUS DATA0-3), CLK (input, no
  // STIMULUS), Q (output) and an unlabelled input; page 2: CLK again and EN
  // (bidirectional, STIMULUS EN); d.stl defines DATA0-3 and clk.
  CSchematic* OpenPortsDesign() {
    CSchematic* design = Open(
        {PortPage(1, PortRecord(1, "IF_BI", 100, 10, "DATA[0:3]", "DATA0-3") + PortRecord(2, "IF_IN", 100, 20, "CLK") +
                         PortRecord(3, "IF_OUT", 140, 10, "Q") + PortRecord(4, "IF_IN", 100, 30, nullptr)),
         PortPage(2, PortRecord(1, "IF_IN", 100, 10, "CLK") + PortRecord(2, "IF_BI", 100, 20, "EN", "EN"))});
    dir.write("work/d.stl", "* defined\n.STIMULUS DATA0-3 STIM (4, 1111)\n+   +0s ZZZZ\n.stimulus clk STIM (1, 1)\n");
    return design;
  }
  // kstv-schtool with the arguments at kNow: its exit status; its standard
  // output (with its standard error when merged) into *out.
  int Tool(const std::vector<std::string>& args, std::string* out, bool merged = false) {
    std::vector<std::string> argv = {"/usr/bin/env", "KSTV_FAKE_TIME=" + std::to_string(kNow),
                                     kstv::testing::BinaryDir() + "/bin/kstv-schtool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCapture(argv, out, merged);
  }
  TestDir dir;
};

// Page 1: DATA[0:3] (bidirectional, its stimulus DATA0-3 defined in the
// file), CLK (input, no STIMULUS value though the file defines CLK), Q
// (output: never counted) and an unlabelled input; page 2: CLK again
// (counted once) and EN (bidirectional, STIMULUS EN, which the file lacks).
// Three ports lack a stimulus; they are visited from the last collected
// (EN) to the first.
TEST_F(DesignSideFiles, PortsWithoutStimulusAreCountedAndReported) {
  CSchematic* design = OpenPortsDesign();
  ASSERT_NE(design, nullptr);
  // Page 2 is in memory and used as it is; page 1 is read as a copy.
  CSchPage* second = nullptr;
  ASSERT_EQ(design->GetPage(2, &second, 0), 0);
  PagedReporter reporter;
  EXPECT_EQ(design->CountPortsWithoutStimulus(nullptr, 1), 3);
  EXPECT_EQ(reporter.findings,
            (std::vector<Finding>{FoundWarning(2931, "There is no stimulus on Interface port 'EN', schematic ", 100, 20),
                                  FoundError(2908, "Unlabeled port.", 100, 30),
                                  FoundWarning(2931, "There is no stimulus on Interface port 'CLK', schematic ", 100, 20)}));
  EXPECT_EQ(reporter.pages, (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(design->pageIndex.Find(1)->page, nullptr);
  EXPECT_EQ(design->pageIndex.Find(2)->page, second);
  // Without report nothing is said; another file defining nothing counts
  // every labelled port too.
  reporter.findings.clear();
  dir.write("work/other.stl", "* nothing\n");
  EXPECT_EQ(design->CountPortsWithoutStimulus(dir.win("work/other.stl").c_str(), 0), 4);
  EXPECT_TRUE(reporter.findings.empty());
}

// The same design listed for the stimulus editor, in the order counted:
// EN by its STIMULUS value, CLK by the name made from its label (the file
// defines "clk": fetched, not new), the unlabelled port counted but not
// listed. Against a file defining nothing the bus port DATA[0:3] joins
// with its STIMULUS name and its four signals.
TEST_F(DesignSideFiles, PortsWithoutStimulusAreListed) {
  CSchematic* design = OpenPortsDesign();
  ASSERT_NE(design, nullptr);
  auto show = [](const std::vector<CPortWithoutStimulus>& list) {
    std::string text;
    for (const CPortWithoutStimulus& p : list)
      text += p.name + " " + p.kind + " " + std::to_string(p.width) + (p.defined ? " get\n" : " new\n");
    return text;
  };
  std::vector<CPortWithoutStimulus> list;
  int count = 0;
  EXPECT_EQ(design->ListPortsWithoutStimulus(nullptr, &list, 0, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(show(list), "EN DIGITAL 1 new\nCLK DIGITAL 1 get\n");
  dir.write("work/other.stl", "* nothing\n");
  list.clear();
  EXPECT_EQ(design->ListPortsWithoutStimulus(dir.win("work/other.stl").c_str(), &list, 0, &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(show(list), "EN DIGITAL 1 new\nCLK DIGITAL 1 new\nDATA0-3 DIGITAL 4 new\n");
}

TEST_F(DesignSideFiles, DesignsWithoutInputPortsCountNone) {
  CSchematic* design = Open({PortPage(1, PortRecord(1, "IF_OUT", 140, 10, "Q"))});
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->CountPortsWithoutStimulus(nullptr, 1), 0);
  CSchematic* empty = Open({PortPage(1, "")}, "empty.sch");
  ASSERT_NE(empty, design);
  EXPECT_EQ(empty->CountPortsWithoutStimulus(nullptr, 1), 0);
  // A page that cannot be read whole (a port of a symbol no library holds)
  // answers its code, not a count.
  CSchematic* broken =
      Open({PortPage(1, PortRecord(1, "IF_IN", 100, 10, nullptr)), PortPage(2, PortRecord(1, "GONE", 0, 0, "X"))},
           "broken.sch");
  EXPECT_EQ(broken->CountPortsWithoutStimulus(nullptr, 0), 2823);
}

// stl end to end: a 4-signal bidirectional port DATA[0:3] on both pages
// (written once), an input CLK and an input EN, an output Q (none). By the
// stimulus format each gets ".STIMULUS <name> STIM (<width>, <1 per
// signal>)" and "+   +0s <Z per signal>", the name being the label without
// brackets and ':' made '-'. After the write every port has its stimulus:
// the tool counts 0.
TEST_F(DesignSideFiles, TheStimulusToolWritesTheFileTheSimulatorTakes) {
  kstv::testing::Watchdog watchdog(120);
  Write({PortPage(1, PortRecord(1, "IF_BI", 100, 10, "DATA[0:3]") + PortRecord(2, "IF_IN", 100, 20, "CLK") +
                         PortRecord(3, "IF_OUT", 140, 10, "Q")),
         PortPage(2, PortRecord(1, "IF_BI", 100, 10, "DATA[0:3]") + PortRecord(2, "IF_IN", 100, 20, "EN"))});
  std::string out;
  EXPECT_EQ(Tool({"stl", dir.win("work/d.sch")}, &out), 0);
  EXPECT_EQ(out, "0\n");
  const std::string expected = StimulusHeader(dir.win("work/d.stl")) +
                               ".STIMULUS DATA0-3 STIM (4, 1111)\n+   +0s ZZZZ\n"
                               ".STIMULUS CLK STIM (1, 1)\n+   +0s Z\n"
                               ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n";
  EXPECT_EQ(dir.read("work/d.stl"), expected);
  // Again: every name is defined, nothing is appended.
  EXPECT_EQ(Tool({"stl", dir.win("work/d.sch")}, &out), 0);
  EXPECT_EQ(dir.read("work/d.stl"), expected);

  ExpectTheStimulusCircuitRuns(dir);
}

TEST_F(DesignSideFiles, AnUnlabelledPortFailsTheStimulusToolAfterTheOthers) {
  Write({PortPage(1, PortRecord(1, "IF_IN", 100, 10, nullptr) + PortRecord(2, "IF_IN", 100, 20, "CLK"))});
  std::string out;
  EXPECT_EQ(Tool({"stl", dir.win("work/d.sch")}, &out), 2);
  // The count is the unlabelled port alone: CLK kept the stimulus name it
  // was given, although its page (loaded for the write) had an unlabelled
  // port.
  EXPECT_EQ(out, "1\n");
  // The unlabelled port is reported by the write and by the count (an
  // emptied file: CLK is written again).
  dir.write("work/d.stl", "");
  EXPECT_EQ(Tool({"stl", dir.win("work/d.sch")}, &out, true), 2);
  EXPECT_NE(out.find("Unabled to generate digital stimulus for unlabeled port."), std::string::npos) << out;
  EXPECT_NE(out.find("Unlabeled port."), std::string::npos) << out;
  EXPECT_NE(out.find("error 2932"), std::string::npos) << out;
  EXPECT_NE(dir.read("work/d.stl").find(".STIMULUS CLK STIM (1, 1)\n+   +0s Z\n"), std::string::npos);
  EXPECT_EQ(Tool({"stl"}, &out), 1);
  EXPECT_EQ(Tool({"stl", dir.win("work/none.sch")}, &out), 2);
}

// par end to end: the optimizer parameter part's rows RVAL (current 2k,
// initial 1k) and VIN (current 5, initial 4) become ".param" lines under
// the file's title line. The design's analysis settings choose the values:
// without their optimizer switch (".opt_param", off by default) and with
// it off, the initial ones; with it on (-1), the current ones, which both
// simulators take.
TEST_F(DesignSideFiles, TheParameterToolRewritesTheFileWithTheValuesTheSettingsChoose) {
  const std::string page =
      "*page 1 0 0 0 iA\n@ports\n@parts\npart 5 PARAM 0 0 h\n"
      "a 0 u 13 0 0 0 hln 100 name1=RVAL\na 0 u 13 0 0 0 hln 100 curval1=2k\n"
      "a 0 u 13 0 0 0 hln 100 initval1=1k\na 0 u 13 0 0 0 hln 100 name2=VIN\n"
      "a 0 u 13 0 0 0 hln 100 curval2=5\na 0 u 13 0 0 0 hln 100 initval2=4\n";
  // The design with an "@analysis" section holding the switch line (none
  // when empty).
  auto write = [&](const std::string& optParam) {
    Write({page});
    std::string text = dir.read("work/d.sch");
    if (!optParam.empty()) text.insert(text.find("@attributes"), "@analysis\n" + optParam + "\n");
    dir.write("work/d.sch", text);
  };
  const std::string initial = "* Devuzerev Parameters *\n\n.param RVAL = 1k\n.param VIN = 4\n";
  const std::string current = "* Devuzerev Parameters *\n\n.param RVAL = 2k\n.param VIN = 5\n";
  std::string out;
  // Without a parameter file none is made.
  write("");
  EXPECT_EQ(Tool({"par", dir.win("work/d.sch")}, &out), 0);
  EXPECT_FALSE(dir.exists("work/d.par"));
  struct Case {
    const char* optParam;
    const std::string& expected;
  } cases[] = {{"", initial}, {".opt_param 0", initial}, {".opt_param -1", current}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.optParam);
    write(c.optParam);
    dir.write("work/d.par", "old\n");
    EXPECT_EQ(Tool({"par", dir.win("work/d.sch")}, &out, true), 0) << out;
    EXPECT_EQ(dir.read("work/d.par"), c.expected);
  }
  ExpectBothSimulatorsTakeTheParameters(dir);
}

}  // namespace side_files_test
}  // namespace
