// The tool interface table on a suite ini file of the test's own: the items
// of a row's value, the built-in rows after the file's, and what goes back
// into the file at program end (read back with crudini, an independent ini
// reader, and compared byte for byte where nothing may change).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/tests/tool_interface_fuzz.h"
#include "schematic/design/tool_interfaces.h"

namespace {
namespace tool_interfaces_test {

// Every field of a row as one text, so that two rows compare in one line.
std::string Fields(const CToolInterface& row) {
  const int sep = row.GetRefPinSepNumber();
  return "ext=" + row.ext + " eco=" + row.ecoExt + " par=" + row.parExt + " sep=" + std::to_string(sep) +
         " map=" + row.mapFile + " map1=" + row.mapFile1 + " map2=" + row.mapFile2 + " rdb=" + row.rdbExt;
}

std::string Parsed(const char* text) {
  CToolInterface row("T", kToolLayoutFormat);
  row.Parse(text);
  return Fields(row);
}

TEST(ToolInterfaceParse, ItemsOfARowValue) {
  struct Case {
    const char* text;
    const char* fields;
  };
  const Case cases[] = {
      // The colon form and the blank form give the same row.
      {"EXT:.net ECOEXT:.eco", "ext=.net eco=.eco par= sep=-1 map= map1= map2= rdb="},
      {"EXT .net   ECOEXT\t.eco", "ext=.net eco=.eco par= sep=-1 map= map1= map2= rdb="},
      {"ext : .net ecoext:  .eco ", "ext=.net eco=.eco par= sep=-1 map= map1= map2= rdb="},
      // The value runs from the first colon after the key word to a blank:
      // a drive letter and its colon stay in the path.
      {"MAPFILE:C:\\maps\\p.xnt MAPFILE1 D:x", "ext= eco= par= sep=-1 map=C:\\maps\\p.xnt map1=D:x map2= rdb="},
      // The separator by its number: 3 is a blank, 7 and words leave it
      // unset (or as it was) and are dropped.
      {"REFPINSEP:3", "ext= eco= par= sep=3 map= map1= map2= rdb="},
      {"REFPINSEP:7", "ext= eco= par= sep=-1 map= map1= map2= rdb="},
      {"REFPINSEP:1 REFPINSEP:7", "ext= eco= par= sep=1 map= map1= map2= rdb="},
      {"REFPINSEP x EXT:.a", "ext=.a eco= par= sep=-1 map= map1= map2= rdb="},
      // An unknown key word is skipped with its value.
      {"COLOR:red PAREX:.par", "ext= eco= par=.par sep=-1 map= map1= map2= rdb="},
      // A key word at the very end without a value ends the text; nothing
      // of it stays.
      {"RDBEXT:.rep MAPFILE2", "ext= eco= par= sep=-1 map= map1= map2= rdb=.rep"},
      {"EXT:", "ext= eco= par= sep=-1 map= map1= map2= rdb="},
      {"", "ext= eco= par= sep=-1 map= map1= map2= rdb="},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.fields) << c.text;
  CToolInterface row("T", kToolLayoutFormat);
  row.Parse("REFPINSEP:3");
  ASSERT_NE(row.refPinSep, nullptr);
  EXPECT_STREQ(row.refPinSep, " ");
}

// Every optional field set: all eight items once, in their order, each as
// key word, colon, value and a blank; what is read back is the same row.
TEST(ToolInterfaceParse, TheWrittenFormHoldsEveryItemOnceAndReadsBack) {
  CToolInterface row("PADS", kToolLayoutFormat);
  row.Parse("RDBEXT:.rep REFPINSEP:1 PAREX:.par MAPFILE2:m2 MAPFILE1:m1 MAPFILE:C:\\m0 ECOEXT:.eco EXT:.net X:y");
  const std::string written = row.Format();
  // The unknown item X:y is not written.
  EXPECT_EQ(written, "EXT:.net ECOEXT:.eco MAPFILE:C:\\m0 MAPFILE1:m1 MAPFILE2:m2 PAREX:.par REFPINSEP:1 RDBEXT:.rep ");
  CToolInterface again("PADS", kToolLayoutFormat);
  again.Parse(written.c_str());
  EXPECT_EQ(Fields(again), Fields(row));
  EXPECT_STREQ(row.GetMapFile(0), "C:\\m0");
  EXPECT_STREQ(row.GetMapFile(2), "m2");
  EXPECT_EQ(row.GetMapFile(3), nullptr);
  EXPECT_EQ(row.GetMapFile(-1), nullptr);
  EXPECT_STREQ(row.refPinSep, "/");
}

TEST(ToolInterfaceParse, ExtensionChangesAndOptionSections) {
  CToolInterface row("PADS", kToolLayoutFormat);
  row.Parse("EXT:.net ECOEXT:.eco");
  row.SetExt(".NET");
  row.SetEcoExt(".Eco");
  EXPECT_EQ(row.modified, 0) << "a change of letter case only";
  EXPECT_EQ(row.ext, ".net");
  row.SetEcoExt(".bco");
  EXPECT_EQ(row.modified, 1);
  EXPECT_EQ(row.ecoExt, ".bco");

  const struct {
    std::int32_t kind;
    const char* section;
  } sections[] = {{kToolLayoutFormat, "PCB"}, {kToolSignalIntegrity, "SORVAN"}, {kToolSimulator, "TOOL"},
                  {kToolFpga, "TOOL"}};
  for (const auto& s : sections) EXPECT_STREQ(CToolInterface("TOOL", s.kind).GetOptionSection(), s.section);
}

struct ToolTablesTest : ::testing::Test {
  void UseIni(const std::string& text) {
    dir.write("windows/kstv.ini", text);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  }
  void TearDown() override {
    SaveToolTables();
  }
  // crudini's reading of a key of the section; "<none>" when it has none.
  std::string Crudini(const std::string& key) {
    std::string out;
    if (kstv::testing::RunCapture({crudini, "--get", dir.host("windows/kstv.ini"), "INTERFACES", key}, &out) != 0)
      return "<none>";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  kstv::testing::TestDir dir;
  std::string crudini = kstv::testing::FindTool("crudini");
};

std::vector<std::string> Names(const CToolInterfaceList& list) {
  std::vector<std::string> names;
  for (const auto& row : list.rows) names.push_back(row->name + "/" + std::to_string(row->kind));
  return names;
}

TEST_F(ToolTablesTest, IniRowsComeFirstAndHideBuiltInRowsOfTheirName) {
  UseIni("[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nsorvan=EXT:.sp\nPADS=EXT .asc\n[XILINX]\nXC4000=a.lib\n");
  BuildToolTables();
  CToolInterfaceList* list = GetToolInterfaceList();
  ASSERT_NE(list, nullptr);
  // The suite's key list comes in byte order (the merged list of the
  // package and suite files), letter case significant.
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"PADS/3", "TRAZELON/3", "sorvan/3", "SORVAN/1", "XILINX/5",
                                                    "SENDRIK/2"}));
  CToolInterface* simulator = list->FindByName("SORVAN");
  ASSERT_NE(simulator, nullptr);
  EXPECT_EQ(simulator->ext, ".sp") << "the ini row hides the built-in one";
  EXPECT_EQ(simulator->kind, kToolLayoutFormat);
  EXPECT_EQ(list->FindByName("trazelon")->ecoExt, ".bco");
  EXPECT_EQ(list->FindByName("NONE"), nullptr);
  EXPECT_EQ(list->FindByName(nullptr), nullptr);
  // The FPGA tool settings are loaded with the table.
  std::vector<std::string> families;
  EXPECT_EQ(ProgramFpgaSettings().GetFamilyNames(&families), 1);
  // The known views are the rows' names in table order.
  CPtrDList views;
  ListKnownViews(&views);
  std::vector<std::string> shown;
  CPtrDListIter it(views);
  for (auto* v = static_cast<const char*>(it.First()); v; v = static_cast<const char*>(it.Next())) shown.emplace_back(v);
  EXPECT_EQ(shown, (std::vector<std::string>{"PADS", "TRAZELON", "sorvan", "SORVAN", "XILINX", "SENDRIK"}));
}

