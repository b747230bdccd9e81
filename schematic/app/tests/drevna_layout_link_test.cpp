// The layout commands in the real application on the three-page example:
// Run Layout Editor with another maker's format (no command: a warning and
// nothing started; a command: run with the netlist as its argument, a
// script that records its arguments standing for it), Create Layout
// Netlist on an unpackaged design answered No (the netlist written, the
// design still unpackaged), Cross Zovad Layout with nothing selected, and
// Use Optimized Params flipping the switch the menu item shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/layout_link_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/packaging.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_layout_link_test {

namespace td = kstv::testdriver;

class DrevnaLayoutLink : public drevna_program::ThreePagesProgram {
 protected:
  std::string IniText() const override {
    return "[Tornvik]\n[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nTANGO=EXT:.net ECOEXT:.was\n";
  }
  void SetUp() override {
    ThreePagesProgram::SetUp();
    if (HasFatalFailure()) return;
    CEditWindow::MakeCurrent(view_->GetEditWindow());
    savedFormat_ = g_layoutFormat.m_value;
    savedCommand_ = g_layoutCmd.m_value;
  }
  void TearDown() override {
    g_layoutFormat.Set(savedFormat_.c_str());
    g_layoutCmd.Set(savedCommand_.c_str());
    ThreePagesProgram::TearDown();
  }
  CSchematicCommands* Commands() { return app_->schematicCommands; }
  std::string LastBox() const { return td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back(); }

  std::string savedFormat_, savedCommand_;
};

// Another maker's format: without LAYOUTCMD the warning 2622 and nothing
// started or written; with it, the command runs with the netlist path as
// its one argument.
TEST_F(DrevnaLayoutLink, AnotherMakersLayoutEditor) {
  g_layoutFormat.Set("TANGO");
  g_layoutCmd.Set("");
  EXPECT_EQ(Commands()->OnRunLayoutEditor(Context()), 0);
  EXPECT_NE(LastBox().find("No layout editor has been configured"), std::string::npos) << LastBox();
  EXPECT_FALSE(dir_.exists("work/three_pages.net"));

  dir_.write("work/layout.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + dir_.host("work/layout.txt") + "\"\n");
  chmod(dir_.host("work/layout.sh").c_str(), 0755);
  g_layoutCmd.Set(dir_.win("work/layout.sh").c_str());
  td::ClearMessageBoxLog();
  Commands()->OnRunLayoutEditor(Context());
  td::WaitUntil([&] { return dir_.exists("work/layout.txt") && !dir_.read("work/layout.txt").empty(); }, 20000);
  ASSERT_TRUE(dir_.exists("work/layout.txt"));
  EXPECT_EQ(dir_.read("work/layout.txt"), dir_.win("work/three_pages.net") + "\n");
}

// An unpackaged design answered No: the netlist is written for the board
// editor's format and the design stays without packaging data.
TEST_F(DrevnaLayoutLink, CreateLayoutNetlistWithoutPackaging) {
  g_layoutFormat.Set("TRAZELON");
  CSchematic* root = Context()->shownSchematic->Top();
  ASSERT_FALSE(root->HasPackagingData());
  // The packaging run's cross-reference file, empty: nothing packaged yet.
  dir_.write("work/three_pages.xrf", "");
  td::QueueMessageBoxAnswer(IDNO);
  const int result = Commands()->OnCreateLayoutNetlist(Context());
  EXPECT_TRUE(drevna_program::MessageBoxShown("Warning:  the schematic has not been packaged.Do you want to package it?"));
  EXPECT_EQ(result, 0) << LastBox();
  ASSERT_TRUE(dir_.exists("work/three_pages.pcb"));
  // The board editor's netlist, with no package assigned to any part.
  const std::string netlist = dir_.read("work/three_pages.pcb");
  EXPECT_EQ(netlist.rfind("*Trazelon Netlist Version", 0), 0u) << netlist;
  EXPECT_EQ(netlist.find("PKGREF"), std::string::npos) << netlist;
  EXPECT_FALSE(root->HasPackagingData());
  // An undefined format is warned about and writes nothing.
  td::ClearMessageBoxLog();
  EXPECT_EQ(CreateLayoutNetlist(Context(), "NOSUCH"), 0);
  EXPECT_NE(LastBox().find("Undefined layout format chosen: NOSUCH"), std::string::npos) << LastBox();
}

