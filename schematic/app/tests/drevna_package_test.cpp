// Tools > Package... in the running application on a never-packaged copy of
// examples/designs/layout.sch (two 7400 nand gates, four resistors; the
// designators, package references and gates taken out): "Package and
// Assign Reference Designators" packages the design for the board editor's
// format and saves it, the assignments read back from the saved file (and
// a copy packaged in part by hand keeps what it was given); the
// class priorities the Package dialog hands to "Setup Package Class
// Priorities" are the program's order, and a changed order replaces it in
// the suite ini file (read back with crudini, an ini reader of its own).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/packaging.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_package_test {

namespace td = kstv::testdriver;
namespace dts = dialog_test_support;

// The Package dialog's controls, and those of the priorities dialog.
constexpr int kPackageAndAssign = 101, kOnlyUnpackaged = 105, kPriorityCombo = 401, kSetupPriorities = 501;
constexpr int kClassList = 401, kPriorityList = 402, kAdd = 501;

// layout.sch without its packaging: the parts' REFDES, PKGREF and GATE
// lines and the designator counters go, and the page's length in the index
// follows.
std::string UnpackagedLayout(bool withoutTypes = false) {
  std::istringstream in(drevna_program::ExampleDesignText("layout.sch"));
  std::string head, page, line;
  bool inPage = false;
  while (std::getline(in, line)) {
    if (line.rfind("*page 1", 0) == 0) inPage = true;
    if (line == "U? 2" || line == "R? 5") continue;
    if (withoutTypes && inPage && line.rfind("a 0 s ", 0) == 0 && line.find("PKGTYPE=") != std::string::npos) continue;
    if (inPage && line.rfind("a 0 s ", 0) == 0 &&
        (line.find("REFDES=") != std::string::npos || line.find("PKGREF=") != std::string::npos ||
         line.find("GATE=") != std::string::npos))
      continue;
    (inPage ? page : head) += line + "\n";
  }
  const std::string index = "pageloc 1 0 2644 Layout";
  const std::size_t at = head.find(index);
  if (at == std::string::npos) return "";
  head.replace(at, index.size(), "pageloc 1 0 " + std::to_string(page.size()) + " Layout");
  return head + page;
}

class DrevnaPackage : public drevna_program::ThreePagesProgram {
 protected:
  void SetUp() override {
    dir_.write("work/layout.sch", DesignText());
    dir_.write("work/layout.xrf", "");
    dir_.write("libraries/layout.slb", ExampleLibrary("layout.slb"));
    dir_.write("libraries/layout.plb", PackageLibrary());
    ThreePagesProgram::SetUp();
    if (HasFatalFailure()) return;
    CEditWindow::MakeCurrent(view_->GetEditWindow());
    saved_ = {g_annoFunction.m_value, g_annoAssign.m_value, g_refStart.m_value, g_warnUndoRedoLoseUndo.m_value};
    g_warnUndoRedoLoseUndo.m_value = 0;
  }
  void TearDown() override {
    if (saved_.size() == 4) {
      g_annoFunction.m_value = saved_[0];
      g_annoAssign.m_value = saved_[1];
      g_refStart.m_value = saved_[2];
      g_warnUndoRedoLoseUndo.m_value = saved_[3];
    }
    ThreePagesProgram::TearDown();
  }
  std::string IniText() const override {
    return "[Tornvik]\n[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\n"
           "[PACKAGE CLASSES]\nDIP=\nSMD=\nTH=\n[PACKAGE CLASS ORDER]\nSMD=\nDIP=\n";
  }
  std::vector<std::string> StartWords() const override { return {dir_.win("work/layout.sch")}; }
  // The design the program opens, and its package library.
  virtual std::string DesignText() const { return UnpackagedLayout(); }
  virtual std::string PackageLibrary() const { return ExampleLibrary("layout.plb"); }
  static std::string ExampleLibrary(const std::string& name) {
    return drevna_program::ExampleDesignText("../libraries/" + name);
  }
  int Package() { return app_->schematicCommands->OnPackage(Context()); }
  // The occurrence assignments of the saved design file's @targets
  // section: "page;id:" -> "NAME=value" in their order.
  std::map<std::string, std::vector<std::string>> SavedTargets() {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(dir_.read("work/layout.sch"));
    std::string line;
    bool inTargets = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("@", 0) == 0) {
        inTargets = line == "@targets";
        continue;
      }
      if (!inTargets) continue;
      // "t <key> <attribute record>": the record's last word is NAME=value.
      std::istringstream words(line);
      std::string letter, key, word, assignment;
      words >> letter >> key;
      while (words >> word) assignment = word;
      if (letter == "t") out[key].push_back(assignment);
    }
    return out;
  }
  std::string LastBox() const { return td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back(); }

  std::vector<int> saved_;
};

