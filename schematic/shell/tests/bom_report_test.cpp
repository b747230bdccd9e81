// The bill of materials: components read from a layout netlist and grouped,
// descriptions applied, the column list, the component description file,
// the text report, the list dialog's rows, the database records (read back
// by bomdb.py) and printing. Expected lines are worked out by
// hand from the field widths 8 (item and count), 16 (Mfg ID), 32
// (attributes) and 16 (designators).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_printer.h"
#include "common/name_value_lists.h"
#include "common/printer_info.h"
#include "common/ptrlist.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/app.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "common/bom_entries.h"
#include "common/bom_report.h"

namespace {
namespace bom_report_test {

namespace td = kstv::testdriver;

std::vector<std::string> Texts(const CPtrDList* list) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) out.emplace_back(static_cast<const char*>(n->data));
  return out;
}

std::vector<std::pair<std::string, std::string>> Pairs(const CPtrDList* list) {
  std::vector<std::pair<std::string, std::string>> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    const auto* p = static_cast<const CStringPair*>(n->data);
    out.emplace_back(p->name, p->value);
  }
  return out;
}

std::vector<const CBomItem*> Items(const CBomReport& report) {
  std::vector<const CBomItem*> out;
  for (CPtrDListNode* n = report.GetItems().GetHead(); n; n = n->next) out.push_back(static_cast<const CBomItem*>(n->data));
  return out;
}

std::string Pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// One report line: item number, count, Mfg ID, attributes and designators,
// each padded to its field.
std::string Line(const std::string& item, const std::string& count, const std::string& id, const std::string& attrs,
                 const std::string& refdes) {
  return Pad(item, 8) + Pad(count, 8) + Pad(id, 16) + Pad(attrs, 32) + Pad(refdes, 16);
}

constexpr char kHeader[] = "*Trazelon Netlist Version 8.0: Format 1.0\n";

// The report's settings for one test, put back afterwards.
class BomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    saved_ = {g_bomAttrs.m_value, g_compDescFile.m_value, g_bomOutputType.m_value, g_libPath.m_value};
    Settings("@PKGTYPE,@VALUE", "", "Text");
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    g_bomAttrs.Set(saved_[0].c_str());
    g_compDescFile.Set(saved_[1].c_str());
    g_bomOutputType.Set(saved_[2].c_str());
    g_libPath.Set(saved_[3].c_str());
    KernelClearFakeTime();
    DesktopReset();
  }
  static void Settings(const char* attrs, const char* descriptionFile, const char* outputType) {
    g_bomAttrs.Set(attrs);
    g_compDescFile.Set(descriptionFile);
    g_bomOutputType.Set(outputType);
  }
  std::string Write(const std::string& name, const std::string& text) {
    dir_.write("work/" + name, text);
    return dir_.win("work/" + name);
  }
  bool BoxSaid(const std::string& part) const {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  kstv::testing::TestDir dir_;
  std::vector<std::string> saved_;
};

TEST_F(BomTest, EqualComponentsFormOneItem) {
  const std::string netlist = Write("r.bnl", std::string(kHeader) +
                                                 "*component RES RC05 R10\n@attribute VALUE=1k\ndisplay VALUE\n"
                                                 "*component res rc05 R2\n@attribute value=1K\n"
                                                 "*component RES RC05 R1\n@attribute VALUE=1k\n"
                                                 "*net N1\n+ R1 1\n");
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "board"), 0);
  EXPECT_EQ(report.GetComponents().GetCount(), 3);
  std::vector<const CBomItem*> items = Items(report);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(Texts(items[0]->GetRefDesList()), (std::vector<std::string>{"R1", "R2", "R10"}));
  EXPECT_STREQ(items[0]->GetItemText(), "RES") << "no description: the part name";
  // The item's first line: count 3, the package and value columns, and
  // "R1, R2, R10" (10 characters, all in one field).
  dir_.write("work/.keep", "");
  ASSERT_EQ(report.WriteReport(dir_.win("work/r.txt").c_str()), 0);
  const std::string text = dir_.read("work/r.txt");
  EXPECT_NE(text.find(Line("1", "3", "RES", "RC05 ", "R1, R2, R10") + "\n" + Line("", " ", " ", "1k ", "") + "\n"),
            std::string::npos)
      << text;
}

