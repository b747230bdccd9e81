// The footprint window: the library read when it opens (a newer auto-save
// copy offered first), LIBPATH's first directory made current, the close
// and switch questions asked in the window, the activating click, the
// shared Draw Via / Draw Pin button.
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "board/footprint/tests/support/fp_window.h"
#include "board/model/footprint.h"
#include "board/model/fp_library.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/view/view_core.h"
#include "common/command_dialogs.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace {

using fp_window::FootprintWindowTest;
namespace td = kstv::testdriver;

std::string Cwd() {
  char buffer[PATH_MAX] = "";
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Sets a file's modification time to seconds after the epoch.
void SetTime(const std::string& path, long seconds) {
  utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// Answers every dialog by its template: the templates asked, in order.
class CancellingDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord*) override {
    asked.emplace_back(templateName != nullptr ? templateName : "");
    return 2;
  }
  std::vector<std::string> asked;
};

// The document's constructor makes LIBPATH's first directory current: a
// quoted first entry (its blank kept) without its quotes; with LIBPATH
// empty the directory stays. The first entries are written by hand.
TEST_F(FootprintWindowTest, LibpathsFirstDirectoryBecomesCurrent) {
  dir.write("work/my libs/keep", "");
  dir.write("work/other/keep", "");
  dir.write("work/start/keep", "");
  const std::string saved = g_libPath.m_value;
  const struct {
    std::string libPath;
    std::string current;  // host path expected after the constructor
  } cases[] = {
      {"\"" + dir.win("work/my libs") + "\";" + dir.win("work/other"), dir.host("work/my libs")},
      {dir.win("work/other"), dir.host("work/other")},
      {"", dir.host("work/start")},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(chdir(dir.host("work/start").c_str()), 0);
    g_libPath.Set(c.libPath.c_str());
    delete new FPDoc;
    EXPECT_EQ(Cwd(), c.current) << c.libPath;
  }
  g_libPath.Set(saved.c_str());
}

// A library file opens with its footprints in the design's library (the
// example's index lists DIP14, DIP4 and AXIAL), the design named after
// the file, the working directory its folder; the title names the file
// and the unnamed footprint.
TEST_F(FootprintWindowTest, ALibraryFileOpensWithItsFootprints) {
  const std::string path = CopyExample("footprints_board.flb", "board.flb");
  FPDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  PCBDesign* design = doc->GetDesign();
  ASSERT_NE(design, nullptr);
  ASSERT_NE(design->GetOpenFootprintLibrary(), nullptr);
  EXPECT_EQ(design->LibraryFootprintCount(), 3);
  for (const char* name : {"DIP14", "DIP4", "AXIAL"})
    EXPECT_NE(design->GetOpenFootprintLibrary()->GetIndex()->FindEntry(name), nullptr) << name;
  EXPECT_EQ(design->IsNewDesign(), 0);
  EXPECT_EQ(doc->GetTitle().str(), "board.flb : <unnamed>");
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // A named footprint under edit names the window.
  design->SetFootprintName("DIP4");
  ViewOf(doc)->GetCore()->UpdateTitle();
  EXPECT_EQ(doc->GetTitle().str(), "board.flb : DIP4");
}

// A newer auto-save copy is offered before the library is read, under the
// copy's path: Yes reads the copy (the SMT example, whose index holds
// SO8), No the file itself; an older copy is not offered.
TEST_F(FootprintWindowTest, ANewerAutoSaveCopyIsOfferedBeforeTheLibraryIsRead) {
  const struct {
    long libraryTime, copyTime;
    int answer;  // 0: no question expected
    const char* expectedEntry;
  } cases[] = {
      {1000, 2000, IDYES, "SO8"},
      {1000, 2000, IDNO, "DIP14"},
      {2000, 1000, 0, "DIP14"},
  };
  for (const auto& c : cases) {
    const std::string path = CopyExample("footprints_board.flb", "lib.flb");
    const std::string copy = CopyExample("footprints_smt.flb", "lib.flv");
    SetTime(path, c.libraryTime);
    SetTime(copy, c.copyTime);
    td::ClearMessageBoxLog();
    if (c.answer != 0) td::QueueMessageBoxAnswer(c.answer);
    FPDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    if (c.answer != 0) {
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      EXPECT_EQ(td::MessageBoxLog()[0], dir.win("work/lib.flv") + "|Auto saved file is newer. Retrieve auto saved file?");
    } else {
      EXPECT_TRUE(td::MessageBoxLog().empty());
    }
    CLibraryFile* library = doc->GetDesign()->GetOpenFootprintLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->GetIndex()->FindEntry(c.expectedEntry), nullptr) << c.expectedEntry;
    doc->OnCloseDocument();
  }
}