// Function 0 on the unpackaged design, only unpackaged parts: the two nand
// gates share package U1 as its gates A and B, the resistors are R1 to R4,
// in the order of the parts on the page (the packager numbers each prefix
// from 1 and fills a package's free gates before opening the next). The
// design is saved with the assignments.
TEST_F(DrevnaPackage, PackageAndAssignNumbersThePartsAndSavesThem) {
  td::QueueDialogScript([](HWND dlg) {
    dts::Click(dlg, kPackageAndAssign);
    dts::Click(dlg, kOnlyUnpackaged);
    SetDlgItemText(dlg, 301, "1");
    dts::Click(dlg, IDOK);
  });
  EXPECT_EQ(Package(), 0) << LastBox();
  EXPECT_EQ(app_->GetStatusBar()->prompt, "Packaging complete.");
  EXPECT_EQ(g_annoFunction.m_value, 0);
  EXPECT_EQ(g_annoAssign.m_value, 0);
  const auto targets = SavedTargets();
  ASSERT_FALSE(targets.empty()) << dir_.read("work/layout.sch");
  auto has = [&](const std::string& key, const std::string& assignment) {
    auto it = targets.find(key);
    if (it == targets.end()) return false;
    for (const std::string& a : it->second)
      if (a == assignment) return true;
    return false;
  };
  const struct {
    const char* key;
    const char* pkgref;
    const char* gate;
  } expected[] = {{"1;1:", "U1", "A"}, {"1;2:", "U1", "B"}, {"1;3:", "R1", nullptr},
                  {"1;4:", "R2", nullptr}, {"1;5:", "R3", nullptr}, {"1;6:", "R4", nullptr}};
  for (const auto& e : expected) {
    EXPECT_TRUE(has(e.key, std::string("PKGREF=") + e.pkgref)) << e.key << "\n" << dir_.read("work/layout.sch");
    if (e.gate) {
      EXPECT_TRUE(has(e.key, std::string("GATE=") + e.gate)) << e.key;
    }
  }
}

