// "Add Component" over the program's libraries, written by the test and
// named in the ini file: package libraries parts.plb of C1, R1, R10, R2
// and U1 and more.plb of R1 and Z9 (each of footprint R0805) and a footprint library board.flb of
// C0603 and R0805. The board is the example two-layer.tza (its own RES and
// R0805 are local to the layout).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/dialogs/add_component_dialog.h"
#include "board/model/environment.h"
#include "board/model/fp_library.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/libfiles/package_def.h"
#include "board/model/footprint.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"

namespace {
namespace add_component_test {

namespace td = kstv::testdriver;

using Dialog = AddComponentDialog;

std::string Library(const std::vector<std::pair<std::string, std::string>>& entries, const char* tail) {
  std::string index, bodies;
  for (const auto& [name, body] : entries) {
    index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + tail + "\n";
    bodies += body;
  }
  return "*version 8.0 0\n@index\n" + index + bodies;
}

class AddComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::pair<std::string, std::string>> packages;
    for (const char* name : {"C1", "R1", "R10", "R2", "U1"})
      packages.emplace_back(name, std::string("*package ") + name +
                                      "\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n");
    dir.write("libs/parts.plb", Library(packages, ""));
    std::vector<std::pair<std::string, std::string>> more;
    for (const char* name : {"R1", "Z9"})
      more.emplace_back(name, std::string("*package ") + name +
                                  "\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n");
    dir.write("libs/more.plb", Library(more, ""));
    std::vector<std::pair<std::string, std::string>> footprints;
    for (const char* name : {"C0603", "R0805"})
      footprints.emplace_back(name, std::string("*footprint ") + name +
                                        " 2 SMT\n@refdes 1\n@comptype 1\n@graphics\n@pins\n"
                                        "pin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n");
    dir.write("libs/board.flb", Library(footprints, " 2 SMT"));
    dir.write("windows/kstv.ini",
              "[PART LIBS]\nLIB1=parts [.slb, .plb]\nLIB2=more [.slb, .plb]\n[TRAZELON FOOTPRINTS]\nLIB1=board.flb\n");
    savedLibPath = g_libPath.m_value;
    g_libPath.Set(dir.win("libs").c_str());
    // The lists themselves stay: the design looks its footprints up in them.
    design.GetEnvironment().UnloadAllLibraries();
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile in(CPathName((kstv::testing::SourceDir() + "/examples/boards/two-layer.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    design.GetEnvironment().EnsurePackageLibraries(nullptr);
    design.GetEnvironment().EnsureFootprintLibraries(nullptr);
    ASSERT_EQ(PCBLibraryLists::PackageLibraries()->GetCount(), 2);
    ASSERT_EQ(PCBLibraryLists::FootprintLibraries()->GetCount(), 1);
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    design.GetEnvironment().UnloadAllLibraries();
    g_libPath.Set(savedLibPath.c_str());
  }

  // Runs the dialog with script; its answer.
  int Run(Dialog& dialog, const std::function<void(HWND)>& script) {
    bool ran = false;
    td::QueueDialogScript([&](HWND window) {
      ran = true;
      script(window);
    });
    const int answer = dialog.DoModal(nullptr);
    EXPECT_TRUE(ran) << "the template was not found";
    return answer;
  }

  kstv::testing::TestDir dir;
  std::string savedLibPath;
  PCBDesign design;
};

std::vector<std::string> Lines(Dialog& dialog, int list) {
  std::vector<std::string> lines;
  const int count = dialog.GetVListCount(list);
  for (int i = 0; i < count; ++i) {
    char line[128] = "";
    dialog.GetVListText(list, line, i);
    lines.push_back(line);
  }
  return lines;
}

std::string Text(HWND window, int id) {
  char text[256] = "";
  GetDlgItemText(window, id, text, sizeof text);
  return text;
}

std::vector<std::string> Footprints(HWND window) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendDlgItemMessage(window, Dialog::kFootprintsOfComponent, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[128] = "";
    SendDlgItemMessage(window, Dialog::kFootprintsOfComponent, LB_GETTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(buf));
    lines.push_back(buf);
  }
  return lines;
}

void Type(HWND window, const char* text) {
  SetDlgItemText(window, Dialog::kNameEdit, text);
  SendMessage(window, WM_COMMAND, MAKEWPARAM(Dialog::kNameEdit, EN_CHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(window, Dialog::kNameEdit)));
}

void Press(HWND window, int id) { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST_F(AddComponent, OpensOnTheFirstComponentWithItsFootprintsAndLibraries) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  const int answer = Run(dialog, [&](HWND window) {
    char caption[64] = "";
    GetWindowText(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Add Component");
    EXPECT_EQ(Lines(dialog, Dialog::kComponentList), (std::vector<std::string>{"C1", "R1", "R10", "R2", "U1", "Z9"}));
    EXPECT_EQ(Text(window, Dialog::kNameEdit), "C1");
    EXPECT_EQ(Text(window, Dialog::kLibraryText), "parts.plb");
    EXPECT_EQ(Footprints(window), std::vector<std::string>{"R0805"});
    // The board's own R0805 comes before the library's.
    EXPECT_EQ(Text(window, Dialog::kFootprintLibraryText), "[Local to the layout]");
    EXPECT_EQ(Text(window, Dialog::kNameLabel), "Component Name:");
    // The footprints: R0805 is the board's own as well.
    Press(window, Dialog::kListFootprints);
    EXPECT_EQ(Lines(dialog, Dialog::kFootprintList), (std::vector<std::string>{"C0603", "R0805"}));
    EXPECT_EQ(Text(window, Dialog::kNameLabel), "Footprint Name:");
    EXPECT_EQ(Text(window, Dialog::kNameEdit), "C0603");
    EXPECT_EQ(Text(window, Dialog::kFootprintLibraryText), "board.flb");
    EXPECT_EQ(Text(window, Dialog::kLibraryText), "board.flb");
    Type(window, "R0805");
    EXPECT_EQ(Text(window, Dialog::kFootprintLibraryText), "[Local to the layout]");
    EXPECT_EQ(Text(window, Dialog::kLibraryText), "[Local to the layout]");
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.componentName, "R0805");
  EXPECT_EQ(dialog.footprintName, "R0805");
}

// Each name table is built once, on first use, with the command's
// hourglass shown meanwhile and the arrow back afterwards.
TEST_F(AddComponent, BuildingANameTableShowsTheHourglassThenTheArrow) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  std::vector<int> cursors;
  dialog.setCommandCursor = [&](int index) { cursors.push_back(index); };
  Run(dialog, [&](HWND window) {
    // The component table; C1's R0805 is the board's own, so the
    // footprint table is not needed yet.
    EXPECT_EQ(cursors, (std::vector<int>{1, 0}));
    Press(window, Dialog::kListFootprints);
    EXPECT_EQ(cursors, (std::vector<int>{1, 0, 1, 0}));
    Press(window, Dialog::kListComponents);
    Press(window, Dialog::kListFootprints);
    EXPECT_EQ(cursors, (std::vector<int>{1, 0, 1, 0})) << "the tables are kept";
    Press(window, IDCANCEL);
  });
}

std::vector<unsigned>& ShownPointers() {
  static std::vector<unsigned> shown;
  return shown;
}

// Showing a name looks its package and footprint up under the wait
// cursor; the cursor shown before comes back.
TEST_F(AddComponent, LookingANameUpShowsTheWaitCursorThenTheOneBefore) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  Run(dialog, [&](HWND window) {
    const unsigned before = SystemCursorId(GetCursor());
    ShownPointers().clear();
    kstv::window::SetPointerObserver([](HCURSOR shown) { ShownPointers().push_back(SystemCursorId(shown)); });
    Type(window, "R2");
    kstv::window::SetPointerObserver(nullptr);
    EXPECT_EQ(Text(window, Dialog::kLibraryText), "parts.plb");
    // The observer is first told the shape in use.
    EXPECT_EQ(ShownPointers(), (std::vector<unsigned>{before, 32514u, before}));
    Press(window, IDCANCEL);
  });
}

TEST_F(AddComponent, RStarSelectsTheRNamesOnlyAndStarAll) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  const int answer = Run(dialog, [&](HWND window) {
    Type(window, "R*");
    EXPECT_EQ(Lines(dialog, Dialog::kComponentList), (std::vector<std::string>{"R1", "R10", "R2"}));
    // Enter with the pattern keeps the dialog open on the first match.
    Press(window, IDOK);
    EXPECT_NE(IsWindow(window), FALSE);
    EXPECT_EQ(Text(window, Dialog::kNameEdit), "R*");
    Type(window, "*");
    EXPECT_EQ(Lines(dialog, Dialog::kComponentList), (std::vector<std::string>{"C1", "R1", "R10", "R2", "U1", "Z9"}));
    // A plain name: the entry it begins; Enter takes it.
    Type(window, "r10");
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.componentName, "R10");
  EXPECT_EQ(dialog.footprintName, "R0805");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
}

TEST_F(AddComponent, ANameMatchingNothingWarnsAndKeepsTheDialogOpen) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  const int answer = Run(dialog, [&](HWND window) {
    SetDlgItemText(window, Dialog::kNameEdit, "NOSUCH");
    Press(window, IDOK);
    EXPECT_NE(IsWindow(window), FALSE);
    Press(window, Dialog::kListFootprints);
    SetDlgItemText(window, Dialog::kNameEdit, "NOFP");
    Press(window, IDOK);
    Press(window, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Invalid component name: NOSUCH"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_NE(td::MessageBoxLog()[1].find("Invalid footprint name: NOFP"), std::string::npos) << td::MessageBoxLog()[1];
}

TEST_F(AddComponent, UnselectAllEmptiesTheListAndTheFieldsSelectAllRefillsIt) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  Run(dialog, [&](HWND window) {
    Press(window, Dialog::kUnselectAll);
    EXPECT_TRUE(Lines(dialog, Dialog::kComponentList).empty());
    EXPECT_EQ(Text(window, Dialog::kNameEdit), "");
    EXPECT_EQ(Text(window, Dialog::kLibraryText), "");
    EXPECT_TRUE(Footprints(window).empty());
    Press(window, Dialog::kSelectAll);
    EXPECT_EQ(Lines(dialog, Dialog::kComponentList).size(), 6u);
    EXPECT_EQ(Text(window, Dialog::kNameEdit), "C1");
    Press(window, IDCANCEL);
  });
}

// R1 is in both libraries: listed once with both names; with only the
// second library selected it is listed in parentheses and still found.
TEST_F(AddComponent, ANameOfTwoLibrariesIsListedOnceAndInParenthesesForItsSecond) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  const int answer = Run(dialog, [&](HWND window) {
    Type(window, "R1");
    EXPECT_EQ(Text(window, Dialog::kLibraryText), "parts.plb,more.plb");
    SendDlgItemMessage(window, Dialog::kComponentLibraries, LB_SETSEL, FALSE, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(Dialog::kComponentLibraries, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(window, Dialog::kComponentLibraries)));
    EXPECT_EQ(Lines(dialog, Dialog::kComponentList), (std::vector<std::string>{"(R1)", "Z9"}));
    EXPECT_EQ(Text(window, Dialog::kNameEdit), "R1");
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.componentName, "R1");
}

// A footprint of two libraries: "In Library: " names them by the
// footprint's place in each index (C0603 is third in first.flb, first in
// board.flb); the footprint itself is the first library's.
TEST_F(AddComponent, AFootprintOfTwoLibrariesNamesThemByItsPlaceInTheirIndexes) {
  std::vector<std::pair<std::string, std::string>> footprints;
  for (const char* name : {"A1", "B1", "C0603"})
    footprints.emplace_back(name, std::string("*footprint ") + name +
                                      " 2 SMT\n@refdes 1\n@comptype 1\n@graphics\n@pins\n"
                                      "pin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n");
  dir.write("libs/first.flb", Library(footprints, " 2 SMT"));
  dir.write("windows/kstv.ini", "[PART LIBS]\nLIB1=parts [.slb, .plb]\n[TRAZELON FOOTPRINTS]\nLIB1=first.flb\nLIB2=board.flb\n");
  design.GetEnvironment().UnloadAllLibraries();
  design.GetEnvironment().EnsureFootprintLibraries(nullptr);
  ASSERT_EQ(PCBLibraryLists::FootprintLibraries()->GetCount(), 2);
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  Run(dialog, [&](HWND window) {
    Press(window, Dialog::kListFootprints);
    const struct {
      const char* name;
      const char* libraries;
      const char* library;
    } cases[] = {
        {"C0603", "board.flb,first.flb", "first.flb"},
        {"A1", "first.flb", "first.flb"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Type(window, c.name);
      EXPECT_EQ(Text(window, Dialog::kLibraryText), c.libraries);
      EXPECT_EQ(Text(window, Dialog::kFootprintLibraryText), c.library);
    }
    Press(window, IDCANCEL);
  });
}

// Edit Package ends the dialog with 505 and the library's path for a
// package one library holds; R1 of two libraries, and the layout's own
// RES, cannot be edited there.
TEST_F(AddComponent, EditPackageAnswers505ForAPackageOfOneLibraryOnly) {
  const std::string parts = static_cast<const char*>(PCBLibraryLists::PackageLibraries()->GetAt(0)->GetPath());
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  const int answer = Run(dialog, [&](HWND window) {
    const HWND edit = GetDlgItem(window, Dialog::kEditPackage);
    Type(window, "R1");
    EXPECT_EQ(IsWindowEnabled(edit), FALSE);
    Type(window, "U1");
    EXPECT_NE(IsWindowEnabled(edit), FALSE);
    Press(window, Dialog::kListFootprints);
    EXPECT_EQ(IsWindowEnabled(edit), FALSE);
    Press(window, Dialog::kListComponents);
    // Back among the components, the current one decides: R1 of two
    // libraries stays unavailable.
    EXPECT_NE(IsWindowEnabled(edit), FALSE);
    Type(window, "R1");
    Press(window, Dialog::kListFootprints);
    Press(window, Dialog::kListComponents);
    EXPECT_EQ(IsWindowEnabled(edit), FALSE);
    Type(window, "U1");
    Press(window, Dialog::kEditPackage);
  });
  EXPECT_EQ(answer, Dialog::kEditPackage);
  EXPECT_EQ(dialog.componentName, "U1");
  EXPECT_EQ(dialog.packageLibraryPath, parts);
}

// Edit Footprint is for a footprint of a library: C0603 of board.flb
// (CAP's footprint, and first among the footprints); the layout's own
// R0805 and GONE's NOFP, which nothing holds, cannot be edited. With no
// current footprint it asks for one; otherwise it ends the dialog with
// 504, the footprint and its library's path.
TEST_F(AddComponent, EditFootprintAnswers504ForAFootprintOfALibraryOnly) {
  dir.write("libs/odd.plb", Library({{"CAP", "*package CAP\n@types 1\ng RES A\n@pinout\nt C0603\ng RES\np P1 1\n"},
                                     {"GONE", "*package GONE\n@types 1\ng RES A\n@pinout\nt NOFP\ng RES\np P1 1\n"}},
                                    ""));
  dir.write("windows/kstv.ini", "[PART LIBS]\nLIB1=odd [.slb, .plb]\n[TRAZELON FOOTPRINTS]\nLIB1=board.flb\n");
  design.GetEnvironment().UnloadAllLibraries();
  design.GetEnvironment().EnsurePackageLibraries(nullptr);
  design.GetEnvironment().EnsureFootprintLibraries(nullptr);
  ASSERT_EQ(PCBLibraryLists::PackageLibraries()->GetCount(), 1);
  const std::string board = static_cast<const char*>(PCBLibraryLists::FootprintLibraries()->GetAt(0)->GetPath());
  {
    Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
    const int answer = Run(dialog, [&](HWND window) {
      const HWND edit = GetDlgItem(window, Dialog::kEditFootprint);
      ASSERT_NE(edit, nullptr);
      const struct {
        bool footprints;
        const char* name;
        const char* library;
        bool editable;
      } cases[] = {
          {false, "CAP", "board.flb", true},
          {false, "GONE", "[Footprint not found]", false},
          {true, "C0603", "board.flb", true},
          {true, "R0805", "[Local to the layout]", false},
      };
      for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Press(window, c.footprints ? Dialog::kListFootprints : Dialog::kListComponents);
        Type(window, c.name);
        EXPECT_EQ(Text(window, Dialog::kFootprintLibraryText), c.library);
        EXPECT_EQ(IsWindowEnabled(edit) != FALSE, c.editable);
      }
      Press(window, Dialog::kUnselectAll);
      Press(window, Dialog::kEditFootprint);
      EXPECT_NE(IsWindow(window), FALSE);
      Press(window, Dialog::kSelectAll);
      ASSERT_EQ(Text(window, Dialog::kNameEdit), "C0603");
      Press(window, Dialog::kEditFootprint);
    });
    EXPECT_EQ(answer, Dialog::kEditFootprint);
    EXPECT_EQ(dialog.componentName, "C0603");
    EXPECT_EQ(dialog.footprintName, "C0603");
    EXPECT_EQ(dialog.footprintLibraryPath, board);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("Please select a footprint before this operation."), std::string::npos)
        << td::MessageBoxLog()[0];
  }
  // Among the components the component is handed back with its footprint.
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  const int answer = Run(dialog, [&](HWND window) {
    Type(window, "CAP");
    Press(window, Dialog::kEditFootprint);
  });
  EXPECT_EQ(answer, Dialog::kEditFootprint);
  EXPECT_EQ(dialog.componentName, "CAP");
  EXPECT_EQ(dialog.footprintName, "C0603");
  EXPECT_EQ(dialog.footprintLibraryPath, board);
}

// A pattern that matches no footprint leaves no footprint current: Edit
// Footprint then asks for one instead of ending on the one shown before.
TEST_F(AddComponent, EditFootprintAfterAPatternMatchingNoFootprintAsksForOne) {
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  const int answer = Run(dialog, [&](HWND window) {
    Press(window, Dialog::kListFootprints);
    Type(window, "ZZ*");
    Press(window, IDOK);
    EXPECT_TRUE(Lines(dialog, Dialog::kFootprintList).empty());
    Press(window, Dialog::kEditFootprint);
    Press(window, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Please select a footprint before this operation."), std::string::npos)
      << td::MessageBoxLog()[0];
}

// The preview drawn as the system asks for it (the whole button) into a
// bitmap of width x height: the pixels, row by row.
std::vector<COLORREF> DrawPreview(Dialog& dialog, HWND window, int width, int height) {
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  DRAWITEMSTRUCT item{};
  item.CtlID = Dialog::kPreview;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = GetDlgItem(window, Dialog::kPreview);
  item.hDC = memory;
  item.rcItem = RECT{0, 0, width, height};
  EXPECT_EQ(dialog.OnDrawItem(Dialog::kPreview, &item), 1);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

// C0603's two pads (the board's padstack SMD, 0.04 by 0.05) lie at -0.04
// and 0.04 on y = 0: fitted into the preview they are drawn, and their
// ink is centred on the preview both ways. With no footprint left (every library unselected) the preview is
// the background alone, the colour the corners had.
TEST_F(AddComponent, ThePreviewShowsTheChosenFootprintFittedAndNoneAnEmptyDrawing) {
  constexpr int kWidth = 150;
  constexpr int kHeight = 120;
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  std::vector<COLORREF> chosen, none;
  Run(dialog, [&](HWND window) {
    EXPECT_NE(GetDlgItem(window, Dialog::kPreview), nullptr);
    Press(window, Dialog::kListFootprints);
    ASSERT_EQ(Text(window, Dialog::kNameEdit), "C0603");
    chosen = DrawPreview(dialog, window, kWidth, kHeight);
    Press(window, Dialog::kUnselectAll);
    none = DrawPreview(dialog, window, kWidth, kHeight);
    Press(window, IDCANCEL);
  });
  ASSERT_EQ(none.size(), static_cast<std::size_t>(kWidth * kHeight));
  const COLORREF background = none[0];
  for (COLORREF pixel : none) ASSERT_EQ(pixel, background);
  int left = kWidth, right = -1, top = kHeight, bottom = -1, inked = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (chosen[static_cast<std::size_t>(y * kWidth + x)] == background) continue;
      ++inked;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  ASSERT_GT(inked, 0);
  EXPECT_NEAR((left + right) / 2.0, (kWidth - 1) / 2.0, 2.0);
  EXPECT_NEAR((top + bottom) / 2.0, (kHeight - 1) / 2.0, 2.0);
  // The pads (0.04 wide) sit side by side with a gap of 0.04 between them
  // around the centre: the fit shows the pins' span of 0.08 over most of
  // the width, so the gap is far wider than 20 pixels, while each pad
  // reaches the edge it is nearest to.
  auto at = [&](int x, int y) { return chosen[static_cast<std::size_t>(y * kWidth + x)]; };
  const int row = kHeight / 4;
  EXPECT_NE(at(2, row), background);
  EXPECT_NE(at(kWidth - 3, row), background);
  EXPECT_EQ(at(kWidth / 2 - 10, row), background);
  EXPECT_EQ(at(kWidth / 2 + 10, row), background);
}

// Statistics writes the definition report beside the library: U1's
// package report and then its footprint's (the layout's own R0805) into
// parts.pdf; C0603's footprint report into board.fpr. Each begins with its
// two header lines, the second ending in the 24-character local time and
// a blank line. Without a text editor set the report is written and the
// editor's message shown.
TEST_F(AddComponent, StatisticsWritesTheDefinitionReportBesideTheLibrary) {
  const std::string savedEditor = g_inkvaretCmd.m_value;
  g_inkvaretCmd.Set("");
  // The reports as the definitions write them, for comparison.
  std::string packageReport, footprintReport, r0805Report;
  {
    int error = 0;
    ASSERT_NE(design.GetComponentSources().packageLibraries, nullptr);
    CPackageDef* u1 = design.GetComponentSources().packageLibraries->FindPackage("U1", &error, 1, nullptr);
    ASSERT_NE(u1, nullptr);
    {
      CManagedFile out(CPathName(dir.win("u1.txt").c_str()), "w");
      ASSERT_EQ(u1->WriteReport(&out), 0);
      ASSERT_EQ(out.Close(), 0);
    }
    packageReport = dir.read("u1.txt");
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    std::vector<std::string> lines;
    design.FindBoardFootprint("R0805")->Report(&ctx, &lines);
    for (const std::string& line : lines) r0805Report += line;
    lines.clear();
    PCBFootprint* c0603 = design.FindFootprint("C0603", &error);
    ASSERT_NE(c0603, nullptr);
    c0603->Report(&ctx, &lines);
    for (const std::string& line : lines) footprintReport += line;
  }
  ASSERT_FALSE(packageReport.empty());
  ASSERT_FALSE(r0805Report.empty());
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  Run(dialog, [&](HWND window) {
    Type(window, "U1");
    Press(window, Dialog::kStatistics);
    Press(window, Dialog::kListFootprints);
    ASSERT_EQ(Text(window, Dialog::kNameEdit), "C0603");
    Press(window, Dialog::kStatistics);
    Press(window, IDCANCEL);
  });
  g_inkvaretCmd.Set(savedEditor.c_str());
  g_inkvaretCmd.m_changed = 0;
  const std::regex header(R"(\*\* (Package|Footprint) Definition\(s\)\n\*\* reported by Trazelon on )"
                          R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 0-9]\d )"
                          R"(\d\d:\d\d:\d\d \d{4}\n\n)");
  const std::string parts = dir.read("libs/parts.pdf");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(parts, found, header, std::regex_constants::match_continuous)) << parts;
  EXPECT_EQ(found[1].str(), "Package");
  EXPECT_EQ(parts.substr(static_cast<std::size_t>(found.length(0))), packageReport + r0805Report);
  const std::string board = dir.read("libs/board.fpr");
  ASSERT_TRUE(std::regex_search(board, found, header, std::regex_constants::match_continuous)) << board;
  EXPECT_EQ(found[1].str(), "Footprint");
  EXPECT_EQ(board.substr(static_cast<std::size_t>(found.length(0))), footprintReport);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  for (const std::string& shown : td::MessageBoxLog())
    EXPECT_NE(shown.find("Can't open file because no text editor is specified."), std::string::npos) << shown;
}

// Without a current component or footprint Statistics asks for one; a
// report that cannot be opened (its path is a folder) is named.
TEST_F(AddComponent, StatisticsWithoutAChoiceAsksForOneAndAnUnopenableReportIsNamed) {
  dir.write("libs/more.pdf/keep", "");
  Dialog dialog(&design, PCBLibraryLists::PackageLibraries(), PCBLibraryLists::FootprintLibraries());
  Run(dialog, [&](HWND window) {
    Type(window, "Z9");
    Press(window, Dialog::kStatistics);
    Press(window, Dialog::kUnselectAll);
    Press(window, Dialog::kStatistics);
    Press(window, Dialog::kListFootprints);
    Press(window, Dialog::kUnselectAll);
    Press(window, Dialog::kStatistics);
    Press(window, IDCANCEL);
  });
  const std::vector<std::string> expected = {
      "Cannot open file: " + dir.win("libs/more.pdf"),
      "Please select a component before this operation.",
      "Please select a footprint before this operation.",
  };
  ASSERT_EQ(td::MessageBoxLog().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NE(td::MessageBoxLog()[i].find(expected[i]), std::string::npos) << td::MessageBoxLog()[i];
}

}  // namespace add_component_test
}  // namespace
