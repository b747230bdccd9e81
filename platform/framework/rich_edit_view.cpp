// CRichEditView: a view that is a rich edit control, with the class
// library's edit, find and replace commands and page-by-page printing;
// CRichEditDoc: the document that streams the view's text.
#include "platform/framework/rich_edit_view.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "platform/framework/archive.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/ids.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

// Makes a view whose window is itself a rich edit control, and a document whose text lives in that
// control. The window class puts the framework's procedure in front of the control's, which stays
// reachable through m_pfnSuper. Find and replace uses a modeless dialog that reports back by a
// registered message and shares lastFind_, lastFlags_ and firstSearch_ with the repeat command.
// Printing lets the control measure and draw pages, and keeps where each page starts in
// pageStarts_. The document streams text between the archive and its first rich edit view, and
// takes its modified state from the control while that has a window.
IMPLEMENT_DYNCREATE(CRichEditView, CView)
IMPLEMENT_DYNAMIC(CRichEditDoc, COleServerDoc)

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr char kViewClass[] = "KstvRichEditView";
// The most text the view takes (typed, pasted or inserted): the control's
// own limit (some 32,000 characters) is far too small for a file.
constexpr long kMaxTextSize = 0xFFFFFF;
// The find dialog's message, registered when a view first opens the
// dialog (the number belongs to the desktop the program runs on).
UINT g_findReplaceMessage = 0;

// The view's window class: the rich edit's, with the framework's procedure
// in front of the control's (which the view calls as its default).
WNDPROC RichEditViewClass() {
  // Kept across calls so that the class is registered once. It stays null after a failure, which
  // makes PreCreateWindow refuse the window, and the next call tries again.
  static WNDPROC control = nullptr;
  if (control) return control;
  InitCommonControls();
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, RICHEDIT_CLASS, &wc)) return nullptr;
  // The control's own procedure must be saved before the next line overwrites it; it is what the
  // view later calls as its default.
  control = wc.lpfnWndProc;
  wc.lpfnWndProc = &CWnd::FrameworkWndProc;
  wc.lpszClassName = kViewClass;
  wc.style |= CS_DBLCLKS;
  if (!RegisterClass(&wc)) control = nullptr;
  return control;
}

// Falls back to 96 for a null context or a value of zero or less, so ToTwips never divides by
// zero.
int Dpi(HDC dc, int index) {
  int d = dc ? GetDeviceCaps(dc, index) : 0;
  return d > 0 ? d : 96;
}

// Rounds to the nearest twip by adding half the divisor: 50 pixels at 203 dpi give (72000 + 101) /
// 203 = 355. The product is formed in long long so that a large pixel count does not overflow.
LONG ToTwips(int pixels, int dpi) {
  return static_cast<LONG>((static_cast<long long>(pixels) * kTwipsPerInch + dpi / 2) / dpi);
}

}  // namespace

// The control's questions go to the view's overridables.
class CRichEditView::Callback : public IRichEditOleCallback {
 public:
  explicit Callback(CRichEditView* view) : view_(view) {}
  HRESULT QueryAcceptData(UINT* format, DWORD reco, BOOL really) override {
    return view_->QueryAcceptData(format, reco, really);
  }
  HRESULT GetContextMenu(WORD selType, const CHARRANGE* selection, HMENU* menu) override {
    *menu = view_->GetContextMenu(selType, selection);
    // Without a menu from the view, E_NOTIMPL tells the control that there is none to show.
    return *menu ? S_OK : E_NOTIMPL;
  }

 private:
  CRichEditView* view_;
};

BEGIN_MESSAGE_MAP(CRichEditView, CView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
  ON_COMMAND(ID_EDIT_FIND, OnEditFind)
  ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
  ON_COMMAND(ID_EDIT_REPEAT, OnEditRepeat)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateNeedText)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateNeedText)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateNeedFind)
  ON_REGISTERED_MESSAGE(g_findReplaceMessage, OnFindReplaceCmd)
  ON_MESSAGE(WM_FRAME_MODALSTATE, OnFrameModalState)
END_MESSAGE_MAP()

CRichEditView::CRichEditView() : m_rectMargin(1800, 1440, 1800, 1440), callback_(new Callback(this)) {}

