// CView and CScrollView; the print job a view runs (CPrintInfo and the
// print hooks, File Print and Print Direct).
#include "platform/framework/view.h"

#include <memory>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/framework/app.h"
#include "platform/framework/commondlg.h"
#include "platform/framework/document.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/framework/ids.h"
#include "platform/framework/messages.h"
#include "platform/framework/print_preview.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

// Draws a document on the screen and on printed pages through OnPrepareDC followed by a drawing
// hook, with a null or non-null CPrintInfo telling the two apart. The File commands set their
// flags in a CPrintInfo and call OnPreparePrinting, which by default leaves a printer context in
// the record for PrintPages or the preview. While PrintPages runs, the printer calls back into
// GoOnPrinting, which finds the job's box through g_printingBox because the callback has no
// parameter for it. CScrollView keeps its offset in pos_, holds it within range in
// ScrollToPosition and UpdateBars, and applies it as the viewport origin when painting.
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  return TRUE;
}

int CView::OnCreate(CREATESTRUCT* cs) {
  // The window's own procedure runs first, so a creation it refuses never reaches the document's
  // list of views.
  if (Default() == -1) return -1;
  // Whoever creates a view must pass a CCreateContext or null as the creation parameter, since the
  // cast is unchecked.
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // A preview of this view's pages cannot outlive it.
  CloseViewPreviews(this);
  // The frame and the document are told now, while the object is still whole: PostNcDestroy
  // deletes it once the window has gone.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  if (m_pDocument) m_pDocument->RemoveView(this);
  Default();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  // No print info means the screen, which is how CScrollView knows to apply its scroll position
  // before OnDraw.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView*, CView*) {
  if (activate) ::SetFocus(m_hWnd);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // With a maximum of 5 every page passes; with 0xFFFF page 1 passes and page 2 clears the flag,
  // which ends the loop in PrintPages. A view of unknown length has to override this to print
  // further.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

// --- printing ---

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  // Until the view calls SetMaxPage the range is 1 to 0xFFFF, the mark for an unknown end that
  // OnPrepareDC and DoPreparePrinting test for.
  m_pPD->m_pd.nMinPage = 1;
  m_pPD->m_pd.nMaxPage = 0xFFFF;
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

void CPrintInfo::SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }

void CPrintInfo::SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }

UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }

UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }

UINT CPrintInfo::GetFromPage() const {
  // The from and to fields count only under PD_PAGENUMS. If pages 3 to 5 of 10 were chosen, this
  // gives 3 and GetToPage 5; without the flag the answers are 1 and 10.
  return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const { return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage(); }

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  PRINTDLG& pd = info->m_pPD->m_pd;
  // The dialog offers the view's page range (no page numbers when it is not known).
  if (pd.nMaxPage == 0xFFFF || pd.nMaxPage < pd.nMinPage) pd.Flags |= PD_NOPAGENUMS;
  // The limits must be set before this point, because the dialog's starting range is copied from
  // them here.
  pd.nFromPage = pd.nMinPage;
  pd.nToPage = pd.nMaxPage;
  if (info->m_bDirect || info->m_bPreview) {
    // The default printer, no dialog: records of the program's own are kept.
    if (pd.hDevMode || pd.hDevNames) {
      // PD_RETURNDEFAULT asks PrintDlg for fresh default records and goes with empty handles, so
      // records already present take this path and the context is made from them directly.
      pd.Flags |= PD_RETURNDC;
      pd.Flags &= ~PD_RETURNDEFAULT;
      // A context left from an earlier preparation is deleted before its handle is overwritten, or
      // it would leak.
      if (pd.hDC) ::DeleteDC(pd.hDC);
      pd.hDC = nullptr;
      const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
      pd.hDC = ::CreateDC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, dm);
      if (pd.hDevMode) GlobalUnlock(pd.hDevMode);
    } else {
      pd.Flags |= PD_RETURNDEFAULT | PD_RETURNDC;
      if (!::PrintDlg(&pd)) return FALSE;
      // The flag served this one call; the record now describes a chosen printer.
      pd.Flags &= ~PD_RETURNDEFAULT;
    }
  } else if (info->m_pPD->DoModal() != IDOK) {
    return FALSE;
  }
  // Success means a context exists, since PrintPages attaches it without a further test.
  return pd.hDC != nullptr;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info) { OnEndPrinting(dc, info); }