TEST_F(BomTest, ItemsSplitOnEveryKeptAttribute) {
  const std::string netlist = Write("split.bnl", std::string(kHeader) +
                                                     "*component RES RC05 R1\n@attribute VALUE=1k\n@attribute TOLERANCE=5%\n"
                                                     "*component RES RC05 R2\n@attribute VALUE=1k\n@attribute TOLERANCE=1%\n"
                                                     "*component CAP CK05 C1\n@attribute VALUE=10n\n"
                                                     "*component CAP CK05 C2\n"
                                                     "*component CAP CK05 C3\n@attribute POWER=1W\n"
                                                     "*component CAP CK05 C4\n@pinAttributes\n@attribute VALUE=1,x\n");
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "board"), 0);
  // Tolerance differs: two items. A value and none: two items; an
  // attribute that is not kept (POWER) and one after "@pinAttributes" count
  // as none.
  std::vector<std::vector<std::string>> groups;
  for (const CBomItem* item : Items(report)) groups.push_back(Texts(item->GetRefDesList()));
  EXPECT_EQ(groups.size(), 4u);
  auto has = [&](const std::vector<std::string>& g) {
    for (const auto& x : groups)
      if (x == g) return true;
    return false;
  };
  EXPECT_TRUE(has({"R1"}));
  EXPECT_TRUE(has({"R2"}));
  EXPECT_TRUE(has({"C1"}));
  EXPECT_TRUE(has({"C2", "C3", "C4"}));
}

TEST_F(BomTest, DescriptionsGiveIdsAndColumns) {
  const std::string cdf = Write("parts.cdf",
                                "# resistors\n"
                                "RES,RC05,RES-1K-0805,VALUE,1k;\n"
                                "res,rc05,RES-1K-0805,DESC,Thick film, 1/8 W;\n"
                                "RES,RC05,RES-1K-0805,DESC,,Thin film, 1/4 W;\n"
                                "RES,RC05,RES-2K2,VALUE,2k2;\n"
                                "CAP,CK05,CK05-100N;\n");
  Settings("@PKGTYPE,@VALUE,Desc:@DESC", cdf.c_str(), "Text");
  const std::string netlist = Write("d.bnl", std::string(kHeader) +
                                                 "*component RES RC05 R1\n@attribute VALUE=1K\n"
                                                 "*component RES RC05 R2\n@attribute VALUE=2k2\n"
                                                 "*component RES RC06 R3\n@attribute VALUE=1k\n"
                                                 "*component CAP CK05 C1\n"
                                                 "*component CAP NONE C2\n@attribute VALUE=1u\n");
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "board"), 0);
  std::vector<const CBomItem*> items = Items(report);
  ASSERT_EQ(items.size(), 5u);
  // Sorted by Mfg ID in natural order. The first description holding the
  // item's value (any case) wins; a repeated attribute replaces the earlier
  // value (after one optional extra comma); without attributes the first
  // description; no such package: the part name. PKGTYPE is the package
  // unless it is NONE.
  using P = std::vector<std::pair<std::string, std::string>>;
  EXPECT_STREQ(items[0]->GetItemText(), "CAP");
  EXPECT_EQ(Pairs(items[0]->GetColumns()), (P{{"VALUE", "1u"}}));
  EXPECT_EQ(items[0]->m_described, 0);
  EXPECT_STREQ(items[1]->GetItemText(), "CK05-100N");
  EXPECT_EQ(Pairs(items[1]->GetColumns()), (P{{"PKGTYPE", "CK05"}}));
  EXPECT_EQ(items[1]->m_described, 1);
  EXPECT_STREQ(items[2]->GetItemText(), "RES");
  EXPECT_EQ(Pairs(items[2]->GetColumns()), (P{{"PKGTYPE", "RC06"}, {"VALUE", "1k"}}));
  EXPECT_STREQ(items[3]->GetItemText(), "RES-1K-0805");
  EXPECT_EQ(Pairs(items[3]->GetColumns()), (P{{"PKGTYPE", "RC05"}, {"VALUE", "1k"}, {"DESC", "Thin film, 1/4 W"}}));
  EXPECT_STREQ(items[4]->GetItemText(), "RES-2K2");
  EXPECT_EQ(report.GetHeading("desc"), std::string("Desc:"));
  EXPECT_EQ(report.GetHeading("MODEL"), nullptr);

  // A change of columns applies again without reading or sorting anew.
  Settings("Value=@VALUE", cdf.c_str(), "Text");
  ASSERT_EQ(report.LoadColumns(), 0);
  ASSERT_EQ(report.DescribeAll(), 0);
  items = Items(report);
  EXPECT_STREQ(items[2]->GetItemText(), "RES");
  EXPECT_EQ(Pairs(items[3]->GetColumns()), (P{{"VALUE", "1k"}}));
  EXPECT_EQ(std::string(report.MapHeading("VALUE")), "Value=");
}