CRichEditView::~CRichEditView() {
  // The dialog works with findRecord_ and the text buffers inside this object, so it must be gone
  // before they are.
  if (findDialog_ && IsWindow(findDialog_)) ::DestroyWindow(findDialog_);
  delete callback_;
}

// The handle is copied afresh on each call, so the control object follows the view's window and
// has a null handle while there is none.
CRichEditCtrl& CRichEditView::GetRichEditCtrl() const {
  // The control object stands for this view's own window; it is not in the
  // handle map (the view is), so it never destroys the window.
  ctrl_.m_hWnd = m_hWnd;
  return ctrl_;
}

CRichEditDoc* CRichEditView::GetDocument() const { return DYNAMIC_DOWNCAST(CRichEditDoc, m_pDocument); }

// The text area in twips from the paper's corner. Paper of 12240 x 15840 with the constructor's
// margins gives (1800, 1440) to (10440, 14400), a line width of 8640.
CRect CRichEditView::GetPrintRect() const {
  return CRect(m_rectMargin.left, m_rectMargin.top, paperSize_.cx - m_rectMargin.right,
               paperSize_.cy - m_rectMargin.bottom);
}

BOOL CRichEditView::PreCreateWindow(CREATESTRUCT& cs) {
  WNDPROC control = RichEditViewClass();
  if (!control) return FALSE;
  // Must be set before the window is made, because its first messages already pass through the
  // framework's procedure to the control.
  m_pfnSuper = control;
  cs.lpszClass = kViewClass;
  // ES_NOHIDESEL keeps a found text highlighted while the find dialog has the focus.
  cs.style |= WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL | ES_SAVESEL | ES_WANTRETURN;
  return TRUE;
}

int CRichEditView::OnCreate(CREATESTRUCT* cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  CRichEditCtrl& ctrl = GetRichEditCtrl();
  ctrl.LimitText(kMaxTextSize);
  // Added to the mask already there, so that the control also reports changes to its text.
  ctrl.SetEventMask(ctrl.GetEventMask() | ENM_CHANGE);
  ::SendMessage(m_hWnd, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(callback_)));
  // Applies a wrap mode chosen before the window existed, when WrapChanged could do nothing.
  WrapChanged();
  return 0;
}

void CRichEditView::OnDestroy() {
  if (findDialog_ && IsWindow(findDialog_)) ::DestroyWindow(findDialog_);
  // The callback is detached next, while the window can still take the message; the object itself
  // lives until the destructor.
  findDialog_ = nullptr;
  ::SendMessage(m_hWnd, EM_SETOLECALLBACK, 0, 0);
  CView::OnDestroy();
}

void CRichEditView::OnInitialUpdate() { CView::OnInitialUpdate(); }

void CRichEditView::WrapChanged() {
  if (!m_hWnd) return;
  CRichEditCtrl& ctrl = GetRichEditCtrl();
  switch (m_nWordWrap) {
    case WrapNone: ctrl.SetTargetDevice(nullptr, 1); break;
    // The control reads a line width of 0 as wrapping to the window and 1 as no wrapping, so a
    // real width is kept at 2 or more.
    case WrapToTargetDevice: ctrl.SetTargetDevice(nullptr, std::max<long>(2, GetPrintRect().Width())); break;
    default: ctrl.SetTargetDevice(nullptr, 0); break;
  }
}

// --- the overridable hooks ---

HRESULT CRichEditView::QueryAcceptData(UINT* format, DWORD, BOOL) {
  // The control inserts plain text only.
  if (*format == 0 || *format == CF_TEXT) return S_OK;
  return S_FALSE;
}

HMENU CRichEditView::GetContextMenu(WORD, const CHARRANGE*) { return nullptr; }

void CRichEditView::OnTextNotFound(const char*) {
  // The next search counts as the first of a new series and includes the selected text again.
  firstSearch_ = true;
  MessageBeep(MB_ICONHAND);
}

void CRichEditView::OnBeginModalState() {}

void CRichEditView::OnEndModalState() {}

// modalState_ pairs the two hooks: a repeated begin, or an end without a begin, calls neither.
LRESULT CRichEditView::OnFrameModalState(WPARAM begin, LPARAM) {
  if (begin && !modalState_) {
    modalState_ = true;
    OnBeginModalState();
  } else if (!begin && modalState_) {
    modalState_ = false;
    OnEndModalState();
  }
  return 0;
}

