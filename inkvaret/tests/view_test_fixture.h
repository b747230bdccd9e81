// The editor started in process as the program starts it (InitInstance of
// the real application object, with no hub to register with), each test
// with its own directory and desktop; helpers to reach its view, set the
// text and read it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "inkvaret/app/inkvaret_app.h"
#include "inkvaret/document/inkvaret_doc.h"
#include "inkvaret/view/inkvaret_view.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace inkvaret_test {

class EditorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    DesktopReset();
    kstv::testdriver::ClearDialogScripts();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    if (app) {
      if (CDocument* doc = app->FirstDocument()) doc->SetModifiedFlag(FALSE);
      if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
      kstv::testdriver::RunUntilIdle();
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      }
      delete app;
      app = nullptr;
    }
    kstv::testdriver::ClearDialogScripts();
  }

  // The editor with an empty document, or with the given arguments.
  void Start(std::vector<std::string> args = {}) {
    app = new CInkvaretApp;
    args.insert(args.begin(), "inkvaret");
    app->SetCommandLine(args);
    ASSERT_TRUE(app->InitInstance());
    kstv::testdriver::RunUntilIdle();
    ASSERT_NE(View(), nullptr);
  }

  CInkvaretDoc* Doc() const { return app->FirstDocument(); }
  CInkvaretView* View() const { return Doc() ? Doc()->GetView() : nullptr; }
  CRichEditCtrl& Edit() const { return View()->GetRichEditCtrl(); }
  HWND Frame() const { return app->m_pMainWnd->m_hWnd; }

  // Opens a file of the test's work folder written with these bytes.
  CInkvaretDoc* OpenFile(const std::string& name, const std::string& bytes) {
    dir.write("work/" + name, bytes);
    auto* doc = static_cast<CInkvaretDoc*>(app->OpenDocumentFile(dir.win("work/" + name).c_str()));
    kstv::testdriver::RunUntilIdle();
    return doc;
  }

  // The text as the control holds it, and the text with the selection set.
  std::string Text() const {
    CString text;
    Edit().GetTextRange(0, static_cast<int>(Edit().GetTextLength()), text);
    return text.str();
  }
  void SetText(const std::string& text, long selStart = 0, long selEnd = 0) {
    View()->SetFormatting(TRUE);
    Edit().SetSel(0, -1);
    Edit().ReplaceSel(text.c_str(), FALSE);
    View()->SetFormatting(FALSE);
    Edit().SetSel(selStart, selEnd);
    Edit().SetModify(FALSE);
    Edit().EmptyUndoBuffer();
  }
  CHARRANGE Sel() const {
    CHARRANGE r{};
    Edit().GetSel(r);
    return r;
  }
  void Command(UINT id) {
    View()->SendMessage(WM_COMMAND, id, 0);
    kstv::testdriver::RunUntilIdle();
  }
  std::string Caption() const {
    CString text;
    app->m_pMainWnd->GetWindowText(text);
    return text.str();
  }

  kstv::testing::TestDir dir;
  CInkvaretApp* app = nullptr;
};

}  // namespace inkvaret_test