namespace {

// The printable area of the printer's page, in its device units.
CRect PageArea(HDC printer) {
  return CRect(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
}

// The box shown while a job prints: the document's name and Cancel. The
// printer asks at the end of each page whether to go on; the box's
// messages are handled then, and a Cancel pressed stops the job there (the
// printer drops what it had written).
struct PrintingBox {
  HWND hwnd = nullptr;
  bool cancelled = false;
};
PrintingBox* g_printingBox = nullptr;  // the box of the job printing now

INT_PTR PrintingBoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    if (g_printingBox && g_printingBox->hwnd == dialog) g_printingBox->cancelled = true;
    ::EnableWindow(::GetDlgItem(dialog, IDCANCEL), FALSE);
    return TRUE;
  }
  return FALSE;
}

// Takes messages for the whole thread, not just the box, so windows still repaint during a long
// job. Returning FALSE makes the printer abandon the job; without a box the answer is always to go
// on.
BOOL GoOnPrinting(HDC, int) {
  PrintingBox* box = g_printingBox;
  MSG m;
  while (box && !box->cancelled && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(m.wParam));  // for the program's own loop
      // Leaving the loop is essential: the next PeekMessage would fetch the quit message just
      // posted again, without end. The job itself carries on.
      break;
    }
    if (!box->hwnd || !::IsDialogMessage(box->hwnd, &m)) {
      ::TranslateMessage(&m);
      ::DispatchMessage(&m);
    }
  }
  return !box || !box->cancelled;
}

}  // namespace

