// CView: a child window of a frame that shows its document. It joins the
// document when created (from the frame's creation context) and leaves it
// when destroyed; commands reach the view first and then its document.
// CScrollView adds scroll bars over a drawing larger than the window.
#pragma once

#include "platform/framework/wnd.h"

class CDocument;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();
  // Default: the whole view is drawn again.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  virtual void OnPrepareDC(CDC* dc);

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
  void OnPrepareDC(CDC* dc) override;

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
