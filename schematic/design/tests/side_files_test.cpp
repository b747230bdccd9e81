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
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/watchdog.h"
#include "schematic/objects/attribute.h"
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
  std::string Header() {
    std::string date;
    EXPECT_EQ(RunCapture({"/usr/bin/env", "LC_ALL=C", "date", "-d", "@" + std::to_string(kNow), "+%a %X %x"}, &date),
              0);
    if (!date.empty() && date.back() == '\n') date.pop_back();
    return "* \"" + dir.win("work/d.stl") + "\" written on " + date + "\n* by Schematic Editor, Version 8.0\n";
  }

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
  // The stimulus drives the four signals of a STIM device by its name.
  dir.write("work/t.cir",
            "Interface stimulus\n.STMLIB \"d.stl\"\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n"
            "U1 STIM(4,0) $G_DPWR $G_DGND D0 D1 D2 D3 IO_STM STIMULUS=DATA0-3\n.MODEL IO_STM UIO\n"
            ".TRAN 1n 10n\n.END\n");
  const std::string desktop = dir.host("desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  std::string out;
  const int rc = RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + desktop, "KSTV_DISPLAY=headless",
                             kstv::testing::BinaryDir() + "/bin/sorvanad", "-s", "-wonly", "-wno_notify", "t.cir"},
                            &out, true);
  EXPECT_EQ(rc, 0) << out;
  const std::string listing = dir.exists("work/t.out") ? dir.read("work/t.out") : std::string();
  EXPECT_NE(listing.find("JOB CONCLUDED"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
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
  EXPECT_EQ(design.WriteParamFile(nullptr), 0);
  EXPECT_EQ(dir.read("work/d.par"), "* Devuzerev Parameters *\n\n.param RVAL = 2k\n.param VIN = 5\n");

  // Both simulators take it.
  dir.write("work/p.cir", "Parameters\n.INC \"d.par\"\nV1 1 0 DC {VIN}\nR1 1 2 {RVAL}\nR2 2 0 2k\n.OP\n.END\n");
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  std::string out;
  EXPECT_EQ(RunCapture({ngspice, "-b", dir.host("work/p.cir")}, &out, true), 0) << out;
  EXPECT_NE(out.find("2.500000e+00"), std::string::npos) << out;
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  const std::string desktop = dir.host("desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  kstv::testing::Watchdog watchdog(120);
  EXPECT_EQ(RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + desktop, "KSTV_DISPLAY=headless",
                        kstv::testing::BinaryDir() + "/bin/sorvanad", "-s", "-wonly", "-wno_notify", "p.cir"},
                       &out, true),
            0)
      << out;
  const std::string listing = dir.read("work/p.out");
  EXPECT_NE(listing.find("(    2)    2.5000"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;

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

}  // namespace side_files_test
}  // namespace
