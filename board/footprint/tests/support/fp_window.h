// Footprint library windows for the footprint editor's tests, headless: one
// application and MDI main frame (with the board status bar) for the whole
// test program, the footprint library document type (132) registered with
// it, and a fixture that opens a new library or a copy of a library file
// in the test's own folder. The run has a desktop of its own, as the board
// window tests have, so the clipboard and the dialogs stay the run's.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/footprint/fp_child.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "board/model/pcb_design.h"
#include "board/view/status_bar.h"
#include "board/view/tests/support/board_window.h"
#include "platform/framework/app.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/mdi_frame.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace fp_window {

inline const bool kOwnDesktop = board_window::kOwnDesktop;

class FootprintTestApp : public CWinApp {
 public:
  FootprintTestApp() : CWinApp("fptests") {}
};

inline FootprintTestApp* SharedApp() {
  static auto* app = new FootprintTestApp;
  return app;
}

// The main frame with the board status bar; lives as long as the program.
inline CMDIFrameWnd* SharedMainFrame() {
  static CMDIFrameWnd* frame = [] {
    FootprintTestApp* app = SharedApp();
    auto* made = new CMDIFrameWnd;
    if (!made->LoadFrame(0)) return static_cast<CMDIFrameWnd*>(nullptr);
    auto* bar = new PCBStatusBarCtrl;
    if (!bar->CreatePanes(made)) return static_cast<CMDIFrameWnd*>(nullptr);
    app->m_pMainWnd = made;
    made->MoveWindow(0, 0, 900, 700, TRUE);
    made->ShowWindow(SW_SHOW);
    return made;
  }();
  return frame;
}

// The footprint library type, registered with the application once.
inline CMultiDocTemplate* SharedTemplate() {
  static CMultiDocTemplate* type = [] {
    auto* made = new CMultiDocTemplate(kFootprintTemplateId, RUNTIME_CLASS(FPDoc), RUNTIME_CLASS(FPChild),
                                       RUNTIME_CLASS(FPView));
    SharedApp()->AddDocTemplate(made);
    return made;
  }();
  return type;
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FootprintWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SharedMainFrame(), nullptr);
    SharedTemplate();
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::ClearDialogScripts();
  }
  // Every window the test left open goes without its questions.
  void TearDown() override {
    std::vector<CDocument*> open;
    for (POSITION p = SharedTemplate()->GetFirstDocPosition(); p != nullptr;)
      open.push_back(SharedTemplate()->GetNextDoc(p));
    for (CDocument* doc : open) doc->OnCloseDocument();
    kstv::testdriver::RunUntilIdle();
    kstv::testdriver::ClearDialogScripts();
  }

  // A copy of examples/libraries/<example> in the test's folder as
  // work/<name>; its path.
  std::string CopyExample(const char* example, const char* name) {
    const std::string rel = std::string("work/") + name;
    dir.write(rel, FileBytes(kstv::testing::SourceDir() + "/examples/libraries/" + example));
    return dir.host(rel);
  }
  // A window of the library at path (empty: a new, unnamed library), as
  // the program's File Open makes it; null when the document was refused.
  FPDoc* Open(const std::string& path) {
    CDocument* doc = SharedTemplate()->OpenDocumentFile(path.empty() ? nullptr : path.c_str());
    kstv::testdriver::RunUntilIdle();
    return dynamic_cast<FPDoc*>(doc);
  }
  static FPView* ViewOf(CDocument* doc) {
    if (doc == nullptr) return nullptr;
    POSITION p = doc->GetFirstViewPosition();
    return p != nullptr ? dynamic_cast<FPView*>(doc->GetNextView(p)) : nullptr;
  }
  static int OpenCount() {
    int count = 0;
    for (POSITION p = SharedTemplate()->GetFirstDocPosition(); p != nullptr; SharedTemplate()->GetNextDoc(p)) ++count;
    return count;
  }

  kstv::testing::TestDir dir;
};

}  // namespace fp_window

namespace fp_window {

// The main window's lists and its shared Draw Via / Draw Pin button as a
// window asks them: what was asked, in order ("empty", "via", "pin").
class RecordingToolbarLists : public PCBToolbarLists {
 public:
  RecordingToolbarLists() : before(SetToolbarLists(this)) {}
  ~RecordingToolbarLists() override { SetToolbarLists(before); }
  void EmptyLists() override { asked.emplace_back("empty"); }
  void UseViaButton() override { asked.emplace_back("via"); }
  void UsePinButton() override { asked.emplace_back("pin"); }
  std::vector<std::string> asked;

 private:
  PCBToolbarLists* before;
};

}  // namespace fp_window
