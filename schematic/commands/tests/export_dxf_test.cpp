// The DXF export command with a scripted editor around it: pages 1 and 3 of
// three stacked with their border margins (limits and the place of every
// page's border worked by hand and read back with ezdxf, the prologue
// against the one written down in dxf_check.py), the area export, refused
// names, unopenable targets, pages that cannot be loaded, mixed inch and
// metric pages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/commands/export_dxf.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/render/dxf_device.h"
#include "schematic/sheets/page.h"

namespace {
namespace export_dxf_test {

// The editor as a script: the dialog's answer and choices, the file chosen,
// and a log of warnings and prompts. Pages come from the test design.
class ScriptedUi : public CDxfExportUi {
 public:
  int dialogAnswer = IDOK;
  std::vector<int> pages;  // flags the user leaves selected (empty: as offered)
  bool areaOnly = false;
  int fileAnswer = 1;
  std::string path;
  std::vector<int> warnings;
  std::vector<std::string> prompts;
  std::string templateSeen;
  CDxfExportRecord offered;  // the record as the dialog received it

  int RunDialog(const char* templateName, CDialogRecord* dialogRecord) override {
    templateSeen = templateName;
    auto* record = static_cast<CDxfExportRecord*>(dialogRecord);
    offered = *record;
    if (!pages.empty()) record->pageFlags = pages;
    record->areaOnly = areaOnly;
    return dialogAnswer;
  }
  int ChooseFile(const char*, unsigned, const char*, const char*, unsigned, std::string* out) override {
    *out = path;
    return fileAnswer;
  }
  void Warn(int id, const char*) override { warnings.push_back(id); }
  void Prompt(const char* text) override { prompts.push_back(text); }
  int SetCursorShape(int shape) override {
    const int previous = m_cursor;
    m_cursor = shape;
    return previous;
  }
  int GetPage(CSchematic* design, int number, CSchPage** page, int* loadedNow) override {
    *loadedNow = 0;
    if (int rc = design->FindLoadedPage(number, page)) return rc;
    if (*page) return 0;
    *loadedNow = 1;
    return design->GetPage(number, page, 0);
  }
  // The pages drawn, in order, as their prompts tell.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const std::string& p : prompts)
      if (p.rfind("Exporting page ", 0) == 0) out.push_back(p.substr(15));
    return out;
  }