// The built-in rows with their extensions, when the file has no section.
TEST_F(ToolTablesTest, WithoutTheSectionTheTableIsTheThreeBuiltInRows) {
  UseIni("[KESTRAVA]\nLIBPATH=x\n");
  BuildToolTables();
  CToolInterfaceList* list = GetToolInterfaceList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rows.size(), 3u);
  std::vector<std::string> rows;
  for (const auto& r : list->rows)
    rows.push_back(r->name + " " + std::to_string(r->kind) + " " + r->ext + r->netlistExt + r->aliasExt +
                   r->outputExt + r->dataExt + r->textDataExt + " [" + r->ecoExt + r->parExt + r->mapFile +
                   r->rdbExt + "]" + (r->refPinSep ? "sep" : ""));
  EXPECT_EQ(rows, (std::vector<std::string>{"SORVAN 1 .cir.net.als.out.dat.csd []",
                                            "XILINX 5 .xnf.xnf.als.pot.pdt.ptt []",
                                            "SENDRIK 2 .pcr.pnt.pas.pot.pdt.ptt []"}));
  SaveToolTables();
  EXPECT_EQ(GetToolInterfaceList(), nullptr);
  CPtrDList views;
  ListKnownViews(&views);
  EXPECT_EQ(views.GetCount(), 0) << "no table, no views";
}