// The priorities: the Package dialog's list is the program's order; the
// priorities dialog adds TH at the end; after OK (function 1, so nothing
// is packaged) the program's order is SMD, DIP, TH and the ini file says
// so. Cancel in the Package dialog after a changed list keeps the old
// order.
TEST_F(DrevnaPackage, AChangedPriorityListReplacesTheProgramsOrder) {
  ASSERT_EQ(GetPackageClasses().classOrder, (std::vector<std::string>{"SMD", "DIP"}));
  std::vector<std::string> shown, offeredClasses, offeredPriorities, after;
  td::QueueDialogScript([&](HWND dlg) {
    shown = dts::ComboLines(dlg, kPriorityCombo);
    dts::Click(dlg, kSetupPriorities);  // runs the next script
    after = dts::ComboLines(dlg, kPriorityCombo);
    dts::Click(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) {
    offeredClasses = dts::ListLines(dlg, kClassList);
    offeredPriorities = dts::ListLines(dlg, kPriorityList);
    dts::ChooseLine(dlg, kClassList, 2);
    dts::Click(dlg, kAdd);
    dts::Click(dlg, IDOK);
  });
  EXPECT_EQ(Package(), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"SMD", "DIP"}));
  EXPECT_EQ(offeredClasses, (std::vector<std::string>{"DIP", "SMD", "TH"}));
  EXPECT_EQ(offeredPriorities, (std::vector<std::string>{"SMD", "DIP"}));
  EXPECT_EQ(after, (std::vector<std::string>{"SMD", "DIP", "TH"}));
  // Cancelled: the copy is dropped.
  EXPECT_EQ(GetPackageClasses().classOrder, (std::vector<std::string>{"SMD", "DIP"}));
  EXPECT_EQ(dts::CrudiniValue(dir_, "PACKAGE CLASS ORDER", "TH"), "<none>");

  td::QueueDialogScript([&](HWND dlg) {
    dts::Click(dlg, 102);  // assign reference designators only
    dts::Click(dlg, kSetupPriorities);
    dts::Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {
    dts::ChooseLine(dlg, kClassList, 2);
    dts::Click(dlg, kAdd);
    dts::Click(dlg, IDOK);
  });
  EXPECT_EQ(Package(), 0) << LastBox();
  EXPECT_EQ(GetPackageClasses().classOrder, (std::vector<std::string>{"SMD", "DIP", "TH"}));
  // crudini lists the section's keys in the file's order.
  const std::string crudini = kstv::testing::FindTool("crudini");
  KSTV_REQUIRE_TOOL(!crudini.empty(), "crudini");
  std::string keys;
  ASSERT_EQ(kstv::testing::RunCapture({crudini, "--get", dir_.host("windows/kstv.ini"), "PACKAGE CLASS ORDER"}, &keys),
            0);
  EXPECT_EQ(keys, "SMD\nDIP\nTH\n");
}

// The example's package library with a second package type for the nand
// gates' package: SO14 after DIP14, with DIP14's pin numbers; the index
// that gives each package's place and length follows.
std::string TwoTypeLibrary(const std::string& example) {
  const std::string dip = "t DIP14\ng NAND\np IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";
  const std::string index = "symloc 7400 0 134\nsymloc RES 134 64\n";
  std::string text = example;
  const std::size_t at = text.find(dip);
  const std::size_t indexAt = text.find(index);
  if (at == std::string::npos || indexAt == std::string::npos) return "";
  std::string so = dip;
  so.replace(2, 5, "SO14");
  text.insert(at + dip.size(), so);
  const std::string grown = std::to_string(134 + so.size());
  text.replace(indexAt, index.size(), "symloc 7400 0 " + grown + "\nsymloc RES " + grown + " 64\n");
  return text;
}

// The nand gates' package with two package types of different classes,
// the through-hole DIP14 first and the surface-mount SO14 second, and no
// PKGTYPE on the parts: with the class order SMD before DIP, packaging
// gives both gates SO14, the type of the first class in the order that
// the package has; the resistors' package has the one type AXIAL, in no
// class, which stays theirs.
class DrevnaPackageClasses : public DrevnaPackage {
 protected:
  std::string IniText() const override {
    return "[Tornvik]\n[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\n"
           "[PACKAGE CLASSES]\nDIP=\nSMD=\n[PACKAGE TYPES]\nDIP14=DIP\nSO14=SMD\n"
           "[PACKAGE CLASS ORDER]\nSMD=\nDIP=\n";
  }
  std::string DesignText() const override { return UnpackagedLayout(true); }
  std::string PackageLibrary() const override { return TwoTypeLibrary(ExampleLibrary("layout.plb")); }
};

