// A small framework program for the framework's tests: a note document
// (a text and a number, stored by Serialize), its view and frame, a main
// frame and an application, each with command handlers that record which
// one ran. Each test gets its own directory, desktop and application.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/framework/framework.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace kstv::fwtest {

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_NOTETYPE = 129;
constexpr UINT ID_VIEW_CMD = 1001, ID_DOC_CMD = 1002, ID_FRAME_CMD = 1003, ID_APP_CMD = 1004;
constexpr UINT ID_UNHANDLED = 1005, ID_LABELLED = 1006, ID_CHECKED = 1007, ID_RADIO = 1008;
constexpr UINT ID_MAIN_CMD = 1009;

// Which handler ran, in order ("view:<title>", "doc:<title>", "frame", "main", "app").
inline std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}

class NoteDoc : public CDocument {
  DECLARE_DYNCREATE(NoteDoc)
 public:
  CString text;
  LONG number = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << text << number;
    else ar >> text >> number;
  }
  void DeleteContents() override {
    text.Empty();
    number = 0;
  }
  void OnDocCommand() { Ran().push_back("doc:" + GetTitle().str()); }
  void OnUpdateLabelled(CCmdUI* ui) { ui->SetText("&Labelled by the document"); }
  DECLARE_MESSAGE_MAP()
};

class NoteView : public CView {
  DECLARE_DYNCREATE(NoteView)
 public:
  void OnDraw(CDC*) override {}
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override {
    updates.push_back(hint);
    CView::OnUpdate(sender, hint, hintObject);
  }
  std::vector<LPARAM> updates;  // the hints of OnUpdate, in order
  void OnViewCommand() { Ran().push_back("view:" + GetDocument()->GetTitle().str()); }
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
  void OnUpdateRadio(CCmdUI* ui) { ui->SetRadio(TRUE); }
  DECLARE_MESSAGE_MAP()
};

class NoteFrame : public CFrameWnd {
  DECLARE_DYNCREATE(NoteFrame)
 public:
  void OnFrameCommand() { Ran().push_back("frame"); }
  DECLARE_MESSAGE_MAP()
};

class MainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(MainFrame)
 public:
  void OnMainCommand() { Ran().push_back("main"); }
  DECLARE_MESSAGE_MAP()
};

class NoteApp : public CWinApp {
 public:
  NoteApp() : CWinApp("FwTest") {}
  BOOL InitInstance() override {
    LoadStdProfileSettings(4);
    AddDocTemplate(new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(NoteFrame),
                                         RUNTIME_CLASS(NoteView)));
    auto* main = new MainFrame;
    if (!main->LoadFrame(IDR_MAINFRAME)) return FALSE;
    m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    return TRUE;
  }
  void OnAppCommand() { Ran().push_back("app"); }
  DECLARE_MESSAGE_MAP()
};

// Ends an application a test started: its main window destroyed, the
// WM_QUIT that posts taken off the queue (the next test's loops must not
// see it), the object deleted.
template <class App>
void EndApplication(App*& app) {
  if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
  kstv::testdriver::RunUntilIdle();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
  app = nullptr;
}

// The test's directory, desktop and running application.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    DesktopReset();
    kstv::testdriver::ClearDialogScripts();
    kstv::testdriver::ClearMessageBoxLog();
    Ran().clear();
  }
  void TearDown() override {
    if (app) EndApplication(app);
    kstv::testdriver::ClearDialogScripts();
  }
  // Starts the application (InitInstance) once the test has put its profile in place.
  NoteApp* Start() {
    app = new NoteApp;
    EXPECT_TRUE(app->InitInstance());
    kstv::testdriver::RunUntilIdle();
    return app;
  }
  CMultiDocTemplate* Template() const {
    POSITION p = app->GetFirstDocTemplatePosition();
    return static_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(p));
  }
  // A note file's bytes, worked out from the archive's layout: the text
  // with a one-byte length, then the number as four little-endian bytes.
  static std::string NoteBytes(const std::string& text, LONG number) {
    std::string b(1, static_cast<char>(text.size()));
    b += text;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<std::uint32_t>(number) >> (8 * i)) & 0xFF));
    return b;
  }
  NoteDoc* Open(const char* name) { return static_cast<NoteDoc*>(app->OpenDocumentFile(name)); }
  static HWND FrameOf(CDocument* doc) {
    POSITION p = doc->GetFirstViewPosition();
    return doc->GetNextView(p)->GetParentFrame()->m_hWnd;
  }
  static bool LogHas(const std::string& part) {
    for (const std::string& line : kstv::testdriver::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  kstv::testing::TestDir dir;
  NoteApp* app = nullptr;
};

}  // namespace kstv::fwtest
