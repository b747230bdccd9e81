// The shared library lists filled from the suite ini file: the package
// library an entry of "PART LIBS" names (malformed entries skipped), the
// walk that ends at the first missing key, the footprint libraries kept
// once however often they are listed, the padstack library read only from
// LIB1 and only into a design without padstacks, and the status line
// while libraries load. The expected lists are worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/fp_library.h"
#include "board/model/library_lists.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_classes.h"

namespace {
namespace library_lists_test {

using Texts = std::vector<std::string>;

std::string ReadSource(const std::string& relative) {
  std::string text;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/" + relative).c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// The status line as the main window would show it.
class StatusLine : public PCBMainLayerBoxes {
 public:
  int ShowStatusText(const char* text) override {
    shown.emplace_back(text);
    return 1;
  }
  Texts shown;
};

class LibraryLists : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLibPath_ = g_libPath.m_value;
    g_libPath.Set(dir_.win("work/libs").c_str());
    previousReporter_ = SetLibraryReporter(&BoardDiagReporter());
  }
  void TearDown() override {
    PCBLibraryLists::ReleaseSharedLibraries();
    SetLibraryReporter(previousReporter_);
    g_libPath.Set(savedLibPath_.c_str());
  }
  void Ini(const std::string& text) { dir_.write("windows/kstv.ini", text); }
  void Put(const std::string& name, const std::string& bytes) { dir_.write("work/libs/" + name, bytes); }
  static std::string FileNameAt(CLibraryFile* library) {
    return library != nullptr ? static_cast<const char*>(library->GetFileName()) : "";
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  CDiagReporter* previousReporter_ = nullptr;
  std::string savedLibPath_;
};

struct EntryCase {
  std::string entry;
  std::string file;  // "" for an entry that is skipped
};

// The file is the first piece followed by the one piece after the last
// comma, both worked out by hand from each entry; double quotes group, so
// a comma, blank or bracket inside them is part of its piece.
TEST(PartLibsEntry, AWellFormedEntryNamesItsPackageLibraryAndAMalformedOneNone) {
  const EntryCase cases[] = {
      {"std [.slb, .plb]", "std.plb"},
      {"usr [.slb , .plb]", "usr.plb"},
      {"std[.slb,.plb]", "std.plb"},
      {"\"C:\\my libs\\std\" [.slb, .plb]", "C:\\my libs\\std.plb"},
      {"usr\t[.slb,\t.plb]", "usr.plb"},
      {"\"std\"  [\".slb\",\".plb\"]", "std.plb"},  // as the package list editor writes it
      {"\"pk\"  [,\".plb\"]", "pk.plb"},
      {"\"pk\"  [,.plb]", "pk.plb"},
      {"std  [\".slb\",\".plb\"]", "std.plb"},
      {"\"sym\" [.slb]", ""},
      {"std [.slb, .plb, .xlb]", "std.xlb"},  // the last kind
      {"std .slb,.plb", "std.plb"},            // no bracket: the kinds follow the name
      {"\"a [b\" [.slb,.plb]", "a [b.plb"},
      {"\"std\" [\".s,x\",\".plb\"]", "std.plb"},
      {"a]b [.slb,.plb]", "a]b.plb"},
      {"usr [.slb]", ""},               // no comma: a symbol library only
      {"usr", ""},                      // one piece
      {"", ""},
      {"std [.slb, .plb .x]", ""},      // two pieces after the last comma
      {"std [.slb, ]", ""},             // none
      {"[.slb, .plb]", ""},             // no name before the list
      {"\"a,b\" [.slb]", ""},           // the only comma is the name's
      {"\"x\" \"a,b\"", ""},
      {"std [\".slb,.plb\"]", ""},       // the comma is inside the symbol kind
      {"std ,x[.slb]", ""},              // the comma is before the bracket
      // Malformed: a double quote left open, a "[" never closed, longer
      // than a setting holds. Cut, each would name some other file.
      {"x [\".s,\".p\"]", ""},
      {"\"std [.slb,.plb]", ""},
      {"std\" [.slb,.plb]", ""},
      {"std [.slb,.plb", ""},
      {"std ].slb,.plb", "std.plb"},     // a "]" alone closes nothing and opens nothing
      {"\"" + std::string(500, 'n') + "\" [.slb,.plb]", ""},
      {std::string(503, 'n') + " [.s,.p]", std::string(503, 'n') + ".p"},  // 511 characters
      {std::string(504, 'n') + " [.s,.p]", ""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(PackageLibraryOfEntry(c.entry), c.file);
  }
}

// The package classes are read from the ini's three sections when the
// shared lists are made (the first environment) and emptied with them at
// exit; nothing is written back.
TEST_F(LibraryLists, ThePackageClassesAreReadWithTheListsAndDroppedAtExit) {
  const std::string ini =
      "[PACKAGE CLASSES]\nDIP=\nSMD=\n"
      "[PACKAGE TYPES]\nDIP14=DIP\nSO8=SMD\n"
      "[PACKAGE CLASS ORDER]\nSMD=\n";
  Ini(ini);
  PCBLibraryLists::ReleaseSharedLibraries();
  GetPackageClasses() = CPackageClasses();
  {
    PCBLibraryLists lists;
    const CPackageClasses& classes = GetPackageClasses();
    EXPECT_EQ(classes.classes, (Texts{"DIP", "SMD"}));
    EXPECT_EQ(classes.classOrder, (Texts{"SMD"}));
    ASSERT_EQ(classes.typeClasses.size(), 2u);
    EXPECT_EQ(classes.typeClasses[0].type, "DIP14");
    EXPECT_EQ(classes.typeClasses[0].className, "DIP");
    EXPECT_EQ(classes.IsTypeInClass("so8", "smd"), 1);
    // A second environment makes nothing again: an ini changed since is
    // not read.
    Ini("[PACKAGE CLASSES]\nTHT=\n");
    PCBLibraryLists second;
    EXPECT_EQ(GetPackageClasses().classes, (Texts{"DIP", "SMD"}));
  }
  PCBLibraryLists::ReleaseSharedLibraries();
  EXPECT_TRUE(GetPackageClasses().classes.empty());
  EXPECT_TRUE(GetPackageClasses().classOrder.empty());
  EXPECT_TRUE(GetPackageClasses().typeClasses.empty());
  EXPECT_EQ(dir_.read("windows/kstv.ini"), "[PACKAGE CLASSES]\nTHT=\n");
}

TEST_F(LibraryLists, PackageLibrariesLoadUpToTheFirstMissingKeySkippingMalformedEntries) {
  Put("src.plb", ReadSource("examples/libraries/packages.plb"));
  Put("other.plb", ReadSource("examples/libraries/packages.plb"));
  Ini("[PART LIBS]\nLIB1=src [.slb, .plb]\nLIB3=other [.slb, .plb]\n");
  PCBLibraryLists lists;
  StatusLine status;
  EXPECT_EQ(lists.LoadPackageLibraries(&status), 0);
  CPackageLibraryRegistry* list = PCBLibraryLists::PackageLibraries();
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(FileNameAt(list->GetAt(0)), "src.plb");
  EXPECT_NE(list->GetAt(0)->GetIndex()->FindEntry("GATES7"), nullptr);
  EXPECT_EQ(status.shown, (Texts{"Loading library: src.plb...", ""}));

  // Loaded: Ensure leaves the list; after the unload it loads again.
  Ini("[PART LIBS]\nLIB1=junk\nLIB2=missing [.slb, .plb]\nLIB3=usr [.slb]\nLIB4=other [.slb, .plb]\n");
  lists.EnsurePackageLibraries(nullptr);
  EXPECT_EQ(list->GetCount(), 1);
  lists.UnloadPackageLibraries();
  EXPECT_EQ(list->GetCount(), 0);
  reports_.client.Clear();
  status.shown.clear();
  EXPECT_EQ(lists.LoadPackageLibraries(&status), 1);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(FileNameAt(list->GetAt(0)), "other.plb");
  EXPECT_EQ(status.shown, (Texts{"Loading library: missing.plb...", "Loading library: other.plb...", ""}));
  ASSERT_EQ(reports_.client.Texts().size(), 1u);
  EXPECT_NE(reports_.client.Texts()[0].find("Library not found: "), std::string::npos) << reports_.client.Texts()[0];
  EXPECT_NE(reports_.client.Texts()[0].find("missing.plb"), std::string::npos) << reports_.client.Texts()[0];
}

TEST_F(LibraryLists, AFootprintLibraryListedUnderManyKeysIsKeptOnceAndEveryKeyIsRead) {
  Put("smt.flb", ReadSource("examples/libraries/footprints_smt.flb"));
  Put("board.flb", ReadSource("examples/libraries/footprints_board.flb"));
  std::string ini = "[TRAZELON FOOTPRINTS]\n";
  for (int key = 1; key <= 10; ++key) ini += "LIB" + std::to_string(key) + "=smt.flb\n";
  // The first token is the name, quotes grouping; ".flb" when it has none.
  ini += "LIB11=\"board\" the through-hole parts\n";
  Ini(ini);
  PCBLibraryLists lists;
  StatusLine status;
  EXPECT_EQ(lists.LoadFootprintLibraries(&status), 0);
  FPLibraryList* list = PCBLibraryLists::FootprintLibraries();
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(FileNameAt(list->GetAt(0)), "smt.flb");
  EXPECT_EQ(FileNameAt(list->GetAt(1)), "board.flb");
  ASSERT_EQ(status.shown.size(), 12u);
  EXPECT_EQ(status.shown[10], "Loading library: board.flb...");
  EXPECT_EQ(status.shown[11], "");

  lists.EnsureFootprintLibraries(nullptr);
  EXPECT_EQ(list->GetCount(), 2);
  lists.UnloadAllLibraries();
  EXPECT_EQ(list->GetCount(), 0);
  // A missing library: reported, its open's code answered.
  Ini("[TRAZELON FOOTPRINTS]\nLIB1=board.flb\nLIB2=gone.flb\n");
  lists.EnsureFootprintLibraries(nullptr);
  EXPECT_EQ(list->GetCount(), 1);
  lists.UnloadFootprintLibraries();
  EXPECT_EQ(lists.LoadFootprintLibraries(nullptr), 1027);
  // A value longer than a setting holds is never opened under a cut name:
  // it is reported and the walk goes on.
  lists.UnloadFootprintLibraries();
  Ini("[TRAZELON FOOTPRINTS]\nLIB1=" + std::string(600, 'f') + ".flb\nLIB2=board.flb\n");
  reports_.client.Clear();
  EXPECT_EQ(lists.LoadFootprintLibraries(nullptr), 0);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(FileNameAt(list->GetAt(0)), "board.flb");
  ASSERT_EQ(reports_.client.Texts().size(), 1u);
  EXPECT_EQ(reports_.client.Texts()[0].find("Library not found: "), 0u) << reports_.client.Texts()[0];
}

TEST_F(LibraryLists, OneFootprintLibraryOpenedForTheCallerIsNeverListed) {
  Put("board.flb", ReadSource("examples/libraries/footprints_board.flb"));
  PCBLibraryLists lists;
  int error = -1;
  FPLibrary* library = lists.OpenFootprintLibraryFile(dir_.win("work/libs/board.flb").c_str(), &error);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_NE(library->GetIndex()->FindEntry("DIP14"), nullptr);
  EXPECT_EQ(PCBLibraryLists::FootprintLibraries()->GetCount(), 0);
  lists.DeleteFootprintLibrary(library);
  library = lists.OpenFootprintLibraryFile(dir_.win("work/libs/none.flb").c_str(), &error);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(error, 805);
  lists.DeleteFootprintLibrary(library);
}

constexpr char kPadstackLibrary[] =
    "*Trazelon PadStack Library Version 6.2 - Format 1.1\n"
    "*padStacks\n"
    "@padStack SQ60 0.035 1.5 -2 0.01 0 0.002 0.001 0\n"
    "description: square\n"
    "template: square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Component [Top] square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Solder [Bottom] square 0.06 0.06 0.01 0 0.01\n";

TEST_F(LibraryLists, ThePadstackLibraryIsReadFromLib1IntoADesignWithoutPadstacks) {
  Put("pads.psl", kPadstackLibrary);
  PCBDesign design;
  PCBItemContext view;
  view.design = &design;
  view.layers = design.GetLayerTable();
  PCBLibraryLists lists;

  // The rule check's errors and its last board check outlive a failed
  // load, not a good one: they were found with the pads before.
  DRCErrorIter(&design.GetErrors()).Append(new PCBDrcError);
  design.GetRuleCheck().lastCheckedLevel = 3;
  Ini("[TRAZELON PADSTACKS]\nLIB2=pads.psl\n");  // never read
  EXPECT_EQ(lists.EnsurePadstackLibrary(&view), 0);
  EXPECT_EQ(design.GetPadstackDefinitions().Count(), 0);
  Ini("[TRAZELON PADSTACKS]\nLIB1=gone.psl\n");
  EXPECT_EQ(lists.EnsurePadstackLibrary(&view), 1);
  EXPECT_EQ(design.GetPadstackDefinitions().Count(), 0);

  EXPECT_EQ(DRCErrorIter(&design.GetErrors()).Count(), 1);
  EXPECT_EQ(design.GetRuleCheck().lastCheckedLevel, 3);

  Ini("[TRAZELON PADSTACKS]\nLIB1=pads.psl\n");
  EXPECT_EQ(lists.EnsurePadstackLibrary(&view), 0);
  ASSERT_EQ(design.GetPadstackDefinitions().Count(), 1);
  EXPECT_EQ(DRCErrorIter(&design.GetErrors()).Count(), 0);
  EXPECT_EQ(design.GetRuleCheck().lastCheckedLevel, -1);
  EXPECT_EQ(std::string(design.GetPadstackDefinitions().At(0)->GetName()), "SQ60");
  // Held already: not read again (the file would add nothing, but is gone).
  dir_.write("work/libs/pads.psl", "");
  EXPECT_EQ(lists.EnsurePadstackLibrary(&view), 0);
  EXPECT_EQ(design.GetPadstackDefinitions().Count(), 1);
  // A file that holds no definition.
  PCBDesign empty;
  PCBItemContext emptyView;
  emptyView.design = &empty;
  emptyView.layers = empty.GetLayerTable();
  EXPECT_EQ(lists.LoadPadstackLibrary(&emptyView), 1);
}

// An entry longer than a setting holds would name another library if it
// were cut: it is said, nothing is opened under it, the walk goes on.
TEST_F(LibraryLists, AnEntryTooLongToReadIsReportedAndNothingOpenedUnderIt) {
  Put("src.plb", ReadSource("examples/libraries/packages.plb"));
  Put("pads.psl", kPadstackLibrary);
  const std::string tooLong = std::string(600, 's') + " [.slb, .plb]";
  Ini("[PART LIBS]\nLIB1=" + tooLong + "\nLIB2=src [.slb, .plb]\n[TRAZELON PADSTACKS]\nLIB1=pads.psl" +
      std::string(600, ' ') + "x\n");
  PCBLibraryLists lists;
  EXPECT_EQ(lists.LoadPackageLibraries(nullptr), 1);
  CPackageLibraryRegistry* list = PCBLibraryLists::PackageLibraries();
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(FileNameAt(list->GetAt(0)), "src.plb");
  PCBDesign design;
  PCBItemContext view;
  view.design = &design;
  view.layers = design.GetLayerTable();
  EXPECT_EQ(lists.LoadPadstackLibrary(&view), 1);
  EXPECT_EQ(design.GetPadstackDefinitions().Count(), 0);
  const Texts texts = reports_.client.Texts();
  ASSERT_EQ(texts.size(), 2u);
  for (const std::string& text : texts) EXPECT_EQ(text.rfind("Library not found: ", 0), 0u) << text;
  EXPECT_NE(texts[0].find("ssss"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("pads.psl"), std::string::npos) << texts[1];
}

}  // namespace library_lists_test
}  // namespace