void CRichEditView::PasteSpecial(UINT format) { ::SendMessage(m_hWnd, EM_PASTESPECIAL, format, 0); }

BOOL CRichEditView::CanPaste() const { return ::SendMessage(m_hWnd, EM_CANPASTE, 0, 0) != 0; }

// --- the edit commands ---

void CRichEditView::OnEditCut() { GetRichEditCtrl().Cut(); }
void CRichEditView::OnEditCopy() { GetRichEditCtrl().Copy(); }
void CRichEditView::OnEditPaste() { GetRichEditCtrl().Paste(); }
void CRichEditView::OnEditClear() { GetRichEditCtrl().Clear(); }
void CRichEditView::OnEditUndo() { GetRichEditCtrl().Undo(); }
void CRichEditView::OnEditSelectAll() { GetRichEditCtrl().SetSel(0, -1); }

void CRichEditView::OnUpdateNeedSel(CCmdUI* ui) {
  long a = 0, b = 0;
  GetRichEditCtrl().GetSel(a, b);
  // Equal ends mean a bare caret, with nothing to cut, copy or clear.
  ui->Enable(a != b);
}

void CRichEditView::OnUpdateNeedClip(CCmdUI* ui) { ui->Enable(CanPaste()); }

void CRichEditView::OnUpdateNeedText(CCmdUI* ui) { ui->Enable(GetRichEditCtrl().GetTextLength() > 0); }

void CRichEditView::OnUpdateNeedFind(CCmdUI* ui) {
  ui->Enable(GetRichEditCtrl().GetTextLength() > 0 && !lastFind_.IsEmpty());
}

void CRichEditView::OnUpdateEditUndo(CCmdUI* ui) { ui->Enable(GetRichEditCtrl().CanUndo()); }

// --- find and replace ---

void CRichEditView::OnEditFind() { OpenFindReplace(true); }

void CRichEditView::OnEditReplace() { OpenFindReplace(false); }

void CRichEditView::OnEditRepeat() {
  if (lastFind_.IsEmpty()) {
    OpenFindReplace(true);
    return;
  }
  if (!FindNext(lastFind_.c_str(), lastFlags_, true)) OnTextNotFound(lastFind_.c_str());
}

