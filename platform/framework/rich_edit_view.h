// CRichEditView and CRichEditDoc: a document whose text lives in a view
// that is a rich edit control.
//
// The view's window is the rich edit control itself (a class of the
// control's procedure with the framework's in front, so the view meets
// every message first and Default() gives it to the control); its id is
// the frame's first pane (AFX_IDW_PANE_FIRST). The control's notices go to
// its parent, the frame, which routes them to the active view: a derived
// view takes the text's changes with
//   ON_CONTROL(EN_CHANGE, AFX_IDW_PANE_FIRST, OnTextChanged)
// (the view asks the control for ENM_CHANGE when it is made). The view
// brings the class library's edit commands (Cut, Copy, Paste, Clear,
// Select All, Undo, Find, Find Next, Replace) with their menu states, and
// prints the text page by page inside margins on a paper size, through the
// print, print-direct and preview roads of CView.
//
// The document streams the view's whole text in and out in Serialize: as
// plain text when m_bRTF is cleared (the control keeps plain text only, so
// a document that asks for rich text reads and writes the same bytes).
#pragma once

#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/controls/commdlg.h"
#include "platform/framework/common_controls.h"
#include "platform/framework/ole_standins.h"
#include "platform/framework/view.h"

class CRichEditDoc;

class CRichEditView : public CView {
  DECLARE_DYNCREATE(CRichEditView)
 public:
  CRichEditView();
  ~CRichEditView() override;

  // How the text wraps on the screen (WrapChanged applies a change):
  // not at all, at the window's edge, or as it would on the printer.
  enum WordWrapType { WrapNone = 0, WrapToWindow = 1, WrapToTargetDevice = 2 };
  int m_nWordWrap = WrapToWindow;
  void WrapChanged();

  // The margins of a printed page, in twips from the paper's edges
  // (left, top, right, bottom): 1800, 1440, 1800, 1440 at first.
  CRect m_rectMargin;
  // The paper, in twips: 12240 x 15840 (8.5 x 11 inches) at first.
  CSize GetPaperSize() const { return paperSize_; }
  void SetPaperSize(CSize size) { paperSize_ = size; }
  // The paper less the margins, in twips.
  CRect GetPrintRect() const;
  CRect GetPageRect() const { return CRect(0, 0, paperSize_.cx, paperSize_.cy); }

  // The control: the view's own window.
  CRichEditCtrl& GetRichEditCtrl() const;
  CRichEditDoc* GetDocument() const;

  // --- overridable hooks ---
  // Before clipboard or dropped data is inserted: *format the format
  // offered (0: the control's choice). S_OK takes it in the format left in
  // *format; the class library takes CF_TEXT (the control inserts nothing
  // else). really FALSE: only asking whether it could.
  virtual HRESULT QueryAcceptData(UINT* format, DWORD reco, BOOL really);
  // The pop-up menu for a right click (or WM_CONTEXTMENU, lParam the
  // screen point; -1, -1: at the caret) over the text; null (the class
  // library's answer) shows none. The control shows the menu (its commands
  // go to the frame, and so to this view) and then destroys it: answer a
  // pop-up of your own (a loaded menu's sub-menu taken out of it with
  // RemoveMenu before the loaded menu is destroyed).
  virtual HMENU GetContextMenu(WORD selType, const CHARRANGE* selection);
  // A search of Find, Find Next or Replace found nothing: the class
  // library beeps and starts the next search from the top again.
  virtual void OnTextNotFound(const char* find);
  // The view's frame enters and leaves a modal state (it is disabled while
  // a modal dialog or message box runs over it, WM_FRAME_MODALSTATE). The
  // class library does nothing.
  virtual void OnBeginModalState();
  virtual void OnEndModalState();

  // Pastes the clipboard's data of format (CF_TEXT; 0: the control's
  // choice) over the selection, as the control's EM_PASTESPECIAL.
  void PasteSpecial(UINT format);
  BOOL CanPaste() const;

  // --- printing ---
  // The class library's: DoPreparePrinting (the print dialog, or the
  // default printer for Print Direct and the preview).
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  // Starts the job's pagination at the first character.
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  // A page is printed while text is left for it.
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
  // Prints page info->m_nCurPage with the margins and paper size in force
  // now (a derived view may set them before calling this).
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // Lays [start, end) out in rect (twips, on the page) on dc and draws it
  // unless measuring; answers the first character that did not fit.
  long PrintInsideRect(CDC* dc, RECT& rect, long start, long end, BOOL output);
  // Prints one page from start; answers where the next page starts.
  long PrintPage(CDC* dc, long start, long end);

  // The view's drawing is the control's own.
  void OnDraw(CDC*) override {}
  // The control's class, with WS_VSCROLL, ES_MULTILINE, ES_AUTOVSCROLL,
  // ES_AUTOHSCROLL, ES_NOHIDESEL, ES_SAVESEL and ES_WANTRETURN added
  // (wrapping follows m_nWordWrap, not ES_AUTOHSCROLL).
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;

  // --- message handlers (the class library's; derived views call them) ---
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnPaint() { Default(); }
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnEditClear();
  void OnEditUndo();
  void OnEditSelectAll();
  void OnEditFind();
  void OnEditReplace();
  void OnEditRepeat();
  void OnUpdateNeedSel(CCmdUI* ui);
  void OnUpdateNeedClip(CCmdUI* ui);
  void OnUpdateNeedText(CCmdUI* ui);
  void OnUpdateNeedFind(CCmdUI* ui);
  void OnUpdateEditUndo(CCmdUI* ui);
  LRESULT OnFindReplaceCmd(WPARAM wParam, LPARAM lParam);
  LRESULT OnFrameModalState(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  class Callback;
  void OpenFindReplace(bool findOnly);
  bool FindNext(const char* what, DWORD flags, bool wrap);
  bool SelectionMatches(const char* what, DWORD flags) const;
  void ReplaceAll(const char* what, const char* with, DWORD flags);

  bool HavePage(CDC* dc, UINT page);

  Callback* callback_;
  mutable CRichEditCtrl ctrl_;  // this view's window seen as the control
  CSize paperSize_{12240, 15840};
  // Print pagination: where each page found so far starts.
  std::vector<long> pageStarts_;
  // The find and replace dialog (null when closed), its record and texts.
  HWND findDialog_ = nullptr;
  FINDREPLACE findRecord_{};
  char findWhat_[256] = "";
  char replaceWith_[256] = "";
  CString lastFind_;
  DWORD lastFlags_ = FR_DOWN;
  bool firstSearch_ = true;
  bool findOnly_ = true;
  bool modalState_ = false;
};

class CRichEditDoc : public COleServerDoc {
  DECLARE_DYNAMIC(CRichEditDoc)
 public:
  // TRUE: the text is streamed as rich text; a plain-text document clears it.
  BOOL m_bRTF = TRUE;
  // The document's view (its first CRichEditView); null when it has none.
  CRichEditView* GetView() const;
  // Loading replaces the view's whole text with the archive's bytes to its
  // end; storing writes the whole text. The text keeps its line ends
  // ("\r\n"); a NUL ends the text read. The control's modified flag is
  // cleared after either.
  void Serialize(CArchive& ar) override;
  // Empties the text (and its undo step) and clears the modified flag.
  void DeleteContents() override;
  BOOL OnNewDocument() override;
  BOOL IsModified() override;
  void SetModifiedFlag(BOOL modified = TRUE) override;
};