TEST_F(DrevnaPackageClasses, PackagingPicksThePackageTypeOfTheFirstClassInTheOrder) {
  ASSERT_EQ(GetPackageClasses().classOrder, (std::vector<std::string>{"SMD", "DIP"}));
  td::QueueDialogScript([](HWND dlg) {
    dts::Click(dlg, kPackageAndAssign);
    dts::Click(dlg, kOnlyUnpackaged);
    dts::Click(dlg, IDOK);
  });
  EXPECT_EQ(Package(), 0) << LastBox();
  const auto targets = SavedTargets();
  const std::pair<const char*, const char*> expected[] = {{"1;1:", "SO14"},  {"1;2:", "SO14"},
                                                          {"1;3:", "AXIAL"}, {"1;4:", "AXIAL"},
                                                          {"1;5:", "AXIAL"}, {"1;6:", "AXIAL"}};
  for (const auto& [key, type] : expected) {
    const auto it = targets.find(key);
    ASSERT_NE(it, targets.end()) << key << "\n" << dir_.read("work/layout.sch");
    std::vector<std::string> types;
    for (const std::string& a : it->second)
      if (a.rfind("PKGTYPE=", 0) == 0) types.push_back(a);
    EXPECT_EQ(types, (std::vector<std::string>{std::string("PKGTYPE=") + type})) << key;
  }
}

// The unpackaged design with the third resistor (part 5) numbered R2 by
// hand.
class DrevnaPackageNumberedByHand : public DrevnaPackage {
 protected:
  std::string DesignText() const override {
    std::string text = UnpackagedLayout();
    const std::string part = "part 5 RES 60 340 h\n", line = "a 0 s 13 0 10 -8 hln 100 REFDES=R2\n";
    const std::size_t at = text.find(part);
    if (at == std::string::npos) return "";
    text.insert(at + part.size(), line);
    // The page's block grew by the line: its index entry follows.
    const std::size_t index = text.find("pageloc 1 0 ");
    const std::size_t end = text.find(' ', index + 12);
    const long length = std::stol(text.substr(index + 12, end - index - 12));
    text.replace(index + 12, end - index - 12, std::to_string(length + static_cast<long>(line.size())));
    return text;
  }
};

// Assign Reference Designators Only, only unpackaged parts, from 1: the
// parts still numbered "?" are numbered on in page order and pass over the
// R2 the third resistor was given by hand, which it keeps: the resistors
// (parts 3 to 6) are R1, R3, R2 and R4 (counted by hand), read from the
// saved file's REFDES lines, each part's first after its "part" line.
TEST_F(DrevnaPackageNumberedByHand, AssignOnlyPassesOverADesignatorGivenByHand) {
  td::QueueDialogScript([](HWND dlg) {
    dts::Click(dlg, 102);  // assign reference designators only
    dts::Click(dlg, kOnlyUnpackaged);
    SetDlgItemText(dlg, 301, "1");
    dts::Click(dlg, IDOK);
  });
  EXPECT_EQ(Package(), 0) << LastBox();
  EXPECT_EQ(app_->GetStatusBar()->prompt, "Annotation complete.");
  app_->mainFrame->SendMessage(WM_COMMAND, 57603, 0);  // File > Save
  td::RunUntilIdle();
  std::map<std::string, std::string> designators;
  std::istringstream in(dir_.read("work/layout.sch"));
  std::string line, part;
  while (std::getline(in, line)) {
    if (line.rfind("part ", 0) == 0) {
      part = line.substr(0, line.find(' ', 5));
      continue;
    }
    const std::size_t at = line.find(" REFDES=");
    if (!part.empty() && line.rfind("a ", 0) == 0 && at != std::string::npos && !designators.count(part))
      designators[part] = line.substr(at + 8);
  }
  EXPECT_EQ(designators["part 3"], "R1");
  EXPECT_EQ(designators["part 4"], "R3");
  EXPECT_EQ(designators["part 5"], "R2");
  EXPECT_EQ(designators["part 6"], "R4");
}