void CRichEditView::OpenFindReplace(bool findOnly) {
  // An open dialog of the wanted kind is only brought forward. One of the other kind is destroyed
  // and replaced, since both use the same record and buffers.
  if (findDialog_ && IsWindow(findDialog_)) {
    if (findOnly == findOnly_) {
      ::SetActiveWindow(findDialog_);
      return;
    }
    ::DestroyWindow(findDialog_);
  }
  findDialog_ = nullptr;
  // The dialog starts with the selected text when it is a short piece of
  // one line, else with the last text searched for.
  CString start = lastFind_;
  CString sel = GetRichEditCtrl().GetSelText();
  // The length must be below the buffer size to leave room for the closing zero.
  if (!sel.IsEmpty() && sel.GetLength() < static_cast<int>(sizeof findWhat_) && sel.Find('\r') < 0 && sel.Find('\n') < 0)
    start = sel;
  // strncpy does not end a text that fills its count; the zeroed last byte, which it never
  // reaches, does.
  std::memset(findWhat_, 0, sizeof findWhat_);
  std::strncpy(findWhat_, start.c_str(), sizeof findWhat_ - 1);
  // The record and both buffers are members because the modeless dialog goes on using them after
  // this method returns.
  findRecord_ = FINDREPLACE{};
  findRecord_.lStructSize = sizeof findRecord_;
  findRecord_.hwndOwner = m_hWnd;
  findRecord_.Flags = lastFlags_ & (FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
  findRecord_.lpstrFindWhat = findWhat_;
  findRecord_.wFindWhatLen = sizeof findWhat_;
  findRecord_.lpstrReplaceWith = replaceWith_;
  findRecord_.wReplaceWithLen = sizeof replaceWith_;
  firstSearch_ = true;
  findOnly_ = findOnly;
  // Registered before the dialog exists, so the number is known when its first message arrives.
  // The same string gives the same number each time, so repeating this changes nothing.
  g_findReplaceMessage = RegisterWindowMessage(FINDMSGSTRING);
  findDialog_ = findOnly ? ::FindText(&findRecord_) : ::ReplaceText(&findRecord_);
}

LRESULT CRichEditView::OnFindReplaceCmd(WPARAM, LPARAM lParam) {
  const auto* fr = reinterpret_cast<const FINDREPLACE*>(lParam);
  if (!fr) return 0;
  if (fr->Flags & FR_DIALOGTERM) {
    // The dialog is closing by itself, so its handle is only forgotten, not destroyed.
    findDialog_ = nullptr;
    return 0;
  }
  lastFind_ = fr->lpstrFindWhat ? fr->lpstrFindWhat : "";
  lastFlags_ = fr->Flags & (FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
  if (lastFind_.IsEmpty()) return 0;
  if (fr->Flags & FR_REPLACEALL) {
    ReplaceAll(lastFind_.c_str(), fr->lpstrReplaceWith ? fr->lpstrReplaceWith : "", lastFlags_);
    return 0;
  }
  // Replaces only when the selection already is the searched text. Otherwise the first press of
  // Replace just finds a match, and the next press replaces it.
  if ((fr->Flags & FR_REPLACE) && SelectionMatches(lastFind_.c_str(), lastFlags_)) {
    GetRichEditCtrl().ReplaceSel(fr->lpstrReplaceWith ? fr->lpstrReplaceWith : "", TRUE);
    firstSearch_ = false;
  }
  if (!FindNext(lastFind_.c_str(), lastFlags_, true)) OnTextNotFound(lastFind_.c_str());
  return 0;
}

bool CRichEditView::SelectionMatches(const char* what, DWORD flags) const {
  CString sel = GetRichEditCtrl().GetSelText();
  // Equal lengths are settled first, so the loop below can index both texts up to the end of what.
  if (sel.GetLength() != static_cast<int>(std::strlen(what))) return false;
  if (flags & FR_MATCHCASE) return std::strcmp(sel.c_str(), what) == 0;
  // The casts matter: tolower is undefined for negative values, which characters above 127 have
  // where char is signed.
  for (std::size_t i = 0; what[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(sel.c_str()[i])) != std::tolower(static_cast<unsigned char>(what[i])))
      return false;
  return true;
}

// Searches from the selection in the dialog's direction (the first search
// of a series includes the selected text, later ones start past it); with
// wrap, what lies on the other side of the selection is searched next.
bool CRichEditView::FindNext(const char* what, DWORD flags, bool wrap) {
  CRichEditCtrl& ctrl = GetRichEditCtrl();
  CHARRANGE sel{};
  ctrl.GetSel(sel);
  LONG length = ctrl.GetTextLength();
  bool down = (flags & FR_DOWN) != 0;
  FINDTEXTEX ft{};
  ft.lpstrText = what;
  // With characters 10 to 14 selected, a first search down starts at 10 and a later one at 14, so
  // the match just found is not found again. Upwards the two ends swap roles and the search runs
  // back to 0.
  if (down) ft.chrg = CHARRANGE{firstSearch_ ? sel.cpMin : sel.cpMax, -1};
  else ft.chrg = CHARRANGE{firstSearch_ ? sel.cpMax : sel.cpMin, 0};
  long at = ctrl.FindText(flags, &ft);
  if (at < 0 && wrap) {
    // The second pass covers the whole text, so a sole match that is already selected is found
    // again rather than reported missing.
    ft.chrg = down ? CHARRANGE{0, -1} : CHARRANGE{length, 0};
    at = ctrl.FindText(flags, &ft);
  }
  if (at < 0) return false;
  ctrl.SetSel(ft.chrgText);
  firstSearch_ = false;
  return true;
}

void CRichEditView::ReplaceAll(const char* what, const char* with, DWORD flags) {
  CRichEditCtrl& ctrl = GetRichEditCtrl();
  LONG from = 0;
  int replaced = 0;
  const LONG withLength = static_cast<LONG>(std::strlen(with));
  for (;;) {
    FINDTEXTEX ft{};
    ft.lpstrText = what;
    ft.chrg = CHARRANGE{from, -1};
    // Runs down from the start of the text whatever direction the dialog asked for, since FR_DOWN
    // is always added.
    if (ctrl.FindText(flags | FR_DOWN, &ft) < 0) break;
    ctrl.SetSel(ft.chrgText);
    ctrl.ReplaceSel(with, TRUE);
    // Continues behind the inserted text, which is therefore not searched again. Replacing "a"
    // with "aa" at position 5 goes on at 7; going on at 5 would find the new text and never end.
    from = ft.chrgText.cpMin + withLength;
    ++replaced;
  }
  if (!replaced) OnTextNotFound(what);
}

// --- printing ---

BOOL CRichEditView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// Entry n holds the first character of page n + 1, so the list begins with 0 for page 1.
void CRichEditView::OnBeginPrinting(CDC*, CPrintInfo*) { pageStarts_.assign(1, 0); }

void CRichEditView::OnEndPrinting(CDC*, CPrintInfo*) {
  // The null range sent next makes the control free what it cached for formatting.
  pageStarts_.clear();
  ::SendMessage(m_hWnd, EM_FORMATRANGE, FALSE, 0);
}

long CRichEditView::PrintInsideRect(CDC* dc, RECT& rect, long start, long end, BOOL output) {
  FORMATRANGE fr{};
  fr.hdc = dc->m_hDC;
  // Layout is measured on the attribute context when there is one, so output drawn on another
  // device breaks its lines as that context does.
  fr.hdcTarget = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
  fr.rc = rect;
  fr.rcPage = GetPageRect();
  fr.chrg = CHARRANGE{static_cast<LONG>(start), static_cast<LONG>(end)};
  long next = static_cast<long>(::SendMessage(m_hWnd, EM_FORMATRANGE, output, reinterpret_cast<LPARAM>(&fr)));
  // The control moves the bottom up to the last line it placed; the caller gets that back in rect,
  // and the start of the next page as the result.
  rect.bottom = fr.rc.bottom;
  return next;
}

long CRichEditView::PrintPage(CDC* dc, long start, long end) {
  // The device's origin is the corner of its printable area, which lies
  // the physical offset in from the paper's.
  HDC target = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
  CRect rect = GetPrintRect();
  // An offset of 150 pixels at 600 dpi is 360 twips, so a left margin of 1800 is drawn at 1440
  // from the device's origin and still lies 1800 from the paper's edge.
  rect.OffsetRect(-ToTwips(GetDeviceCaps(target, PHYSICALOFFSETX), Dpi(target, LOGPIXELSX)),
                  -ToTwips(GetDeviceCaps(target, PHYSICALOFFSETY), Dpi(target, LOGPIXELSY)));
  RECT r = rect;
  return PrintInsideRect(dc, r, start, end, TRUE);
}

// Finds where pages up to page start, measuring the ones not printed yet
// with the margins in force now; answers whether page exists.
bool CRichEditView::HavePage(CDC* dc, UINT page) {
  if (pageStarts_.empty()) pageStarts_.assign(1, 0);
  const long length = GetRichEditCtrl().GetTextLength();
  HDC target = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
  // Each round measures one page without drawing and appends the start of the next. Asking for
  // page 3 with only page 1 known measures pages 1 and 2.
  while (pageStarts_.size() < page) {
    long from = pageStarts_.back();
    if (from >= length) return false;
    CRect rect = GetPrintRect();
    rect.OffsetRect(-ToTwips(GetDeviceCaps(target, PHYSICALOFFSETX), Dpi(target, LOGPIXELSX)),
                    -ToTwips(GetDeviceCaps(target, PHYSICALOFFSETY), Dpi(target, LOGPIXELSY)));
    RECT r = rect;
    long next = PrintInsideRect(dc, r, from, length, FALSE);
    // A page that takes nothing (a line taller than the page) ends the job.
    if (next <= from) return false;
    pageStarts_.push_back(next);
  }
  // Page 1 exists even for an empty text, which prints one blank page. Later pages must start
  // before the end: with 5000 characters and starts 0, 3000 and 5000, page 2 exists and page 3
  // does not.
  return page == 1 || pageStarts_[page - 1] < length;
}

void CRichEditView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (!info) return;
  // Ends the print job without a page count known beforehand: the first page that does not exist
  // turns this off.
  info->m_bContinuePrinting = HavePage(dc, info->m_nCurPage);
}

void CRichEditView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!HavePage(dc, info->m_nCurPage)) return;
  const UINT page = info->m_nCurPage;
  long next = PrintPage(dc, pageStarts_[page - 1], GetRichEditCtrl().GetTextLength());
  // What this page really took decides where the next one starts.
  pageStarts_.resize(page);
  // If the page took no text, the text's end is stored instead, so HavePage finds no further page
  // and the job ends.
  if (next > pageStarts_.back()) pageStarts_.push_back(next);
  else pageStarts_.push_back(GetRichEditCtrl().GetTextLength());
}

