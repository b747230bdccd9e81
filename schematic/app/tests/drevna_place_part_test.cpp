// Placing a part named in the part bar, in the whole program: the part
// hangs on the pointer even with automatic repeat on (the browser's own
// start is a first placement), and Repeat of Place Part then puts a copy on
// the page at once, one repeat offset beyond the last placement. Insert
// Picture of a bitmap hangs the picture, read by the program's bitmap
// reader at its size in pixels, on the pointer; so does a placeable
// metafile (the drawing layer's fixture of 400 x 200 pixels), read by the
// metafile reader; a file that is no metafile is reported and places
// nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/picture_item.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_place_part_test {

namespace td = kstv::testdriver;

TEST(DrevnaPlacePart, ThePartBarsPartFollowsThePointerAndRepeatPlacesACopyAtTheOffset) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir.write("libraries/symbols.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  td::ClearMessageBoxLog();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"three_pages.sch"}, &started);
  ASSERT_TRUE(started);
  const int saved[3] = {g_autoRpt.m_value, g_autoRptX.m_value, g_autoRptY.m_value};
  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 0;
  g_autoRptY.m_value = 40;
  CDrevnaView* view = app->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->currentPage, nullptr);
  const int partsBefore = context->currentPage->GetPartList()->GetCount();

  // RSMD derives from R1 and is no base symbol: no question.
  CPartNameCombo& combo = app->mainFrame->m_partBar.combo;
  combo.SetWindowText("RSMD");
  HWND edit = GetWindow(combo.m_hWnd, GW_CHILD);
  MSG msg{edit ? edit : combo.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  app->PreTranslateMessage(&msg);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(context->mode, 8) << "the first placement follows the pointer";
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  auto* floating = static_cast<CSchObject*>(context->selection.objects.GetHead()->data);
  EXPECT_NE(dynamic_cast<CPartInstance*>(floating), nullptr);
  EXPECT_EQ(context->currentPage->GetPartList()->GetCount(), partsBefore) << "nothing placed yet";
  EXPECT_EQ(context->lastCommand, 4610);

  // Repeat: the bracket ends the placing, then a copy goes onto the page at
  // the last placement point plus (0, 40), on the grid.
  context->lastPlacement = CSchPoint(200, 200);
  const CommandRow* row = FindCommandRow(4610);
  ASSERT_NE(row, nullptr);
  view->repeat = true;
  view->RunCommand(*row);
  EXPECT_FALSE(view->repeat);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->lastPlacement, CSchPoint(200, 240));
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  auto* placed = static_cast<CSchObject*>(context->selection.objects.GetHead()->data);
  EXPECT_EQ(context->currentPage->FindObjectById(placed->GetId()), placed);
  EXPECT_EQ(*placed->GetPosition(), CSchPoint(200, 240));

  g_autoRpt.m_value = saved[0];
  g_autoRptX.m_value = saved[1];
  g_autoRptY.m_value = saved[2];
  drevna_program::StopProgram(app);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

TEST(DrevnaPlacePart, InsertPictureOfABitmapHangsThePictureAtItsPixelSizeOnThePointer) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  dir.write("work/chart.wmf", "not a metafile");
  std::string packed;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/platform/gdi/tests/metafile_fixtures.py",
                                       dir.host("work")},
                                      &packed, true),
            0)
      << packed;
  // The fixtures and their sizes as PIL reads them ("name width height"
  // lines, then the pixel rows).
  std::string decoded;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/schematic/render/tests/bmp_fixtures.py",
                                       dir.host("work")},
                                      &decoded),
            0)
      << decoded;
  int width = 0, height = 0;
  std::istringstream lines(decoded);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name && name == "pil24.bmp") fields >> width >> height;
  }
  ASSERT_GT(width, 0);
  td::ClearMessageBoxLog();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"three_pages.sch"}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  const CommandRow* row = FindCommandRow(33063);
  ASSERT_NE(row, nullptr);

  td::CommonDialogAnswer chosen;
  chosen.files = {dir.host("work/pil24.bmp")};
  td::QueueCommonDialogAnswer(chosen);
  view->RunCommand(*row);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(context->mode, 8) << "the picture follows the pointer";
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  auto* graphic = dynamic_cast<CPlacedGraphic*>(static_cast<CSchObject*>(context->selection.objects.GetHead()->data));
  ASSERT_NE(graphic, nullptr);
  auto* picture = dynamic_cast<CPictureItem*>(graphic->GetItem());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->IsLoaded(), 1);
  EXPECT_EQ(picture->GetImageKindLetter(), 'b');
  EXPECT_EQ(picture->GetImage().width, width);
  EXPECT_EQ(picture->GetImage().height, height);
  const CSchRect box = picture->GetNormalizedRect();
  EXPECT_EQ(box.right - box.left, width) << "the box takes the bitmap's size";
  EXPECT_EQ(box.bottom - box.top, height);

  // A placeable metafile (the command's bracket first ends the placing)
  // hangs on the pointer at its 400 x 200 pixels.
  td::ClearMessageBoxLog();
  chosen.files = {dir.host("work/placeable.wmf")};
  td::QueueCommonDialogAnswer(chosen);
  view->RunCommand(*row);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  auto* placed = dynamic_cast<CPlacedGraphic*>(static_cast<CSchObject*>(context->selection.objects.GetHead()->data));
  ASSERT_NE(placed, nullptr);
  auto* metafile = dynamic_cast<CPictureItem*>(placed->GetItem());
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(metafile->GetImageKindLetter(), 'm');
  const CSchRect placedBox = metafile->GetNormalizedRect();
  EXPECT_EQ(placedBox.right - placedBox.left, 400);
  EXPECT_EQ(placedBox.bottom - placedBox.top, 200);

  // A file that is no metafile: "Error Reading in Graphics File", nothing
  // hangs on the pointer.
  td::ClearMessageBoxLog();
  chosen.files = {dir.host("work/chart.wmf")};
  td::QueueCommonDialogAnswer(chosen);
  view->RunCommand(*row);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Error Reading in Graphics File"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(context->selection.objects.GetCount(), 0);
  EXPECT_EQ(context->mode, 1);

  drevna_program::StopProgram(app);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace drevna_place_part_test
}  // namespace
