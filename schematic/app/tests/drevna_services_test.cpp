// The running application's own small services: the about box, the file
// types the save dialog of a new design offers, the auto-save interval
// handed to the main frame's auto-save window and kept in the ini file, and
// the path of a symbol library's document after a save under a new name.
#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/controls/dlgids.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/recentfiles.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/auto_save_timer.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_services_test {

namespace td = kstv::testdriver;

constexpr UINT kAboutCommand = 57664;

std::string ItemText(HWND dlg, int id) {
  char text[256] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// The program's "AUTOSAVE" setting, found in the settings registry.
CIntSetting* AutoSaveSetting() {
  CSettingRegistry& registry = CSettingRegistry::Get();
  for (int i = 0; i < registry.Count(); ++i)
    if (strcasecmp(registry.At(i)->m_keyName, "AUTOSAVE") == 0) return dynamic_cast<CIntSetting*>(registry.At(i));
  return nullptr;
}

// An auto-save window that records what it was asked and answers as told.
class RecordingTimer : public CAutoSaveTimer {
 public:
  int Start(int minutes) override {
    started.push_back(minutes);
    return answer;
  }
  std::vector<int> started;
  int answer = 0;
};

class DrevnaServices : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\nautoPan=ON\nAUTOSAVE=7\n");
  }
  void TearDown() override {
    td::ClearDialogScripts();
    td::SetCommonDialogsInteractive(false);
    Stop();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  bool Start(const std::vector<std::string>& more = {}) {
    bool started = false;
    std::vector<std::string> words{"/i", dir_.win("windows/kstv.ini")};
    words.insert(words.end(), more.begin(), more.end());
    app_ = drevna_program::StartProgram(words, &started);
    return started;
  }
  void Stop() {
    if (app_ && app_->mainFrame) app_->mainFrame->m_autoSaveWindow = nullptr;
    drevna_program::StopProgram(app_);
    app_ = nullptr;
  }
  CDocument* FirstDocument(CDocTemplate* tmpl) {
    POSITION p = tmpl ? tmpl->GetFirstDocPosition() : nullptr;
    return p ? tmpl->GetNextDoc(p) : nullptr;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaServices, TheAboutBoxNamesTheProgramItsVersionAndShowsItsIcon) {
  ASSERT_TRUE(Start());
  std::string caption, name, version;
  bool icon = false;
  td::QueueDialogScript([&](HWND dlg) {
    char text[128] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    name = ItemText(dlg, 601);
    version = ItemText(dlg, 602);
    icon = SendDlgItemMessage(dlg, 1001, STM_GETICON, 0, 0) != 0;
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  app_->PostCommand(kAboutCommand);
  td::RunUntilIdle();
  // Caption 29097, text 29098.
  EXPECT_EQ(caption, "Kestrava Tornvik");
  EXPECT_EQ(name, "About Tornvik");
  EXPECT_EQ(version, "Version 8.0 - July 1997");
  EXPECT_TRUE(icon);
}

TEST_F(DrevnaServices, TheSaveDialogOfANewDesignOffersTheFileTypesOfBothDocumentTypes) {
  ASSERT_TRUE(Start());
  auto* doc = dynamic_cast<CDrevnaDoc*>(FirstDocument(app_->schematicTemplate));
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->design, nullptr);
  td::SetCommonDialogsInteractive(true);
  std::vector<std::string> filters;
  std::string proposed;
  td::QueueDialogScript([&](HWND dlg) {
    HWND combo = GetDlgItem(dlg, KSTV_CD_COMBO1);
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = "";
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      filters.emplace_back(text);
    }
    proposed = ItemText(dlg, KSTV_CD_EDIT1);
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  std::string chosen;
  EXPECT_FALSE(app_->AskDesignFileName(doc->design, &chosen));
  // The filter texts of the two document strings (schematics first, the
  // program not started with /sym), then the class library's own.
  EXPECT_EQ(filters, (std::vector<std::string>{"Schematics (*.sch)", "Symbol Libraries (*.slb)", "All Files (*.*)"}));
  EXPECT_EQ(proposed, app_->DefaultDesignName(doc->design));
}

TEST_F(DrevnaServices, TheAutoSaveIntervalGoesToTheAutoSaveWindowAndAFailureLeavesItOff) {
  ASSERT_TRUE(Start());
  // Start-up handed on the ini file's interval; the frame has no window yet.
  EXPECT_EQ(app_->GetAutoSaveInterval(), 7);
  RecordingTimer timer;
  app_->mainFrame->m_autoSaveWindow = &timer;
  EXPECT_EQ(app_->SetAutoSave(5), 0);
  EXPECT_EQ(app_->GetAutoSaveInterval(), 5);
  timer.answer = 2630;  // no timer left
  EXPECT_EQ(app_->SetAutoSave(3), 2630);
  EXPECT_EQ(app_->GetAutoSaveInterval(), 0);
  EXPECT_EQ(timer.started, (std::vector<int>{5, 3}));
}

TEST_F(DrevnaServices, AChangedAutoSaveIntervalIsWrittenAtExitAndReadAtTheNextStart) {
  dir_.write("windows/kstv.ini", "[Tornvik]\nautoPan=ON\n");
  CIntSetting* setting = AutoSaveSetting();
  ASSERT_NE(setting, nullptr);
  // The value a fresh program starts with (an earlier test of this process
  // may have read another).
  setting->m_value = 10;
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->GetAutoSaveInterval(), 10);  // the default
  setting->m_value = 3;
  setting->m_changed = 1;
  Stop();
  // Read back by Python's own ini reader.
  std::string out;
  ASSERT_EQ(drevna_program::ReadIniSections(dir_, "windows/kstv.ini", {"Tornvik"}, &out), 0) << out;
  EXPECT_EQ(out, "[('AUTOSAVE', '3'), ('autoPan', 'ON')]\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->GetAutoSaveInterval(), 3);
}

TEST_F(DrevnaServices, ASymbolLibrarysDocumentTakesTheLibrarysPathAfterASave) {
  ASSERT_TRUE(Start({"/sym"}));
  auto* doc = dynamic_cast<CSymDoc*>(FirstDocument(app_->symbolTemplate));
  ASSERT_NE(doc, nullptr);
  // The library the document's window edits, given a name as Save As does.
  CSymbolLibrary* edited = doc->GetSymbolLibrary();
  ASSERT_NE(edited, nullptr);
  CSymbolLibrary other;
  ASSERT_EQ(edited->CreateNew(dir_.win("work/parts.slb").c_str()), 0);
  ASSERT_EQ(other.CreateNew(dir_.win("work/other.slb").c_str()), 0);
  app_->SetSymbolLibraryDocumentPath(edited);
  EXPECT_EQ(std::string(doc->GetPathName()), std::string(edited->GetPath()));
  // A library no document edits only goes into the recent-file list.
  app_->SetSymbolLibraryDocumentPath(&other);
  EXPECT_EQ(std::string(doc->GetPathName()), std::string(edited->GetPath()));
  CRecentFileList* recent = app_->GetRecentFileList();
  ASSERT_NE(recent, nullptr);
  ASSERT_GE(recent->GetCount(), 2);
  EXPECT_EQ(std::string((*recent)[0]), std::string(other.GetPath()));
  EXPECT_EQ(std::string((*recent)[1]), std::string(edited->GetPath()));
}

TEST_F(DrevnaServices, AWindowOnASubDesignHangsUnderItsTopDesignsWindowAndClosesWithIt) {
  dir_.write("work/top.sch", drevna_program::ExampleDesignText("demo.sch"));
  // The child uses the libraries of its own folder.
  dir_.write("work/sub/child.sch", drevna_program::ExampleDesignText("demo.sch"));
  dir_.write("work/sub/local.slb", drevna_program::ExampleDesignText("local.slb"));
  dir_.write("work/sub/local.plb", drevna_program::ExampleDesignText("local.plb"));
  ASSERT_TRUE(Start({dir_.win("work/top.sch")}));
  CEditWindow* topWindow = app_->GetActiveViewEditWindow();
  ASSERT_NE(topWindow, nullptr);
  CSchematic* top = topWindow->GetPageContext()->shownSchematic;
  CSchematic* child = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/sub/child.sch").c_str(), top, "X1", nullptr, &child, 0), 0);
  ASSERT_NE(child, nullptr);

  // The top design's window gets its node; the level's node hangs under it
  // with the sub-design's directory, and is found again.
  navigation::CHierNode* node = app_->MakeWindowNode(child);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(topWindow->GetHierNode(), nullptr);
  EXPECT_EQ(node->parent, topWindow->GetHierNode());
  EXPECT_EQ(std::string(node->directory), dir_.win("work/sub"));
  ASSERT_NE(node->GetDesignState(), nullptr);
  EXPECT_EQ(node->GetDesignState()->shownSchematic, child);
  EXPECT_EQ(app_->MakeWindowNode(child), node);
  EXPECT_EQ(app_->MakeWindowNode(top), topWindow->GetHierNode());
  EXPECT_EQ(app_->GetHierRoots()->GetCount(), 1);

  // A page window on the sub-design takes that node; closing the levels
  // opened from the top window closes it.
  CPageEditContext context(nullptr);
  context.shownSchematic = child;
  context.secondSchematic = top;
  context.pageNumber = 1;
  const CPathName file(dir_.win("work/sub/child.sch").c_str());
  CEditWindow* opened = app_->OpenPageWindow(&context, &file, nullptr, nullptr);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetHierNode(), node);
  EXPECT_EQ(node->window, opened);
  int documents = 0;
  for (POSITION p = app_->schematicTemplate->GetFirstDocPosition(); p; app_->schematicTemplate->GetNextDoc(p))
    ++documents;
  EXPECT_EQ(documents, 2);
  EXPECT_EQ(app_->CloseChildWindows(topWindow, 0), 1);
  td::RunUntilIdle();
  documents = 0;
  for (POSITION p = app_->schematicTemplate->GetFirstDocPosition(); p; app_->schematicTemplate->GetNextDoc(p))
    ++documents;
  EXPECT_EQ(documents, 1);
}

}  // namespace drevna_services_test
}  // namespace