 private:
  int m_cursor = 0;
};

struct Design {
  TestSchematic schematic;
  std::vector<std::unique_ptr<CSchPage>> pages;
  CSchPage* Page(int width, int height, int letter) {
    pages.emplace_back(new CSchPage(&schematic));
    pages.back()->SetSize(width, height, letter, letter == 'x' ? 'm' : 'i');
    AddTestPage(&schematic, pages.back().get());
    return pages.back().get();
  }
};

std::string Check(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/python3", std::string(KSTV_SCH_TEST_DIR) + "/render/tests/dxf_check.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  const int rc = kstv::testing::RunCapture(argv, &out, true);
  return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
}

TEST(ExportDxf, PagesOneAndThreeStackWithPageThreeLowest) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  kstv::testing::TestDir t;
  Design d;
  d.Page(1000, 800, 'X');
  d.Page(900, 700, 'X');
  d.Page(1200, 600, 'X');
  CDxfExportContext context;
  context.design = &d.schematic;
  context.pageNumber = 2;
  ScriptedUi ui;
  ui.pages = {1, 0, 1};
  ui.path = t.win("work/out.DXF");
  ASSERT_EQ(ExportDxf(&ui, &context), 1);
  EXPECT_EQ(ui.templateSeen, "DLGSCHEXPORT");
  // The dialog opens on the design with the first page chosen and the area
  // box unavailable.
  EXPECT_EQ(ui.offered.design, &d.schematic);
  EXPECT_EQ(ui.offered.currentPage, 2);
  EXPECT_FALSE(ui.offered.areaAvailable);
  EXPECT_FALSE(ui.offered.areaOnly);
  EXPECT_EQ(ui.offered.pageFlags, (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(ui.warnings.empty());
  EXPECT_EQ(ui.Drawn(), (std::vector<std::string>{"3", "1"}));
  EXPECT_EQ(ui.prompts.back(), "Export complete.");
  // User size pages in inches at pin-to-pin 10 keep their numbers; the user
  // size border margins are 38 and 25 on every side. Page 3 at the bottom:
  // widest 1200 + 76, heights 600 + 50 and 800 + 50.
  EXPECT_EQ(Check({"prologue", t.host("work/out.DXF"), "0", "0", "1276", "1500"}), "OK\n");
  EXPECT_EQ(Check({"stack", t.host("work/out.DXF"), "1200 600 38 25", "1000 800 38 25"}), "OK\n");
}

// A page read from a block holding one box.
CSchPage* PageWithBox(kstv::testing::TestDir& t, Design& d) {
  CSchPage* page = d.Page(1000, 800, 'X');
  t.write("work/box.blk", "*page 1 0 1000 800 iX\n@graphics\nr 12 r 0 200 200 300 300\n");
  CManagedFile in(CPathName(t.win("work/box.blk").c_str()), "rb");
  EXPECT_EQ(page->ReadBlockFrom(&in), 0);
  EXPECT_EQ(page->GetGraphicList()->GetCount(), 1);
  return page;
}

TEST(ExportDxf, AreaLimitsAreTheAreaTimesTheScale) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  kstv::testing::TestDir t;
  Design d;
  CDxfExportContext context;
  context.design = &d.schematic;
  context.page = PageWithBox(t, d);
  context.hasArea = true;
  context.area = CSchRect(100, 150, 500, 400);
  ScriptedUi ui;
  ui.areaOnly = true;
  ui.path = t.win("work/area.dxf");
  ASSERT_EQ(ExportDxf(&ui, &context), 1);
  EXPECT_TRUE(ui.offered.areaAvailable);
  EXPECT_TRUE(ui.offered.areaOnly);  // the box starts checked
  EXPECT_EQ(ui.offered.pageFlags, (std::vector<int>{0}));
  EXPECT_TRUE(ui.Drawn().empty());
  EXPECT_EQ(Check({"prologue", t.host("work/area.dxf"), "100", "150", "500", "400"}), "OK\n");
  // The area keeps its page coordinates, flipped inside it: y becomes
  // 150 + 400 - y, so the box (200,200)-(300,300) lies at y 3.5 and 2.5.
  EXPECT_EQ(Check({"points", t.host("work/area.dxf"), "2", "3.5", "3", "3.5", "3", "2.5", "2", "2.5"}), "OK\n");
}

TEST(ExportDxf, RefusalsWriteNothing) {
  kstv::testing::TestDir t;
  Design d;
  d.Page(1000, 800, 'X');
  CDxfExportContext context;
  context.design = &d.schematic;
  const struct {
    std::string path;
    int dialog, file;
    int warning;
  } cases[] = {
      {"work/out.txt", IDOK, 1, kDxfBadName},          {"work/noext", IDOK, 1, kDxfBadName},
      {"work/missing/dir/out.dxf", IDOK, 1, kDxfCannotOpen}, {"work/cancel.dxf", IDCANCEL, 1, 0},
      {"work/cancel2.dxf", IDOK, 0, 0},
  };
  for (const auto& c : cases) {
    ScriptedUi ui;
    ui.path = t.win(c.path);
    ui.dialogAnswer = c.dialog;
    ui.fileAnswer = c.file;
    EXPECT_EQ(ExportDxf(&ui, &context), 0) << c.path;
    EXPECT_FALSE(t.exists(c.path)) << c.path;
    EXPECT_EQ(ui.warnings, c.warning ? std::vector<int>{c.warning} : std::vector<int>{}) << c.path;
    EXPECT_TRUE(ui.Drawn().empty());
    // A cancelled dialog or chooser ends with the prompt "Export complete.".
    if (c.warning == 0) {
      EXPECT_EQ(ui.prompts, std::vector<std::string>{"Export complete."});
    }
  }
  EXPECT_EQ(ExportDxf(nullptr, &context), 0);
  ScriptedUi ui;
  EXPECT_EQ(ExportDxf(&ui, nullptr), 0);
}

TEST(ExportDxf, PageThatCannotLoadLeavesNoFile) {
  kstv::testing::TestDir t;
  Design d;
  d.Page(1000, 800, 'X');
  d.schematic.loadError = 2820;
  CDxfExportContext context;
  context.design = &d.schematic;
  ScriptedUi ui;
  ui.path = t.win("work/out.dxf");
  EXPECT_EQ(ExportDxf(&ui, &context), 0);
  EXPECT_EQ(ui.warnings, std::vector<int>{kDxfPageLoadFailed});
  EXPECT_FALSE(t.exists("work/out.dxf"));
  EXPECT_NE(ui.prompts.back(), "Export complete.");
}

// Writes that fail (every write past the file size limit 0, as on a full
// disk) are reported with the file layer's code, and the file an earlier
// export left stays as it was, with no temporary beside it.
TEST(ExportDxf, FailedWritesAreReportedAndTheOldFileKept) {
  kstv::testing::TestDir t;
  t.write("work/full.dxf", "last export\n");
  Design d;
  d.Page(1000, 800, 'X');
  CDxfExportContext context;
  context.design = &d.schematic;
  ScriptedUi ui;
  ui.path = t.win("work/full.dxf");
  int exported = -1;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { exported = ExportDxf(&ui, &context); }));
  EXPECT_EQ(exported, 0);
  EXPECT_EQ(ui.warnings, std::vector<int>{801});
  EXPECT_EQ(t.read("work/full.dxf"), "last export\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.host("work")), {}), 1);
  for (const std::string& p : ui.prompts) EXPECT_NE(p, "Export complete.");
}

TEST(ExportDxf, MixedUnitsCompleteTheFileThenWarn) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  kstv::testing::TestDir t;
  Design d;
  d.Page(1000, 800, 'X');
  d.Page(297, 210, 'x');
  CDxfExportContext context;
  context.design = &d.schematic;
  ScriptedUi ui;
  ui.pages = {1, 1};
  ui.path = t.win("work/mixed.dxf");
  EXPECT_EQ(ExportDxf(&ui, &context), 1);
  EXPECT_EQ(ui.warnings, std::vector<int>{kDxfMixedUnits});
  EXPECT_EQ(ui.Drawn(), (std::vector<std::string>{"2", "1"}));
  // The metric page at pin-to-pin 10 is 297 * 4 by 210 * 4 units with
  // margins 10 * 4 and 6 * 4: the whole drawing, trailer included.
  EXPECT_EQ(Check({"stack", t.host("work/mixed.dxf"), "1188 840 40 24", "1000 800 38 25"}), "OK\n");
  EXPECT_EQ(Check({"prologue", t.host("work/mixed.dxf"), "0", "0", "1268", "1738"}), "OK\n");
  EXPECT_EQ(d.schematic.unloads, 2);  // both pages were loaded for the export
}

}  // namespace export_dxf_test
}  // namespace
