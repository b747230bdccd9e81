// The schematic editor's application started, used and ended twice in one
// process, as a test program or a program that restarts its editor does.
// Each run opens the layout example (a design whose own symbol and package
// libraries sit beside it) with a configured symbol library and a marker
// library. The second run must find none of the libraries the first run
// read: its configured library is the file as it is now (the description
// was changed between the runs), the design's parts resolve through the
// design's own lists, and nothing the first run freed is reached.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"

namespace {
namespace drevna_second_run_test {

namespace td = kstv::testdriver;

std::string SourceFile(const std::string& relative) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A port symbol "P" described as description.
std::string PortBody(const std::string& description) {
  return "*symbol P\nd " + description + "\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 20 10 0 0 12\n";
}

// What one run found of its libraries.
struct RunSeen {
  bool started = false;
  int configuredCount = -1;
  std::string configuredDescription;
  int designParts = -1;
  bool designSymbolFound = false;
  bool designPackageFound = false;
};

class DrevnaSecondRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=" + dir_.win("libs") +
                                       "\r\n[Tornvik]\r\nmarkerlib=marker.slb\r\n[PART LIBS]\r\nLIB1=parts.slb\r\n");
    dir_.write("libs/marker.slb", LibraryText({{"M", PortBody("marker")}}));
    dir_.write("work/layout.sch", drevna_program::ExampleDesignText("layout.sch"));
    dir_.write("libraries/layout.slb", SourceFile("examples/libraries/layout.slb"));
    dir_.write("libraries/layout.plb", SourceFile("examples/libraries/layout.plb"));
  }
  void TearDown() override { unsetenv("KSTV_DESKTOP"); }

  // One run on a desktop of its own with the configured library described
  // as description; the program is ended the way every drevna test ends it.
  RunSeen Run(const std::string& desktop, const std::string& description) {
    dir_.write("libs/parts.slb", LibraryText({{"P", PortBody(description)}}));
    setenv("KSTV_DESKTOP", dir_.host(desktop).c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    RunSeen seen;
    CDrevnaApp* app = drevna_program::StartProgram(
        {"/i", dir_.win("windows/kstv.ini"), dir_.win("work/layout.sch")}, &seen.started);
    if (seen.started) Look(app, &seen);
    drevna_program::StopProgram(app);
    DesktopReset();
    return seen;
  }

  static void Look(CDrevnaApp* app, RunSeen* seen) {
    CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
    seen->configuredCount = registry->GetCount();
    if (auto* parts = dynamic_cast<CSymbolLibrary*>(registry->GetAt(0))) {
      char description[80] = "";
      if (CLibEntry* entry = parts->index->FindEntry("P"))
        if (parts->GetDescription(entry, description, sizeof description) == 0)
          seen->configuredDescription = description;
    }
    POSITION p = app->schematicTemplate->GetFirstDocPosition();
    auto* doc = p ? dynamic_cast<CDrevnaDoc*>(app->schematicTemplate->GetNextDoc(p)) : nullptr;
    CSchematic* design = doc ? doc->design : nullptr;
    if (design == nullptr) return;
    CSchPage* page = nullptr;
    design->FindLoadedPage(1, &page);
    if (page) seen->designParts = page->GetPartList()->GetCount();
    seen->designSymbolFound = design->symbolLibraries &&
                              FindLibraryEntry(design->symbolLibraries, "7400", 0, nullptr, nullptr) != nullptr;
    int error = 0;
    seen->designPackageFound =
        design->packageLibraries && design->packageLibraries->FindPackage("7400", &error, 0, nullptr) != nullptr;
  }

  kstv::testing::TestDir dir_;
};

TEST_F(DrevnaSecondRun, TheSecondRunReadsItsLibrariesAfreshAndReachesNothingTheFirstFreed) {
  // Expected values from the fixture files: layout.sch places two 7400
  // gates and four resistors on its one page; its own libraries hold 7400.
  int run = 0;
  for (const char* description : {"first run", "second run"}) {
    SCOPED_TRACE(description);
    const RunSeen seen = Run("desktop" + std::to_string(++run), description);
    ASSERT_TRUE(seen.started);
    EXPECT_EQ(seen.configuredCount, 1);
    EXPECT_EQ(seen.configuredDescription, description);
    EXPECT_EQ(seen.designParts, 6);
    EXPECT_TRUE(seen.designSymbolFound);
    EXPECT_TRUE(seen.designPackageFound);
  }
}

}  // namespace drevna_second_run_test
}  // namespace