TEST_F(BomTest, ColumnLists) {
  struct Case {
    const char* attrs;
    int result;
    std::vector<std::pair<std::string, std::string>> columns;  // attribute, heading
  } cases[] = {
      {"@PKGTYPE,@VALUE", 0, {{"PKGTYPE", ""}, {"VALUE", ""}}},
      {" \tPkg:@PKGTYPE,Val=@VALUE", 0, {{"PKGTYPE", "Pkg:"}, {"VALUE", "Val="}}},
      {"@VALUE,Tol @TOLERANCE", 0, {{"VALUE", ""}, {"TOLERANCE", "Tol "}}},
      {"@VALUE@MODEL", 0, {{"VALUE", ""}}},  // anything but a comma ends the list
      {"Pkg:,@VALUE", 1, {}},                // a heading without its attribute
      {"Pkg:", 1, {}},
      {"@VALUE,", 1, {}},                    // an empty entry
      {"", 1, {}},
  };
  for (const Case& c : cases) {
    Settings(c.attrs, "", "Text");
    CBomReport report;
    EXPECT_EQ(report.LoadColumns(), c.result) << c.attrs;
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [attribute, heading] : c.columns) {
      const char* h = report.GetHeading(attribute.c_str());
      got.emplace_back(attribute, h ? h : "(none)");
    }
    EXPECT_EQ(got, c.columns) << c.attrs;
    if (c.result) {
      EXPECT_EQ(report.GetHeading("VALUE"), nullptr) << c.attrs;
    }
  }
}