// At program end only the layout formats the user changed are written: a
// change of letter case is none, a built-in row never is, and a written row
// holds only the items the row knows (COLOR:red and the bad REFPINSEP:7
// are gone).
TEST_F(ToolTablesTest, OnlyChangedLayoutFormatsAreWrittenBack) {
  KSTV_REQUIRE_TOOL(!crudini.empty(), "crudini");
  UseIni("[INTERFACES]\nTRAZELON=EXT:.pcb MAPFILE:C:\\maps\\p.xnt COLOR:red REFPINSEP:7\nPADS=EXT:.asc  ECOEXT:.eco\n");
  BuildToolTables();
  CToolInterfaceList* list = GetToolInterfaceList();
  ASSERT_NE(list, nullptr);
  list->FindByName("PADS")->SetExt(".ASC");
  list->FindByName("SORVAN")->SetExt(".spi");
  const std::string before = dir.read("windows/kstv.ini");
  SaveToolTables();
  EXPECT_EQ(dir.read("windows/kstv.ini"), before) << "nothing changed but letter case and a built-in row";

  BuildToolTables();
  GetToolInterfaceList()->FindByName("trazelon")->SetEcoExt(".bco");
  GetToolInterfaceList()->FindByName("PADS")->SetExt(".net");
  SaveToolTables();
  EXPECT_EQ(Crudini("TRAZELON"), "EXT:.pcb ECOEXT:.bco MAPFILE:C:\\maps\\p.xnt");
  EXPECT_EQ(Crudini("PADS"), "EXT:.net ECOEXT:.eco");
  EXPECT_EQ(Crudini("SORVAN"), "<none>");

  // Read at the next start, the written rows are the rows that were saved.
  BuildToolTables();
  const CToolInterface* row = GetToolInterfaceList()->FindByName("TRAZELON");
  EXPECT_EQ(row->mapFile, "C:\\maps\\p.xnt");
  EXPECT_EQ(row->ecoExt, ".bco");
  EXPECT_EQ(row->refPinSep, nullptr);
}

// A value longer than 1024 bytes is read whole: the item after byte 1024
// is there, and the long map file is not cut.
TEST_F(ToolTablesTest, AValueLongerThanABufferIsReadWhole) {
  const std::string longPath = "C:\\maps\\" + std::string(1100, 'm') + ".xnt";
  UseIni("[INTERFACES]\nLONG=EXT:.pcb MAPFILE:" + longPath + " RDBEXT:.rep\n");
  BuildToolTables();
  const CToolInterface* row = GetToolInterfaceList()->FindByName("LONG");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->mapFile, longPath);
  EXPECT_EQ(row->rdbExt, ".rep");
}

TEST(ToolInterfaceFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/design/tests/tool_interface_corpus", 4, ToolInterfaceFuzzOne);
}

}  // namespace tool_interfaces_test
}  // namespace