// The example as packaged by hand, its values saved with the plain kind
// letter "s" (neither entered in a dialog nor assigned by packaging): the
// first nand gate is gate B of U1, the resistors are R4, R2 and R1 (parts
// 3, 5 and 6); the second nand gate (part 2) and the second resistor (part
// 4) are not packaged yet: their REFDES, PKGREF and GATE lines go.
class DrevnaPackageKeepsPlainReferences : public DrevnaPackage {
 protected:
  std::string DesignText() const override {
    const std::map<std::string, std::vector<std::pair<std::string, std::string>>> edits = {
        {"1", {{"REFDES=U1A", "REFDES=U1B"}, {"GATE=A", "GATE=B"}}},
        {"3", {{"REFDES=R1", "REFDES=R4"}, {"PKGREF=R1", "PKGREF=R4"}}},
        {"5", {{"REFDES=R3", "REFDES=R2"}, {"PKGREF=R3", "PKGREF=R2"}}},
        {"6", {{"REFDES=R4", "REFDES=R1"}, {"PKGREF=R4", "PKGREF=R1"}}}};
    std::istringstream in(drevna_program::ExampleDesignText("layout.sch"));
    std::string head, page, line, part;
    bool inPage = false;
    while (std::getline(in, line)) {
      if (line.rfind("*page 1", 0) == 0) inPage = true;
      if (line.rfind("part ", 0) == 0) part = line.substr(5, line.find(' ', 5) - 5);
      if (line.rfind("@conn", 0) == 0) part.clear();
      if (inPage && (part == "2" || part == "4") && line.rfind("a 0 s ", 0) == 0 &&
          (line.find("REFDES=") != std::string::npos || line.find("PKGREF=") != std::string::npos ||
           line.find("GATE=") != std::string::npos))
        continue;
      const auto edit = inPage ? edits.find(part) : edits.end();
      if (edit != edits.end()) {
        for (const auto& [from, to] : edit->second) {
          const std::size_t at = line.find(from);
          if (at != std::string::npos && at + from.size() == line.size()) line.replace(at, from.size(), to);
        }
      }
      (inPage ? page : head) += line + "\n";
    }
    const std::string index = "pageloc 1 0 2644 Layout";
    const std::size_t at = head.find(index);
    if (at == std::string::npos) return "";
    head.replace(at, index.size(), "pageloc 1 0 " + std::to_string(page.size()) + " Layout");
    return head + page;
  }
};

// Package and Assign, only unpackaged parts: the parts packaged by hand
// keep their package references and gates (nothing is assigned to them);
// the second nand gate takes U1's first free gate, A, and the second
// resistor the first number its group has left, R3 (R1, R2 and R4 are
// taken). Worked out by hand from the design above.
TEST_F(DrevnaPackageKeepsPlainReferences, OnlyUnpackagedPartsGetValues) {
  ASSERT_NE(DesignText().find("part 1 7400 200 100 h\na 0 s 13 0 10 -8 hln 100 REFDES=U1B\n"
                              "a 0 s 0:13 0 0 0 hln 100 PKGREF=U1\na 0 s 0:13 0 0 0 hln 100 GATE=B\n"),
            std::string::npos);
  td::QueueDialogScript([](HWND dlg) {
    dts::Click(dlg, kPackageAndAssign);
    dts::Click(dlg, kOnlyUnpackaged);
    SetDlgItemText(dlg, 301, "1");
    dts::Click(dlg, IDOK);
  });
  EXPECT_EQ(Package(), 0) << LastBox();
  EXPECT_EQ(app_->GetStatusBar()->prompt, "Packaging complete.");
  const auto targets = SavedTargets();
  std::map<std::string, std::vector<std::string>> references;
  for (const auto& [key, assignments] : targets)
    for (const std::string& a : assignments)
      if (a.rfind("PKGREF=", 0) == 0 || a.rfind("GATE=", 0) == 0) references[key].push_back(a);
  EXPECT_EQ(references, (std::map<std::string, std::vector<std::string>>{{"1;2:", {"PKGREF=U1", "GATE=A"}},
                                                                         {"1;4:", {"PKGREF=R3"}}}))
      << dir_.read("work/layout.sch");
}

}  // namespace drevna_package_test
}  // namespace
