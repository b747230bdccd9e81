// The framework's demo program: a multiple-document main frame on the suite
// frame base with a control toolbar, two document types (a text note and a
// list of numbers, each with its template, menu and Serialize) and an
// options property sheet of two pages. The command line opens files and
// runs commands in order ("-cmd:<id>" sends a command to the main frame,
// "-exit" ends once they ran), so tests can drive it without a mouse.
#pragma once

#include <vector>

#include "common/controltoolbar.h"
#include "common/framebase.h"
#include "platform/framework/framework.h"

namespace kstv::demo {

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_NOTETYPE = 129;
constexpr UINT IDR_LISTTYPE = 130;
constexpr UINT IDR_TOOLBAR = 131;
constexpr UINT IDD_NOTE_PAGE = 200;
constexpr UINT IDD_LIST_PAGE = 201;
constexpr int IDC_NOTE_ADDITION = 301;
constexpr int IDC_LIST_STEP = 311;
constexpr UINT ID_EDIT_ADD = 1001;      // the active document grows by one entry
constexpr UINT ID_DEMO_OPTIONS = 1002;  // the options property sheet
constexpr UINT IDC_NEW_TYPE = 1003;     // the toolbar's combo box: the type File New makes

// A text note: the text with a one-byte (or longer) length, as the archive writes strings.
class NoteDoc : public CDocument {
  DECLARE_DYNCREATE(NoteDoc)
 public:
  CString text;
  void Serialize(CArchive& ar) override;
  void DeleteContents() override { text.Empty(); }
  void OnEditAdd();
  DECLARE_MESSAGE_MAP()
};

// A list of numbers: the count (four bytes), then each number (four bytes), little-endian.
class ListDoc : public CDocument {
  DECLARE_DYNCREATE(ListDoc)
 public:
  std::vector<LONG> numbers;
  void Serialize(CArchive& ar) override;
  void DeleteContents() override { numbers.clear(); }
  void OnEditAdd();
  DECLARE_MESSAGE_MAP()
};

class NoteView : public CView {
  DECLARE_DYNCREATE(NoteView)
 public:
  void OnDraw(CDC* dc) override;
};

class ListView : public CView {
  DECLARE_DYNCREATE(ListView)
 public:
  void OnDraw(CDC* dc) override;
};

class MainFrame : public CKstvFrame {
  DECLARE_DYNCREATE(MainFrame)
 public:
  int OnCreate(CREATESTRUCT* cs);
  // The document type chosen in the toolbar's combo box (0: note).
  int NewTypeIndex() const;
  CControlToolBar toolBar;
  CStatusBar statusBar;
  CWnd newType;  // the combo box of the toolbar
  DECLARE_MESSAGE_MAP()
};

// The options the property sheet edits.
struct Options {
  CString noteAddition = " again";  // what Add appends to a note
  int listStep = 1;                 // what Add adds to a list's last number
};

class DemoApp : public CWinApp {
 public:
  DemoApp() : CWinApp("KstvFrameworkDemo") {}
  BOOL InitInstance() override;
  // File New makes a document of the type chosen in the toolbar.
  void OnDemoFileNew();
  void OnDemoOptions();
  Options options;
  DECLARE_MESSAGE_MAP()
};

DemoApp& App();

}  // namespace kstv::demo