// Package: Cancel in the dialog ends with 1 and leaves the settings; OK
// with "&Undo Packaging" takes the packaging data off, stores the changed
// settings and says so in the prompt line.
TEST_F(DrevnaLayoutLink, PackageDialogCancelAndUndoPackaging) {
  const int savedFunction = g_annoFunction.m_value, savedStart = g_refStart.m_value;
  td::QueueDialogScript([](HWND h) { SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); });
  EXPECT_EQ(Commands()->OnPackage(Context()), 1);
  EXPECT_EQ(g_annoFunction.m_value, savedFunction);

  g_warnUndoRedoLoseUndo.m_value = 0;
  g_warnUndoRedo.m_value = 0;
  td::QueueDialogScript([](HWND h) {
    SendMessage(GetDlgItem(h, 103), BM_CLICK, 0, 0);
    SetDlgItemText(h, 301, "7");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  const int result = Commands()->OnPackage(Context());
  EXPECT_EQ(result, 0) << LastBox();
  EXPECT_EQ(g_annoFunction.m_value, 2);
  EXPECT_EQ(g_refStart.m_value, 7);
  EXPECT_EQ(g_refStart.m_changed, 1);
  EXPECT_EQ(app_->GetStatusBar()->prompt, "Unannotation complete.");
  EXPECT_FALSE(Context()->shownSchematic->Top()->HasPackagingData());
  g_annoFunction.m_value = savedFunction;
  g_refStart.m_value = savedStart;
}

// A packaging pass that ends with ERC warnings only: the design is still
// brought up to date, but the prompt line is cleared (no "Packaging
// complete.") and the command answers the warning code 2453.
int ErcWarningsOnly(CSchematic*, const CLayoutFormatEntry&, CNetlistPartList*, int) { return PKG_ERC_WARNING; }

TEST_F(DrevnaLayoutLink, PackagingWithErcWarningsClearsThePrompt) {
  const int savedFunction = g_annoFunction.m_value;
  g_layoutFormat.Set("TRAZELON");
  g_warnUndoRedoLoseUndo.m_value = 0;
  g_warnUndoRedo.m_value = 0;
  const PackagingPass previous = SetPackagingPass(ErcWarningsOnly);
  td::QueueDialogScript([](HWND h) {
    SendMessage(GetDlgItem(h, 101), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  const int result = Commands()->OnPackage(Context());
  SetPackagingPass(previous);
  EXPECT_EQ(result, PKG_ERC_WARNING) << LastBox();
  EXPECT_EQ(g_annoFunction.m_value, 0);
  EXPECT_EQ(app_->GetStatusBar()->prompt, "");
  g_annoFunction.m_value = savedFunction;
}

// Assign Reference Designators Only numbers the design's parts through the
// design's own annotation counters (a file design had none, and the pass
// read a null context).
TEST_F(DrevnaLayoutLink, AssignReferenceDesignatorsOnlyNumbersTheParts) {
  const int savedFunction = g_annoFunction.m_value, savedStart = g_refStart.m_value;
  g_warnUndoRedoLoseUndo.m_value = 0;
  g_warnUndoRedo.m_value = 0;
  td::QueueDialogScript([](HWND h) {
    SendMessage(GetDlgItem(h, 102), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, 106), BM_CLICK, 0, 0);
    SetDlgItemText(h, 301, "1");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(Commands()->OnPackage(Context()), 0) << LastBox();
  EXPECT_EQ(g_annoFunction.m_value, 1);
  EXPECT_NE(Context()->shownSchematic->Top()->GetAnnotationContext(), nullptr);
  g_annoFunction.m_value = savedFunction;
  g_refStart.m_value = savedStart;
}

// Nothing selected: the page waits for a pick in cross-probe mode 18 with
// the crosshair and the prompt.
TEST_F(DrevnaLayoutLink, CrossZovadWithoutSelectionWaitsForAPick) {
  const int savedPrompt = g_prompt.m_value;
  g_prompt.m_value = 1;
  Context()->selection.Clear();
  EXPECT_EQ(CrossZovadLayout(Context()), 0);
  EXPECT_EQ(Context()->mode, 18);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_CROSSHAIR);
  EXPECT_EQ(CURSOR_CROSSHAIR, 3);
  EXPECT_EQ(app_->GetStatusBar()->prompt, "Select a component or net to hilite in Trazelon");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << LastBox();
  g_prompt.m_value = savedPrompt;
}

// A selection that holds nothing the board editor knows (a graphic box)
// sends nothing and says which objects can be cross-probed; the mode
// stays.
TEST_F(DrevnaLayoutLink, CrossZovadOfAGraphicIsRefused) {
  CPtrDListNode* graphic = Context()->currentPage->GetGraphicList()->GetHead();
  ASSERT_NE(graphic, nullptr);
  Context()->selection.Clear();
  Context()->selection.Add(static_cast<CSchObject*>(graphic->data), 0);
  const int mode = Context()->mode;
  EXPECT_EQ(Commands()->OnCrossZovad(Context()), 0);
  EXPECT_NE(LastBox().find("Only parts and wires connected to parts can be cross-probed."), std::string::npos)
      << LastBox();
  EXPECT_EQ(Context()->mode, mode);
  Context()->selection.Clear();
}

// The switch of the design's analysis settings flips and the design is
// marked changed; no design: 1.
TEST_F(DrevnaLayoutLink, UseOptimizedParamsFlipsTheSwitch) {
  CSchematic* design = Context()->shownSchematic;
  ASSERT_NE(design->analyses, nullptr);
  const int before = design->analyses->IsOptParamOn();
  EXPECT_EQ(Commands()->OnUseOptimizedParams(Context()), 0);
  EXPECT_NE(design->analyses->IsOptParamOn(), before);
  EXPECT_TRUE(design->NeedsSave());
  EXPECT_EQ(Commands()->OnUseOptimizedParams(Context()), 0);
  EXPECT_EQ(design->analyses->IsOptParamOn(), before);
  EXPECT_EQ(UseOptimizedParams(nullptr), 1);
}

// The program started on the untitled start-up schematic.
class DrevnaLayoutLinkUntitled : public DrevnaLayoutLink {
 protected:
  std::vector<std::string> StartWords() const override { return {}; }
};

// The synthesis tool and the optimizer want a saved design: the
// information 29134 and Save As (cancelled by the test driver) end each
// with 1, nothing started.
TEST_F(DrevnaLayoutLinkUntitled, NeverSavedDesignIsSavedFirst) {
  ASSERT_FALSE(CDrevnaApp::DesignHasFileName(Context()->shownSchematic));
  EXPECT_EQ(Commands()->OnRunKavro(Context()), 1);
  EXPECT_TRUE(drevna_program::MessageBoxShown("New schematics must first be saved."));
  td::ClearMessageBoxLog();
  EXPECT_EQ(Commands()->OnRunDevuzerev(Context()), 1);
  EXPECT_TRUE(drevna_program::MessageBoxShown("New schematics must first be saved."));
  EXPECT_FALSE(CDrevnaApp::DesignHasFileName(Context()->shownSchematic));
}

// Undo Packaging takes the hierarchy's other loaded pages out of memory,
// so that they are read again without the dropped values: page 2, loaded
// with no window on it and given a new title, goes (its title is there
// when it is read again); page 3, which a second window shows, stays
// loaded under that window, and so does the command window's page 1.
TEST_F(DrevnaLayoutLink, UndoPackagingUnloadsTheOtherPagesNoWindowShows) {
  const int savedFunction = g_annoFunction.m_value;
  CSchematic* design = Context()->shownSchematic;
  CSchPage* first = Context()->currentPage;
  ASSERT_EQ(Context()->pageNumber, 1);
  CEditWindow* window = app_->OpenDesignInNewWindow(dir_.win("work/three_pages.sch").c_str());
  ASSERT_NE(window, nullptr);
  CPageEditContext* shown = window->GetPageContext();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->shownSchematic, design) << "a second window on the same design";
  CEditWindow::MakeCurrent(window);
  Commands()->GoToPage(shown, 3);
  td::RunUntilIdle();
  ASSERT_EQ(shown->pageNumber, 3);
  CSchPage* third = shown->currentPage;
  ASSERT_NE(third, nullptr);
  CSchPage* second = nullptr;
  ASSERT_EQ(design->GetPage(2, &second, 0), 0);
  ASSERT_NE(second, nullptr);
  second->SetTitle("Changed");
  second->SetModified(1);

  CEditWindow::MakeCurrent(view_->GetEditWindow());
  g_warnUndoRedoLoseUndo.m_value = 0;
  g_warnUndoRedo.m_value = 0;
  td::QueueDialogScript([](HWND h) {
    SendMessage(GetDlgItem(h, 103), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(Commands()->OnPackage(Context()), 0) << LastBox();
  EXPECT_EQ(g_annoFunction.m_value, 2);
  CSchPage* loaded = nullptr;
  design->FindLoadedPage(2, &loaded);
  EXPECT_EQ(loaded, nullptr) << "no window shows page 2";
  design->FindLoadedPage(3, &loaded);
  EXPECT_EQ(loaded, third);
  EXPECT_EQ(shown->currentPage, third);
  design->FindLoadedPage(1, &loaded);
  EXPECT_EQ(loaded, first);
  ASSERT_EQ(design->GetPage(2, &second, 0), 0);
  EXPECT_STREQ(second->GetTitle(), "Changed");
  g_annoFunction.m_value = savedFunction;
}

}  // namespace drevna_layout_link_test
}  // namespace
