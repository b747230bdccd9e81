// The print preview: a window of its own, owned by the view's main
// window, that draws one page of the view's print job at a time, scaled
// to fit, on a white sheet. Page Down and Page Up turn the pages, Escape
// (or closing the window) ends the preview; the view's OnEndPrintPreview
// then ends its job. The view's own window stays as it is.
#pragma once

#include <memory>

#include "platform/framework/wnd.h"

class CView;
struct CPrintInfo;

class CPrintPreviewWnd : public CWnd {
  DECLARE_DYNAMIC(CPrintPreviewWnd)
 public:
  // Opens the preview of view's pages with a prepared job (its printer
  // context in info->m_pPD); null when the window cannot be made (the job
  // is then ended).
  static CPrintPreviewWnd* Open(CView* view, std::unique_ptr<CPrintInfo> info);
  ~CPrintPreviewWnd() override;

  UINT GetCurrentPage() const;
  // Turns to the next or the previous page; FALSE when there is none.
  BOOL NextPage();
  BOOL PrevPage();
  // Where the sheet lies in the client area: the printer's page scaled to
  // fit inside an 8-pixel margin, its proportions kept, centred.
  CRect PageRect() const;

  void OnPaint();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnClose();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  friend void CloseViewPreviews(CView* view);
  CPrintPreviewWnd(CView* view, std::unique_ptr<CPrintInfo> info);
  // Whether the job has page n (the known count, or the view's OnPrepareDC
  // letting printing go on).
  bool HasPage(UINT page);
  void ShowPage(UINT page);
  void End();
  CView* view_;
  std::unique_ptr<CPrintInfo> info_;
  bool ended_ = false;
};

// Ends every preview of view's pages (the view's window is going).
void CloseViewPreviews(CView* view);