TEST_F(BomTest, DescriptionFileFoundAlongTheLibraryPathAndItsFaults) {
  dir_.write("lib/user.cdf", "RES,RC05,FOUND;\n");
  g_libPath.Set((dir_.win("nowhere") + ";" + dir_.win("lib")).c_str());
  Settings("@VALUE", "user", "Text");
  CBomReport found;
  EXPECT_EQ(found.LoadColumns(), 0);
  const std::string netlist = Write("n.bnl", std::string(kHeader) + "*component RES RC05 R1\n");
  ASSERT_EQ(found.Build(netlist.c_str(), "board"), 0);
  EXPECT_STREQ(Items(found)[0]->GetItemText(), "FOUND");

  // Not found: 1, no message, the descriptions read before stay.
  Settings("@VALUE", "missing.cdf", "Text");
  EXPECT_EQ(found.LoadColumns(), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  ASSERT_EQ(found.DescribeAll(), 0);
  EXPECT_STREQ(Items(found)[0]->GetItemText(), "FOUND");

  struct Case {
    const char* text;
    int result;
    int kept;  // descriptions applied to R1 afterwards: 1 when FIRST stayed
  } cases[] = {
      {"RES,RC05,FIRST;\nRES,RC05\nRES,RC05,LATER;\n", 50, 1},  // the bad line stops the reading
      {"RES,RC05,FIRST;\nRES,RC05,X,VALUE;\n", 50, 1},           // a name without its value
      {"RES,RC05,FIRST;\nRES,RC05,X,VALUE\n", 50, 1},
      {"RES,RC05,FIRST;\nRES,RC05,X;junk\n", 50, 1},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    const std::string cdf = Write("bad.cdf", c.text);
    EXPECT_EQ(found.LoadDescriptionFile(cdf.c_str()), c.result) << c.text;
    EXPECT_TRUE(BoxSaid("Unable to open component description file:  " + cdf)) << c.text;
    found.DescribeAll();
    EXPECT_STREQ(Items(found)[0]->GetItemText(), c.kept ? "FIRST" : "RES") << c.text;
  }
  td::ClearMessageBoxLog();
  EXPECT_EQ(found.LoadDescriptionFile(dir_.win("work/none.cdf").c_str()), 1);
  EXPECT_TRUE(BoxSaid("Unable to open component description file:  "));
}

TEST_F(BomTest, NetlistFaults) {
  struct Case {
    std::string text;
    int result;
  } cases[] = {
      {"", 1},                                                         // no first line
      {"*Other netlist\n*component RES RC05 R1\n", 1},                 // not a layout netlist
      {"*TRAZ\n*component RES RC05 R1\n", 0},                          // the first three characters count
      {"# made by hand\nRES list\n*component RES RC05 R1\n", 0},       // no header line at all
      {std::string(kHeader) + "*component RES RC05\n", 50},            // three tokens
      {std::string(kHeader) + "*component RES RC05 R1\n@attribute\n", 50},  // an attribute without a name
  };
  for (const Case& c : cases) {
    const std::string netlist = Write("bad.bnl", c.text);
    CBomReport report;
    EXPECT_EQ(report.Build(netlist.c_str(), "board"), c.result) << c.text;
    EXPECT_EQ(report.IsGrouped(), c.result == 0 ? 1 : 0) << c.text;
  }
  td::ClearMessageBoxLog();
  CBomReport report;
  const std::string missing = dir_.win("work/missing.bnl");
  EXPECT_EQ(report.Build(missing.c_str(), "board"), 1);
  EXPECT_TRUE(BoxSaid("Unable to open layout netlist file: " + missing));
}

TEST_F(BomTest, DesignatorsAndColumnsOverSeveralLines) {
  std::string text = kHeader;
  for (int i = 10; i <= 17; ++i) text += "*component RES RC05 R" + std::to_string(i) + "\n@attribute VALUE=1k\n";
  // A designator of 16 or more characters and an attribute word of 31 or
  // more are cut at their field and continued on the next line.
  text += "*component CAP CK05 C_VERY_LONG_DESIGNATOR_1\n@attribute VALUE=" + std::string(40, 'w') + " 10n\n";
  const std::string netlist = Write("long.bnl", text);
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "board"), 0);
  ASSERT_EQ(report.WriteReport(dir_.win("work/long.txt").c_str()), 0);
  const std::string report_text = dir_.read("work/long.txt");
  // "R10, R11, R12" is 13 characters: ", R13" would pass 15, so the line
  // keeps the separator and R13 starts the next one; R16, R17 end it. The
  // value column starts on its own line after the package.
  const std::string resistors = Line("2", "8", "RES", "RC05 ", "R10, R11, R12, ") + "\n" +
                                Line("", " ", " ", "1k ", "R13, R14, R15, ") + "\n" +
                                Line("", " ", " ", " ", "R16, R17") + "\n\n";
  EXPECT_NE(report_text.find(resistors), std::string::npos) << report_text;
  // The 40-letter word: 30 letters and a blank, the other 10 and the rest
  // of the value on the next line; the 24-character designator in 16 and 8.
  const std::string capacitor = Line("1", "1", "CAP", "CK05 ", "C_VERY_LONG_DESI") + "\n" +
                                Line("", " ", " ", std::string(30, 'w') + " ", "GNATOR_1") + "\n" +
                                Line("", " ", " ", std::string(10, 'w') + " 10n ", "") + "\n\n";
  EXPECT_NE(report_text.find(capacitor), std::string::npos) << report_text;
}