// The road back from the window's own safety copy: a footprint stored into
// the library and not saved, the timer's auto-save writes lib.flv beside
// the untouched lib.flb; a later window of the library offers the copy
// (made newer than the file) and Yes reads the stored footprint from it.
TEST_F(FootprintWindowTest, TheTimersSafetyCopyIsOfferedWhenTheLibraryOpensAgain) {
  const std::string path = CopyExample("footprints_board.flb", "lib.flb");
  const std::string before = fp_window::FileBytes(path);
  FPDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  PCBDesign* design = doc->GetDesign();
  auto* library = dynamic_cast<FPLibrary*>(design->GetOpenFootprintLibrary());
  ASSERT_NE(library, nullptr);
  PCBFootprint* dip4 = nullptr;
  ASSERT_EQ(library->FindFootprint(design, "DIP4", &dip4, nullptr), 0);
  ASSERT_GT(dip4->PutIntoDesign(design), 0);
  design->SetFootprintName("DIP4WIDE");
  design->DiscardNewerSteps();
  design->BeginEditStep();
  auto* line = new PCBGraphicLine(0, 0.2, 0.3, 0.2, 0.01, design->GetLayerTable()->GetSilkTop());
  design->StampItem(line);
  design->AddToHistory(line);
  ASSERT_EQ(design->SaveFootprint(nullptr, nullptr), 0);
  PCBViewCore* core = ViewOf(doc)->GetCore();
  core->autoSaveCountdown = 0;
  core->AutoSaveTick(1);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(fp_window::FileBytes(path), before);
  ASSERT_TRUE(dir.exists("work/lib.flv"));
  doc->OnCloseDocument();

  SetTime(path, 1000);
  SetTime(dir.host("work/lib.flv"), 2000);
  td::QueueMessageBoxAnswer(IDYES);
  FPDoc* again = Open(path);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], dir.win("work/lib.flv") + "|Auto saved file is newer. Retrieve auto saved file?");
  auto* retrieved = dynamic_cast<FPLibrary*>(again->GetDesign()->GetOpenFootprintLibrary());
  ASSERT_NE(retrieved, nullptr);
  PCBFootprint* wide = nullptr;
  ASSERT_EQ(retrieved->FindFootprint(again->GetDesign(), "DIP4WIDE", &wide, nullptr), 0);
  EXPECT_EQ(wide->Pins()->GetCount(), 4);
  EXPECT_NE(retrieved->GetIndex()->FindEntry("DIP14"), nullptr);
}

// Closing with unsaved changes asks in the window: Cancel keeps the
// document open and modified, No lets it close. Changed padstacks whose
// export is cancelled keep the window open too.
TEST_F(FootprintWindowTest, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
  FPDoc* doc = Open(CopyExample("footprints_board.flb", "edit.flb"));
  ASSERT_NE(doc, nullptr);
  FPView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  CancellingDialogs dialogs;
  view->GetCore()->SetDialogs(&dialogs);
  PCBDesign* design = doc->GetDesign();
  design->SetFootprintName("DIP4");

  design->MarkModified();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(doc->SaveModified());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Kestrava Trazelon - Footprint Editor|Save all changes to DIP4?");
  EXPECT_EQ(OpenCount(), 1);
  EXPECT_EQ(design->GetModifiedState(), 1);
  // Switching footprints asks the same and Cancel refuses the switch.
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(view->CanSwitchFootprint(), 0);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(view->CanSwitchFootprint(), 1);

  // Yes to the padstacks, and their export's file dialog cancelled: the
  // changes are kept and the window stays.
  design->ClearModified();
  design->GetPadstackDefinitions().Append(std::make_unique<PCBPadstack>("PAD60"));
  design->SetPadstacksChanged(1);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(view->CanClose(), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Kestrava Trazelon - Footprint Editor|Save padstack changes?");
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(design->ArePadstacksChanged(), 1);
  // No lets it close.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(view->CanClose(), 1);
}

// The click that activates a window is eaten, so no tool sees it; the
// activation gives the shared button to the pins. A view whose core was
// never made goes without ending a tool.
TEST_F(FootprintWindowTest, TheActivatingClickStartsNoTool) {
  fp_window::RecordingToolbarLists lists;
  FPDoc* doc = Open("");
  FPView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  HWND top = fp_window::SharedMainFrame()->m_hWnd;
  const LPARAM press = static_cast<LPARAM>((static_cast<DWORD>(WM_LBUTTONDOWN) << 16) | HTCLIENT);
  auto mouseActivate = [&] { return ::SendMessage(view->m_hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), press); };
  lists.asked.clear();
  view->OnActivateView(TRUE, view, nullptr);
  EXPECT_EQ(lists.asked, std::vector<std::string>{"pin"});
  EXPECT_EQ(mouseActivate(), MA_ACTIVATEANDEAT);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
  view->OnActivateView(TRUE, view, nullptr);
  ::SendMessage(view->m_hWnd, WM_MOUSEMOVE, 0, (60 << 16) | 60);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
  EXPECT_EQ(view->GetCore()->HasTool(), 0);

  delete new FPView;
}

}  // namespace