// --- CRichEditDoc ---

namespace {

// Travels through the control as the stream's cookie. An exception from the archive is parked
// here, as it must not pass through the control's code, and Serialize throws it again.
struct StreamContext {
  CArchive* archive;
  std::exception_ptr failure;
};

// Hands the control up to size bytes; a count of 0 tells it that the text has ended, and a nonzero
// result breaks off the stream.
DWORD ReadArchive(std::uintptr_t cookie, BYTE* buffer, LONG size, LONG* done) {
  auto* c = reinterpret_cast<StreamContext*>(cookie);
  try {
    *done = static_cast<LONG>(c->archive->Read(buffer, static_cast<unsigned>(size)));
    return 0;
  } catch (...) {
    c->failure = std::current_exception();
    *done = 0;
    return 1;
  }
}

DWORD WriteArchive(std::uintptr_t cookie, BYTE* buffer, LONG size, LONG* done) {
  auto* c = reinterpret_cast<StreamContext*>(cookie);
  try {
    c->archive->Write(buffer, static_cast<unsigned>(size));
    *done = size;
    return 0;
  } catch (...) {
    c->failure = std::current_exception();
    *done = 0;
    return 1;
  }
}

}  // namespace

// Gives the first rich edit view in the document's list, or null when there is none; callers also
// check that the view has a window.
CRichEditView* CRichEditDoc::GetView() const {
  for (POSITION p = GetFirstViewPosition(); p;)
    if (auto* v = DYNAMIC_DOWNCAST(CRichEditView, GetNextView(p))) return v;
  return nullptr;
}

