// CView: a child window of a frame that shows its document. It joins the
// document when created (from the frame's creation context) and leaves it
// when destroyed; commands reach the view first and then its document.
// CScrollView adds scroll bars over a drawing larger than the window.
//
// Printing goes through the view: File Print (with the print dialog),
// Print Direct (the default printer, no dialog) and Print Preview call
// OnPreparePrinting, OnBeginPrinting, then for each page OnPrepareDC and
// OnPrint, and at the end OnEndPrinting, on the virtual PDF printer; the
// preview draws the same pages into a window of its own
// (print_preview.h).
#pragma once

#include "platform/framework/wnd.h"

class CDocument;
class CPrintDialog;

// What a print job's hooks share: the print dialog (its record holds the
// printer and the page range), whether the job prints without dialog or
// is a preview, the page being printed, and where on it to draw.
struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;
  // The pages there are (the dialog's range; the last 0xFFFF: not known,
  // and then a page is printed only while OnPrepareDC lets printing go on).
  void SetMinPage(UINT page);
  void SetMaxPage(UINT page);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  // The pages asked for: the dialog's from and to pages, else all.
  UINT GetFromPage() const;
  UINT GetToPage() const;

  CPrintDialog* m_pPD;  // owned
  BOOL m_bDirect = FALSE;
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  void* m_lpUserData = nullptr;
  CRect m_rectDraw;  // the page's printable area, in the printer's device units
  CString m_strPageDesc;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();
  // Default: the whole view is drawn again.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  // Before drawing on the screen (info null) and before each printed page:
  // for a page the default lets printing go on while the page count is
  // known, or for the first page only when it is not.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);

  // --- printing ---
  // Default: DoPreparePrinting. FALSE ends the job before it starts.
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  // The print dialog (none for a direct print or a preview, which take the
  // default printer); the printer's context is then in info->m_pPD. FALSE
  // on Cancel or when no printer context can be made.
  BOOL DoPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  // Default: OnDraw.
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  // The preview window is closing.
  virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info);
  // Runs the whole job on the prepared printer (pages from .. to); FALSE
  // when the printer failed (its message shown).
  BOOL PrintPages(CPrintInfo* info);
  void OnFilePrint();
  void OnFilePrintDirect();
  void OnFilePrintPreview();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override { delete this; }

  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnPaint();

  CDocument* m_pDocument = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  // total: the drawing's size; page and line: how far a page or line click
  // moves (zero: a tenth of the total for pages, a hundredth for lines).
  void SetScrollSizes(int mapMode, CSize total, CSize page = CSize(), CSize line = CSize());
  CPoint GetScrollPosition() const { return pos_; }
  void ScrollToPosition(CPoint p);
  CSize GetTotalSize() const { return total_; }
  // On the screen: the map mode and the scroll position; a printed page
  // takes the map mode only, a previewed one neither.
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnVScroll(UINT code, UINT pos, CWnd* bar);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateBars();
  int NewPosition(int bar, UINT code, UINT thumb) const;
  int mapMode_ = 1;
  CSize total_, page_, line_;
  CPoint pos_;
};