TEST_F(BomTest, ReportHeadAndTheClocksDate) {
  // 2001-09-09 01:46:40 UTC; the expected date is C's asctime of the same
  // moment in local time.
  const std::time_t moment = 1000000000;
  KernelSetFakeTime(moment);
  std::tm local{};
  ASSERT_NE(localtime_r(&moment, &local), nullptr);
  char expectedDate[64];
  ASSERT_NE(asctime_r(&local, expectedDate), nullptr);
  const std::string netlist = Write("h.bnl", std::string(kHeader) + "*component RES RC05 R1\n@attribute VALUE=1k\n");
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "Amplifier Board"), 0);
  ASSERT_EQ(report.WriteReport(dir_.win("work/head.txt").c_str()), 0);
  const std::string expected = std::string("Bill of Materials\nAmplifier Board\n") + expectedDate + "\n\n" +
                               Line("Item", "Count", "Mfg ID", "Attributes", "RefDes") + "\n\n" +
                               Line("1", "1", "RES", "RC05 ", "R1") + "\n" + Line("", " ", " ", "1k ", "") + "\n\n";
  EXPECT_EQ(dir_.read("work/head.txt"), expected);
}

TEST_F(BomTest, DatabaseRecordsReadBackWithPythonCsv) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::string cdf = Write("db.cdf", "RES,RC05,RES-1K,VALUE,1k;\nRES,RC05,RES-1K,NOTE,thick \"film\", 5%;\n");
  Settings("@PKGTYPE,@VALUE", cdf.c_str(), "DATABASE");
  const std::string netlist = Write("db.bnl", std::string(kHeader) +
                                                  "*component RES RC05 R1\n@attribute VALUE=1k\n"
                                                  "*component RES RC05 R2\n@attribute VALUE=1k\n"
                                                  "*component RES RC05 R3\n@attribute VALUE=1k\n"
                                                  "*component CAP NONE C1\n");
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "board"), 0);
  ASSERT_EQ(report.WriteDatabase(dir_.win("work/plain.csv").c_str()), 0);
  // Plain values are written as they are: 2 column values x 3 designators
  // give six records, an item without column values one "id,refdes,,;".
  EXPECT_EQ(dir_.read("work/plain.csv"),
            "CAP,C1,,;\n"
            "RES-1K,R1,PKGTYPE,RC05;\nRES-1K,R1,VALUE,1k;\n"
            "RES-1K,R2,PKGTYPE,RC05;\nRES-1K,R2,VALUE,1k;\n"
            "RES-1K,R3,PKGTYPE,RC05;\nRES-1K,R3,VALUE,1k;\n");

  // A value with a comma and quotes is written as it is: it is the last
  // field of "%s,%s,%s,%s;" and runs to the ";".
  Settings("@VALUE,@NOTE", cdf.c_str(), "DATABASE");
  ASSERT_EQ(report.LoadColumns(), 0);
  report.DescribeAll();
  ASSERT_EQ(report.WriteDatabase(dir_.win("work/quoted.csv").c_str()), 0);
  EXPECT_NE(dir_.read("work/quoted.csv").find("RES-1K,R1,NOTE,thick \"film\", 5%;\n"), std::string::npos)
      << dir_.read("work/quoted.csv");
  // Read back by bomdb.py: every record ends in ";" and a line end, the
  // rest is four fields, the last one running to the ";".
  std::string rows;
  const std::string reader = kstv::testing::SourceDir() + "/schematic/shell/tests/bomdb.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", reader, dir_.host("work/quoted.csv")}, &rows), 0);
  EXPECT_EQ(rows,
            "CAP|C1||\n"
            "RES-1K|R1|VALUE|1k\nRES-1K|R1|NOTE|thick \"film\", 5%\n"
            "RES-1K|R2|VALUE|1k\nRES-1K|R2|NOTE|thick \"film\", 5%\n"
            "RES-1K|R3|VALUE|1k\nRES-1K|R3|NOTE|thick \"film\", 5%\n");
}

class FakeUi : public CBomReportUi {
 public:
  int RunListDialog(CBomReport* report, const CBomListRecord& record) override {
    shown = record;
    if (saveFrom) report->SaveAs(this);
    return 2;
  }
  int RunSaveDialog(const char* prompt, const char* caption, std::string* path) override {
    prompts.push_back(std::string(caption) + "|" + prompt);
    if (answer.empty()) return 2;
    *path = answer;
    return 1;
  }
  CBomListRecord shown;
  bool saveFrom = false;
  std::string answer;
  std::vector<std::string> prompts;
};