void CRichEditDoc::Serialize(CArchive& ar) {
  CRichEditView* view = GetView();
  if (!view || !view->m_hWnd) return;
  CRichEditCtrl& ctrl = view->GetRichEditCtrl();
  StreamContext context{&ar, nullptr};
  // The cookie points at a local, which is sound because StreamIn and StreamOut finish before they
  // return.
  EDITSTREAM es{reinterpret_cast<std::uintptr_t>(&context), 0, ar.IsLoading() ? &ReadArchive : &WriteArchive};
  // The control holds plain text only: rich text is streamed as the same text.
  if (ar.IsLoading()) {
    ctrl.StreamIn(SF_TEXT, es);
    // Loading a file is not an edit, so Undo must not be able to take it back.
    ctrl.EmptyUndoBuffer();
  } else {
    ctrl.StreamOut(SF_TEXT, es);
  }
  // Thrown before the flag is cleared, so a document whose saving failed still counts as modified.
  if (context.failure) std::rethrow_exception(context.failure);
  ctrl.SetModify(FALSE);
}

void CRichEditDoc::DeleteContents() {
  if (CRichEditView* view = GetView(); view && view->m_hWnd) {
    CRichEditCtrl& ctrl = view->GetRichEditCtrl();
    ctrl.SetWindowText("");
    // Otherwise Undo could bring the previous document's text back into the new one.
    ctrl.EmptyUndoBuffer();
    ctrl.SetModify(FALSE);
  }
  COleServerDoc::DeleteContents();
}

BOOL CRichEditDoc::OnNewDocument() { return COleServerDoc::OnNewDocument(); }

BOOL CRichEditDoc::IsModified() {
  CRichEditView* view = GetView();
  // Typing sets the control's flag and not the document's, so the control is asked first and the
  // base class only while there is no window.
  if (view && view->m_hWnd) return view->GetRichEditCtrl().GetModify();
  return COleServerDoc::IsModified();
}

// Sets both flags, so that IsModified gives the same answer with or without a view window.
void CRichEditDoc::SetModifiedFlag(BOOL modified) {
  COleServerDoc::SetModifiedFlag(modified);
  if (CRichEditView* view = GetView(); view && view->m_hWnd) view->GetRichEditCtrl().SetModify(modified);
}
