// The editor started in process as the program starts it (editor_program.h:
// InitInstance of the real application object, with no hub to register
// with), each test with its own directory and desktop; helpers to reach its
// view, set the text and read it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "inkvaret/tests/editor_program.h"

namespace inkvaret_test {

class EditorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    editor_program::PrepareDesktop(dir);
  }
  void TearDown() override {
    editor_program::StopProgram(app);
    app = nullptr;
    kstv::testdriver::ClearDialogScripts();
  }

  // The editor with an empty document, or with the given arguments.
  void Start(const std::vector<std::string>& args = {}) {
    bool started = false;
    app = editor_program::StartProgram(args, &started);
    ASSERT_TRUE(started);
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
  std::string Caption() const { return editor_program::Caption(app); }

  kstv::testing::TestDir dir;
  CInkvaretApp* app = nullptr;
};

}  // namespace inkvaret_test
