// The DXF export command with a scripted editor around it: pages 1 and 3 of
// three stacked with their border margins (limits worked by hand and read
// back with ezdxf), the area export, refused names, unopenable targets,
// pages that cannot be loaded, mixed inch and metric pages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/commands/export_dxf.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/render/dxf_device.h"
#include "schematic/sheets/page.h"

namespace {

// The editor as a script: the dialog's answer, the file chosen, and a log of
// warnings and prompts. A page "draws" the line along its top edge after
// setting its border margins as drawing origin, as a page does.
class ScriptedUi : public CDxfExportUi {
 public:
  int dialogAnswer = 1;
  std::vector<int> pages;  // flags the user leaves selected (empty: as offered)
  bool areaOnly = false;
  int fileAnswer = 1;
  std::string path;
  std::vector<int> warnings;
  std::vector<std::string> prompts;
  std::string templateSeen;
  int drawn = 0;

  int RunDialog(const char* templateName, CDxfExportRecord* record) override {
    templateSeen = templateName;
    if (!pages.empty()) record->pageFlags = pages;
    record->areaOnly = areaOnly;
    return dialogAnswer;
  }
  int ChooseFile(const char*, const char*, const char*, const char*, unsigned, std::string* out) override {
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
  void DrawPage(CSchPage* page, COutputDevice* device, const CSchRect* area) override {
    ++drawn;
    if (area) {
      device->DrawLine(area->left, area->top, area->right, area->top);
      return;
    }
    const bool metric = page->GetSizeLetter() == 'x';
    device->SetDrawOrigin(metric ? 10 : 38, metric ? 6 : 25);
    device->DrawLine(0, 0, page->GetUserWidth(), 0);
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
  ScriptedUi ui;
  ui.pages = {1, 0, 1};
  ui.path = t.win("work/out.DXF");
  ASSERT_EQ(ExportDxf(&ui, &context), 1);
  EXPECT_EQ(ui.templateSeen, "DLGSCHEXPORT");
  EXPECT_TRUE(ui.warnings.empty());
  EXPECT_EQ(ui.drawn, 2);
  EXPECT_EQ(ui.prompts.back(), "Export complete.");
  // Margins 38 x 25 on every side: widest 1200 + 76, heights 650 + 850.
  EXPECT_EQ(Check({"limits", t.host("work/out.DXF"), "0", "0", "12.76", "15"}), "OK\n");
  const std::string text = t.read("work/out.DXF");
  // Page 3 first: its top edge at 600 + 25; page 1's at 800 + 650 + 25.
  const size_t third = text.find(" 10\n0.38\n 20\n6.25\n 11\n12.38\n 21\n6.25\n");
  const size_t first = text.find(" 10\n0.38\n 20\n14.75\n 11\n10.38\n 21\n14.75\n");
  EXPECT_NE(third, std::string::npos) << text;
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_LT(third, first);
}

TEST(ExportDxf, AreaLimitsAreTheAreaTimesTheScale) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf");
  kstv::testing::TestDir t;
  Design d;
  CSchPage* page = d.Page(1000, 800, 'X');
  CDxfExportContext context;
  context.design = &d.schematic;
  context.page = page;
  context.hasArea = true;
  context.area = CSchRect(100, 150, 500, 400);
  ScriptedUi ui;
  ui.areaOnly = true;
  ui.path = t.win("work/area.dxf");
  ASSERT_EQ(ExportDxf(&ui, &context), 1);
  EXPECT_EQ(Check({"limits", t.host("work/area.dxf"), "1", "1.5", "5", "4"}), "OK\n");
  // The area keeps its page coordinates, flipped inside it: its top edge
  // y 150 lies at 150 + 400 - 150.
  EXPECT_NE(t.read("work/area.dxf").find(" 10\n1\n 20\n4\n 11\n5\n 21\n4\n"), std::string::npos);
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
      {"work/out.txt", 1, 1, kDxfBadName},          {"work/noext", 1, 1, kDxfBadName},
      {"work/missing/dir/out.dxf", 1, 1, kDxfCannotOpen}, {"work/cancel.dxf", 0, 1, 0},
      {"work/cancel2.dxf", 1, 0, 0},
  };
  for (const auto& c : cases) {
    ScriptedUi ui;
    ui.path = t.win(c.path);
    ui.dialogAnswer = c.dialog;
    ui.fileAnswer = c.file;
    EXPECT_EQ(ExportDxf(&ui, &context), 0) << c.path;
    EXPECT_FALSE(t.exists(c.path)) << c.path;
    EXPECT_EQ(ui.warnings, c.warning ? std::vector<int>{c.warning} : std::vector<int>{}) << c.path;
    EXPECT_EQ(ui.drawn, 0);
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

TEST(ExportDxf, FailedWritesAreReportedAndTheFileRemoved) {
  kstv::testing::TestDir t;
  // A target whose writes fail: a name that leads to a full disk.
  ASSERT_EQ(symlink("/dev/full", t.host("work/full.dxf").c_str()), 0);
  Design d;
  d.Page(1000, 800, 'X');
  CDxfExportContext context;
  context.design = &d.schematic;
  ScriptedUi ui;
  ui.path = t.win("work/full.dxf");
  EXPECT_EQ(ExportDxf(&ui, &context), 0);
  EXPECT_EQ(ui.warnings, std::vector<int>{801});
  EXPECT_FALSE(t.exists("work/full.dxf"));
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
  EXPECT_EQ(ui.drawn, 2);
  const std::string text = t.read("work/mixed.dxf");
  EXPECT_EQ(text.substr(text.size() - 19), "  0\nENDSEC\n  0\nEOF\n");
  EXPECT_EQ(d.schematic.unloads, 2);  // both pages were loaded for the export
}

}  // namespace
