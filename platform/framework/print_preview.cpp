// The print preview window: one page of a view's print job at a time,
// drawn through the view's OnPrepareDC and OnPrint with the printer's page
// mapped onto a sheet in the window.
#include "platform/framework/print_preview.h"

#include <algorithm>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/commondlg.h"
#include "platform/framework/gdiobj.h"
#include "platform/framework/messages.h"
#include "platform/framework/view.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CPrintPreviewWnd, CWnd)

namespace {

// The previews open now (a view that goes ends its own).
std::vector<CPrintPreviewWnd*>& Previews() {
  static std::vector<CPrintPreviewWnd*> open;
  return open;
}

constexpr int kSheetMargin = 8;

}  // namespace

BEGIN_MESSAGE_MAP(CPrintPreviewWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CPrintPreviewWnd::CPrintPreviewWnd(CView* view, std::unique_ptr<CPrintInfo> info)
    : view_(view), info_(std::move(info)) {
  Previews().push_back(this);
}

CPrintPreviewWnd::~CPrintPreviewWnd() {
  auto& open = Previews();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

CPrintPreviewWnd* CPrintPreviewWnd::Open(CView* view, std::unique_ptr<CPrintInfo> info) {
  auto* preview = new CPrintPreviewWnd(view, std::move(info));
  CDC printer;
  printer.Attach(preview->info_->m_pPD->m_pd.hDC);
  view->OnBeginPrinting(&printer, preview->info_.get());
  printer.Detach();
  preview->info_->m_nCurPage = preview->info_->GetFromPage();
  // Over the program's main window, the size it has.
  CWnd* top = view->GetTopLevelParent();
  CRect r(0, 0, 640, 480);
  if (top && top->m_hWnd) top->GetWindowRect(&r);
  if (!preview->CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), "", WS_OVERLAPPEDWINDOW, r.left, r.top,
                         r.Width(), r.Height(), top ? top->m_hWnd : nullptr, nullptr)) {
    // A window that never came leaves the job to end here.
    // (When the window met the object and failed, the object is gone already.)
    if (std::find(Previews().begin(), Previews().end(), preview) != Previews().end()) {
      preview->End();
      delete preview;
    }
    return nullptr;
  }
  preview->ShowPage(preview->info_->m_nCurPage);
  preview->ShowWindow(SW_SHOW);
  return preview;
}

UINT CPrintPreviewWnd::GetCurrentPage() const { return info_->m_nCurPage; }

CRect CPrintPreviewWnd::PageRect() const {
  CRect client;
  GetClientRect(&client);
  HDC printer = info_->m_pPD->m_pd.hDC;
  const double pageW = ::GetDeviceCaps(printer, HORZRES), pageH = ::GetDeviceCaps(printer, VERTRES);
  const double roomW = std::max(1, client.Width() - 2 * kSheetMargin);
  const double roomH = std::max(1, client.Height() - 2 * kSheetMargin);
  if (pageW <= 0 || pageH <= 0) return CRect();
  double scale = std::min(roomW / pageW, roomH / pageH);
  int w = static_cast<int>(pageW * scale + 0.5), h = static_cast<int>(pageH * scale + 0.5);
  int x = (client.Width() - w) / 2, y = (client.Height() - h) / 2;
  return CRect(x, y, x + w, y + h);
}

bool CPrintPreviewWnd::HasPage(UINT page) {
  if (page < info_->GetFromPage() || page > info_->GetToPage()) return false;
  if (info_->GetMaxPage() != 0xFFFF) return true;
  // The count is not known: the view says whether printing goes on to it.
  CDC printer;
  printer.Attach(info_->m_pPD->m_pd.hDC);
  UINT was = info_->m_nCurPage;
  info_->m_nCurPage = page;
  info_->m_bContinuePrinting = TRUE;
  int saved = printer.SaveDC();
  view_->OnPrepareDC(&printer, info_.get());
  printer.RestoreDC(saved);
  bool goesOn = info_->m_bContinuePrinting != 0;
  info_->m_nCurPage = was;
  printer.Detach();
  return goesOn;
}

void CPrintPreviewWnd::ShowPage(UINT page) {
  info_->m_nCurPage = page;
  CString title;
  title.Format(kstv::framework::FrameworkText(IDS_FW_PREVIEW_TITLE), page);
  SetWindowText(title);
  Invalidate(TRUE);
}

BOOL CPrintPreviewWnd::NextPage() {
  if (!HasPage(info_->m_nCurPage + 1)) return FALSE;
  ShowPage(info_->m_nCurPage + 1);
  return TRUE;
}

BOOL CPrintPreviewWnd::PrevPage() {
  if (info_->m_nCurPage <= info_->GetFromPage()) return FALSE;
  ShowPage(info_->m_nCurPage - 1);
  return TRUE;
}

void CPrintPreviewWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
  CRect sheet = PageRect();
  if (sheet.IsRectEmpty()) return;
  dc.FillSolidRect(&sheet, RGB(255, 255, 255));
  HDC printer = info_->m_pPD->m_pd.hDC;
  info_->m_rectDraw = CRect(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
  int saved = dc.SaveDC();
  ::IntersectClipRect(dc, sheet.left, sheet.top, sheet.right, sheet.bottom);
  // The printer's page, in its device units, onto the sheet.
  dc.SetMapMode(MM_ANISOTROPIC);
  ::SetWindowExtEx(dc, info_->m_rectDraw.Width(), info_->m_rectDraw.Height(), nullptr);
  ::SetViewportExtEx(dc, sheet.Width(), sheet.Height(), nullptr);
  dc.SetViewportOrg(sheet.left, sheet.top);
  // The device is the printer's: its resolution and page answer the view's questions.
  dc.m_hAttribDC = printer;
  view_->OnPrepareDC(&dc, info_.get());
  view_->OnPrint(&dc, info_.get());
  dc.m_hAttribDC = dc.m_hDC;
  dc.RestoreDC(saved);
}

void CPrintPreviewWnd::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_NEXT) NextPage();
  else if (key == VK_PRIOR) PrevPage();
  else if (key == VK_ESCAPE) SendMessage(WM_CLOSE);
}

void CPrintPreviewWnd::End() {
  if (ended_) return;
  ended_ = true;
  CDC printer;
  printer.Attach(info_->m_pPD->m_pd.hDC);
  view_->OnEndPrintPreview(&printer, info_.get());
  printer.Detach();
}

void CPrintPreviewWnd::OnClose() {
  End();
  DestroyWindow();
}

void CPrintPreviewWnd::PostNcDestroy() {
  End();
  delete this;
}

void CloseViewPreviews(CView* view) {
  std::vector<CPrintPreviewWnd*> mine;
  for (CPrintPreviewWnd* p : Previews())
    if (p->view_ == view) mine.push_back(p);
  for (CPrintPreviewWnd* p : mine) {
    p->End();
    if (p->m_hWnd) p->DestroyWindow();
  }
}