TEST_F(BomTest, ListDialogRowsAndSavingFromIt) {
  std::string text = kHeader;
  for (int i = 10; i <= 13; ++i) text += "*component RES RC05 R" + std::to_string(i) + "\n@attribute VALUE=1k\n";
  const std::string netlist = Write("l.bnl", text);
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "board"), 0);
  FakeUi ui;
  ui.saveFrom = true;
  ui.answer = dir_.win("work/saved.txt");
  ASSERT_EQ(report.Display(&ui), 0);
  EXPECT_EQ(ui.shown.rows, (std::vector<std::string>{"Item\tCount\tMfg ID\t\tAttributes\t\t\tRefDes",
                                                     "1\t4\tRES\tRC05 \tR10, R11, R12, ",
                                                     " \t \t \t1k \tR13"}));
  EXPECT_EQ(ui.shown.tabStops, (std::vector<int>{36, 68, 132, 260}));
  // Save As from the dialog: the prompt names the output type; "Text"
  // writes the text report.
  EXPECT_EQ(ui.prompts, (std::vector<std::string>{"Bill Of Materials:  Save As|Save BOM Text output as"}));
  EXPECT_EQ(dir_.read("work/saved.txt").substr(0, 18), "Bill of Materials\n");

  Settings("@PKGTYPE,@VALUE", "", "database");
  ui.answer = dir_.win("work/saved.db");
  EXPECT_EQ(report.SaveAs(&ui), 0);
  EXPECT_EQ(dir_.read("work/saved.db").substr(0, 24), "RES,R10,PKGTYPE,RC05;\nRE");
  ui.answer.clear();
  EXPECT_EQ(report.SaveAs(&ui), kBomCancelled);

  // A file that cannot be made: the warning with the path, nothing written.
  td::ClearMessageBoxLog();
  const std::string nowhere = dir_.win("work/no/such/folder/bom.txt");
  EXPECT_EQ(report.WriteReport(nowhere.c_str()), kBomCannotWrite);
  EXPECT_TRUE(BoxSaid("Cannot open file for writing " + nowhere));
  EXPECT_FALSE(dir_.exists("work/no"));
}

TEST_F(BomTest, PrintsTheReportAndLeavesNoTemporaryFile) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  ASSERT_EQ(::mkdir(dir_.host("print").c_str(), 0755), 0);
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  CWinApp app("Tornvik");
  SetPrinterDefaultsSource(FramePrinterDefaults);  // as the program's start-up does
  const std::string netlist = Write("p.bnl", std::string(kHeader) + "*component RES RC05 R1\n@attribute VALUE=1k\n");
  CBomReport report;
  ASSERT_EQ(report.Build(netlist.c_str(), "Printed Board"), 0);
  EXPECT_EQ(report.Print(), 0);
  const std::string pdf = dir_.host("print/Bill of Materials Report.pdf");
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-layout", pdf, "-"}, &text), 0);
  EXPECT_NE(text.find("Bill of Materials"), std::string::npos) << text;
  EXPECT_NE(text.find("Printed Board"), std::string::npos) << text;
  EXPECT_NE(text.find("R1"), std::string::npos) << text;
  // The report went through a temporary file that is gone again.
  int left = 0;
  if (DIR* d = opendir(dir_.host("tmp").c_str())) {
    while (dirent* e = readdir(d)) left += std::string(e->d_name).find(".bom") != std::string::npos;
    closedir(d);
  }
  EXPECT_EQ(left, 0);

  // An unwritable print folder: nothing printed, and the report says so.
  ASSERT_EQ(::unlink(pdf.c_str()), 0);
  setenv("KSTV_PRINT_DIR", dir_.host("print/none").c_str(), 1);
  EXPECT_EQ(report.Print(), 1);
  EXPECT_FALSE(dir_.exists("print/Bill of Materials Report.pdf"));
  unsetenv("KSTV_PRINT_DIR");
}

}  // namespace bom_report_test
}  // namespace