BOOL CView::PrintPages(CPrintInfo* info) {
  CDC dc;
  dc.Attach(info->m_pPD->m_pd.hDC);  // the dialog keeps the context
  // Comes before the page range is read, so the hook can still call SetMaxPage once it has a
  // context to measure with. OnEndPrinting is its counterpart and runs even when StartDoc fails.
  OnBeginPrinting(&dc, info);
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = title.c_str();
  // The box, with the program's windows disabled while it shows; a job
  // prints without it when it cannot be made.
  PrintingBox box;
  // Messages handled during a job could start another one, so the previous box is remembered and
  // put back at the end.
  PrintingBox* outer = g_printingBox;
  CWnd* top = AfxGetMainWnd();
  HWND owner = top && top->m_hWnd ? top->m_hWnd : nullptr;
  box.hwnd = ::CreateDialogParam(nullptr, "KSTV_FW_PRINTING", owner, PrintingBoxProc, 0);
  bool ownerDisabled = false;
  if (box.hwnd) {
    ::SetDlgItemText(box.hwnd, IDC_FW_PRINTING_DOC, title.c_str());
    ::ShowWindow(box.hwnd, SW_SHOW);
    // EnableWindow returns nonzero when the window was already disabled. Only a window this job
    // disabled is enabled again afterwards.
    if (owner) ownerDisabled = !::EnableWindow(owner, FALSE);
  }
  g_printingBox = &box;
  bool ok = ::StartDoc(dc, &di) > 0;
  if (ok) ::SetAbortProc(dc, GoOnPrinting);
  int printed = 0;
  if (ok) {
    // The limits are read again on each pass, so a hook that changes the maximum during the job
    // changes where it ends, unless the user picked a range.
    for (info->m_nCurPage = info->GetFromPage(); info->m_nCurPage <= info->GetToPage(); ++info->m_nCurPage) {
      info->m_rectDraw = PageArea(dc);
      OnPrepareDC(&dc, info);
      // Stopping here is a normal end, not a failure: pages already printed are kept by EndDoc.
      if (!info->m_bContinuePrinting) break;
      if (::StartPage(dc) <= 0) {
        ok = false;
        break;
      }
      // Fonts, pens or clipping selected by OnPrint are undone before the next page; what
      // OnPrepareDC set lies outside the saved state.
      int saved = dc.SaveDC();
      OnPrint(&dc, info);
      dc.RestoreDC(saved);
      if (::EndPage(dc) <= 0) {
        ok = false;
        break;
      }
      // Counts finished pages only. If OnPrepareDC stops the job at its first page, this stays 0
      // and the document is aborted although ok is still true.
      ++printed;
    }
    // A job that failed part way leaves no file behind, and one without a
    // page no empty file.
    if (ok && printed > 0) ok = ::EndDoc(dc) > 0;
    else ::AbortDoc(dc);
  }
  ::SetAbortProc(dc, nullptr);
  g_printingBox = outer;
  // The owner is enabled before the box is destroyed, otherwise Windows would find it disabled and
  // activate some other window.
  if (ownerDisabled) ::EnableWindow(owner, TRUE);
  if (box.hwnd) ::DestroyWindow(box.hwnd);
  OnEndPrinting(&dc, info);
  // Without this the CDC would delete a context that belongs to the print dialog's record.
  dc.Detach();
  // Stopped with Cancel: nothing to report.
  if (box.cancelled) return FALSE;
  if (!ok) AfxMessageBox(kstv::framework::FrameworkText(IDS_FW_PRINT_FAILED), MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (OnPreparePrinting(&info)) PrintPages(&info);
}

void CView::OnFilePrintDirect() {
  CPrintInfo info;
  info.m_bDirect = TRUE;
  if (OnPreparePrinting(&info)) PrintPages(&info);
}

void CView::OnFilePrintPreview() {
  // On the heap because the preview window outlives this call and takes the record over; if
  // preparing fails it is freed here.
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  if (!OnPreparePrinting(info.get())) return;
  CPrintPreviewWnd::Open(this, std::move(info));
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int mapMode, CSize total, CSize page, CSize line) {
  mapMode_ = mapMode;
  total_ = total;
  // A total of 1000 gives pages of 100 and lines of 10. A total of 50 gives 5 and then 0, which
  // the checks below raise to 1 so that an arrow click still moves. One nonzero side is enough for
  // a given size to be used as it stands.
  page_ = page.cx || page.cy ? page : CSize(total.cx / 10, total.cy / 10);
  line_ = line.cx || line.cy ? line : CSize(page_.cx / 10, page_.cy / 10);
  if (line_.cx < 1) line_.cx = 1;
  if (line_.cy < 1) line_.cy = 1;
  UpdateBars();
}

void CScrollView::UpdateBars() {
  // Sizes may be set before the window exists; the bars then follow at the first WM_SIZE.
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int bars[2] = {SB_HORZ, SB_VERT};
  const LONG totals[2] = {total_.cx, total_.cy};
  const LONG sizes[2] = {client.Width(), client.Height()};
  LONG* positions[2] = {&pos_.x, &pos_.y};
  for (int i = 0; i < 2; ++i) {
    // The range is what does not fit: a total of 1000 in a client width of 300 gives 0 to 700. If
    // the window grows to 600 the range ends at 400, and a position of 700 is pulled back to it.
    int range = totals[i] > sizes[i] ? static_cast<int>(totals[i] - sizes[i]) : 0;
    if (*positions[i] > range) *positions[i] = range;
    SetScrollRange(bars[i], 0, range, FALSE);
    SetScrollPos(bars[i], static_cast<int>(*positions[i]), TRUE);
  }
}

void CScrollView::ScrollToPosition(CPoint p) {
  CRect client;
  GetClientRect(&client);
  LONG maxX = total_.cx > client.Width() ? total_.cx - client.Width() : 0;
  LONG maxY = total_.cy > client.Height() ? total_.cy - client.Height() : 0;
  p.x = p.x < 0 ? 0 : p.x > maxX ? maxX : p.x;
  p.y = p.y < 0 ? 0 : p.y > maxY ? maxY : p.y;
  // No repaint when clamping leaves the position unchanged, as when clicking on at the end of the
  // range.
  if (p == pos_) return;
  pos_ = p;
  SetScrollPos(SB_HORZ, static_cast<int>(pos_.x));
  SetScrollPos(SB_VERT, static_cast<int>(pos_.y));
  Invalidate(TRUE);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (info) {
    // A page is not scrolled; the preview keeps the scale it set.
    if (!info->m_bPreview) dc->SetMapMode(mapMode_);
    CView::OnPrepareDC(dc, info);
    return;
  }
  dc->SetMapMode(mapMode_);
  // A position of 120 puts the origin at -120, so the drawing moves up and what lies 120 units
  // down appears at the window's top edge.
  dc->SetViewportOrg(static_cast<int>(-pos_.x), static_cast<int>(-pos_.y));
}

void CScrollView::OnSize(UINT, int, int) {
  Default();
  UpdateBars();
}

// The result may lie outside the range, below 0 or at the full total for SB_BOTTOM;
// ScrollToPosition brings it back. Unlisted codes such as SB_ENDSCROLL keep the position.
int CScrollView::NewPosition(int bar, UINT code, UINT thumb) const {
  bool horz = bar == SB_HORZ;
  int pos = static_cast<int>(horz ? pos_.x : pos_.y);
  int line = static_cast<int>(horz ? line_.cx : line_.cy);
  int page = static_cast<int>(horz ? page_.cx : page_.cy);
  int total = static_cast<int>(horz ? total_.cx : total_.cy);
  switch (code) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return static_cast<int>(thumb);
    case SB_TOP: return 0;
    case SB_BOTTOM: return total;
    default: return pos;
  }
}

void CScrollView::OnHScroll(UINT code, UINT pos, CWnd*) {
  ScrollToPosition(CPoint(NewPosition(SB_HORZ, code, pos), static_cast<int>(pos_.y)));
}

void CScrollView::OnVScroll(UINT code, UINT pos, CWnd*) {
  ScrollToPosition(CPoint(static_cast<int>(pos_.x), NewPosition(SB_VERT, code, pos)));
}
