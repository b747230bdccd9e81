// The editing view: font and tab stops, the line-and-column pane, the
// caption's change marker, plain-text pasting, Goto Line, inserting files,
// printing margins and direct printing, the overwrite indicator, the
// context menu, the delayed update of embedded copies and the language
// commands.
#include "inkvaret/view/inkvaret_view.h"

#include <cstring>
#include <strings.h>

#include "common/appenv.h"
#include "inkvaret/app/inkvaret_app.h"
#include "inkvaret/dialogs/goto_line_dialog.h"
#include "inkvaret/dialogs/insert_template_dialog.h"
#include "inkvaret/document/inkvaret_doc.h"
#include "inkvaret/view/languages.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/dropfiles.h"

namespace {

constexpr UINT IDS_CANNOT_INSERT_FILE = 110;
constexpr UINT IDS_INSERT_TITLE = 112;
constexpr UINT IDS_TEXT_NOT_FOUND = 166;
constexpr UINT ID_HELP_CONTENTS = 57666;
constexpr UINT ID_FILE_PRINT_DIRECT_NO_DIALOG = 57608;
// Counted from the latest change, because ScheduleItemUpdate restarts the timer each time.
constexpr UINT kItemUpdateDelayMs = 1000;
constexpr LONG kPaperWidthTwips = 12240;   // 8.5 inches
constexpr LONG kPaperHeightTwips = 15840;  // 11 inches
constexpr int kGuideLength = 10000;        // device units the margin guides run from 0
constexpr int kCentreSlack = 10;           // pixels from the middle a line may stay

CString LoadText(UINT id) {
  char buf[512];
  return CString(AppLoadText(id, buf, sizeof buf));
}

// a * b / c to the nearest integer.
LONG MulDivRound(LONG a, LONG b, LONG c) {
  // A zero divisor gives 0 instead of a division error.
  if (c == 0) return 0;
  // The product is formed in 64 bits so that it cannot overflow a LONG before the division brings
  // it down again.
  long long p = static_cast<long long>(a) * b;
  // For positive values half the divisor is added before dividing: 730 * 96 / 1440 is 48.67, and
  // (70080 + 720) / 1440 gives 49.
  long long half = (c > 0 ? c : -c) / 2;
  long long q = (p >= 0) == (c > 0) ? (p + (p >= 0 ? half : -half)) / c : (p - (p >= 0 ? half : -half)) / c;
  return static_cast<LONG>(q);
}

HWND EditOf(const CInkvaretView* view) { return view->GetRichEditCtrl().m_hWnd; }

// The text of a line (at most limit characters) as EM_GETLINE copies it.
CString LineText(HWND edit, int line, int limit) {
  // EM_GETLINE takes the buffer's capacity from its first WORD, so limit must be at least 1 and
  // fit in 16 bits.
  std::string buf(static_cast<std::size_t>(limit) + 1, '\0');
  WORD room = static_cast<WORD>(limit);
  std::memcpy(&buf[0], &room, sizeof room);
  LRESULT n = ::SendMessage(edit, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&buf[0]));
  if (n < 0) n = 0;
  if (n > limit) n = limit;
  // The control does not end the copied text with a zero; the returned count, held between 0 and
  // limit, sets the length.
  buf.resize(static_cast<std::size_t>(n));
  return CString(buf.c_str());
}

// Gives the top of the character in client coordinates, so the value is negative for a line
// scrolled off above and changes with each scroll.
LONG CaretY(HWND edit, LONG index) {
  POINTL p{};
  ::SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), index);
  return p.y;
}

// The help file of the program itself, its contents: the frame's Help
// Contents command.
void ShowProgramHelpContents() {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_HELP_CONTENTS, 0);
}

}  // namespace

IMPLEMENT_DYNCREATE(CInkvaretView, CRichEditView)

BEGIN_MESSAGE_MAP(CInkvaretView, CRichEditView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_DROPFILES, OnDropFilesMessage)
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
  ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
  ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
  ON_CONTROL(EN_CHANGE, AFX_IDW_PANE_FIRST, OnTextChanged)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_GOTO_LINE, OnGotoLine)
  ON_COMMAND(ID_INSERT_FILE, OnInsertFile)
  ON_COMMAND(ID_EDIT_FONT, OnEditFont)
  ON_COMMAND(ID_INSERT_TEMPLATE, OnInsertTemplate)
  ON_UPDATE_COMMAND_UI(ID_INSERT_TEMPLATE, OnUpdateInsertTemplate)
  ON_COMMAND(ID_HELP_KEYWORD, OnHelpKeyword)
  ON_COMMAND(ID_LANGUAGE_REFERENCE, OnLanguageReference)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_COMMAND(ID_FILE_PRINT_DIRECT_NO_DIALOG, OnFilePrintDirectNoDialog)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_LINECOL, OnUpdateLineColumn)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVERWRITE, OnUpdateOverwrite)
END_MESSAGE_MAP()

CInkvaretView::CInkvaretView() = default;

// The cast is unchecked and relies on this view being attached to a CInkvaretDoc. A view without a
// document gives null, which callers test for.
CInkvaretDoc* CInkvaretView::GetDocument() const { return static_cast<CInkvaretDoc*>(m_pDocument); }

BOOL CInkvaretView::PreCreateWindow(CREATESTRUCT& cs) {
  BOOL ok = CRichEditView::PreCreateWindow(cs);
  // Added with an OR after the base class has filled in the structure, so its styles are kept; the
  // window is created from cs afterwards.
  cs.style |= ES_SELECTIONBAR;
  return ok;
}

int CInkvaretView::OnCreate(CREATESTRUCT* cs) {
  // Returning -1 makes the creation of the window fail.
  if (CRichEditView::OnCreate(cs) == -1) return -1;
  DragAcceptFiles(m_hWnd, TRUE);
  // ECOOP_AND with the inverted flag clears automatic word selection and leaves the other options
  // as they are.
  SendMessage(EM_SETOPTIONS, ECOOP_AND, static_cast<LPARAM>(~ECO_AUTOWORDSELECTION));
  // Comes last because ApplyEditorFont needs the created window for its messages and its device
  // context.
  ApplyEditorFont(InkvaretApp().m_editorFont);
  return 0;
}

// --- font and tab stops ---

void CInkvaretView::ApplyEditorFont(const LOGFONT& font) {
  CRichEditCtrl& edit = GetRichEditCtrl();
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  int ppiY = ic ? GetDeviceCaps(ic, LOGPIXELSY) : 96;
  int ppiX = ic ? GetDeviceCaps(ic, LOGPIXELSX) : 96;
  if (ic) DeleteDC(ic);
  // Both resolutions are divisors further down, so a missing or useless answer becomes 96.
  if (ppiX <= 0) ppiX = 96;
  if (ppiY <= 0) ppiY = 96;

  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_SIZE | CFM_FACE;
  // Weights from 600 up count as bold, since the character format has just an on/off flag for it.
  cf.dwEffects = (font.lfWeight > 599 ? CFE_BOLD : 0) | (font.lfItalic ? CFE_ITALIC : 0);
  // A negative lfHeight is a character height in pixels, while yHeight is in twips: -13 at 96 dpi
  // gives 13 * 1440 / 96 = 195, or 9.75 points.
  cf.yHeight = -font.lfHeight * 1440 / ppiY;
  cf.yOffset = 0;
  cf.bPitchAndFamily = font.lfPitchAndFamily;
  std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", font.lfFaceName);

  // Tab stops from the font's average character width on the screen.
  LONG averageWidth = 0;
  {
    HDC dc = ::GetDC(m_hWnd);
    HFONT hfont = CreateFontIndirect(&font);
    HGDIOBJ old = hfont ? SelectObject(dc, hfont) : nullptr;
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm)) averageWidth = tm.tmAveCharWidth;
    // The font must be out of the device context before it can be deleted.
    if (old) SelectObject(dc, old);
    if (hfont) DeleteObject(hfont);
    ::ReleaseDC(m_hWnd, dc);
  }
  // The width is turned into twips per character first and then multiplied: 7 pixels at 96 dpi are
  // 105 twips, and a stop lies at each multiple of 105 * kTabSize.
  LONG tabWidth = averageWidth * 1440 / ppiX * kTabSize;
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = kTabStopCount;
  for (int i = 0; i < kTabStopCount; ++i) pf.rgxTabs[i] = (i + 1) * tabWidth;

  // Formatting the text can raise change notifications; while this flag is set, OnTextChanged
  // ignores them, and neither the change marker nor the item update is triggered.
  m_bFormatting = TRUE;
  LockWindowUpdate(m_hWnd);
  // The formats are applied to the selection, so everything is selected for a moment. The
  // selection and the modified flag are saved here and put back afterwards, as a change of font is
  // not an edit.
  BOOL modified = edit.GetModify();
  CHARRANGE sel{};
  edit.GetSel(sel);
  edit.SetSel(0, -1);
  edit.SetSelectionCharFormat(cf);
  edit.SetParaFormat(pf);
  edit.SetSel(sel);
  edit.SetModify(modified);
  LockWindowUpdate(nullptr);
  // Drops the formatting step from the undo buffer, and with it any earlier edits that could still
  // be undone.
  edit.EmptyUndoBuffer();
  m_bFormatting = FALSE;
}

void CInkvaretView::OnEditFont() {
  CInkvaretApp& app = InkvaretApp();
  CFontDialog dlg(&app.m_editorFont, CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_NOSCRIPTSEL, this);
  if (dlg.DoModal() != IDOK) return;
  // Stored in the application object, from which OnCreate takes the font for views opened later;
  // of the open views, this one alone is reformatted here.
  dlg.GetCurrentFont(&app.m_editorFont);
  ApplyEditorFont(app.m_editorFont);
}

// --- line and column ---

int CInkvaretView::ColumnOf(const char* lineText, int lineLength, int pos) {
  // A position past the line's end or past kLineTextLimit is cut back, so lineText is not read
  // beyond its length.
  int n = pos < lineLength ? pos : lineLength;
  if (n > kLineTextLimit) n = kLineTextLimit;
  int column = 1;
  for (int i = 0; i < n; ++i) {
    // Rounds the 1-based column up to a multiple of kTabSize, and the increment below steps onto
    // the next stop. With a tab size of 8, columns 1 to 8 all lead to 9, and column 9 leads to 17.
    if (lineText[i] == '\t') column = (column + kTabSize - 1) / kTabSize * kTabSize;
    ++column;
  }
  return column;
}

CString CInkvaretView::LineColumnText() const {
  HWND edit = EditOf(this);
  CHARRANGE sel{};
  ::SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  // The end of the selection stands for the caret, so a selection over several lines shows the
  // line it ends on.
  int line = static_cast<int>(::SendMessage(edit, EM_EXLINEFROMCHAR, 0, sel.cpMax));
  int start = static_cast<int>(::SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  CString text = LineText(edit, line, kLineTextLimit);
  int column = ColumnOf(text, text.GetLength(), sel.cpMax - start);
  CString shown;
  // The control counts lines from 0, while ColumnOf already starts at 1.
  shown.Format("Ln %d, Col %d", line + 1, column);
  return shown;
}

void CInkvaretView::OnUpdateLineColumn(CCmdUI* ui) {
  ui->SetText(LineColumnText());
  ui->Enable(TRUE);
}

// The flag is the view's own record of Insert presses, switched in OnKeyDown; the control is not
// asked for its state.
void CInkvaretView::OnUpdateOverwrite(CCmdUI* ui) { ui->Enable(m_bOverwrite); }

// --- the change marker and the embedded copies ---

void CInkvaretView::OnTextChanged() {
  if (m_bFormatting) return;
  CInkvaretDoc* doc = GetDocument();
  // Runs for the first change only, until OnEditUndo clears m_bCaptionMarked, so the caption does
  // not collect a star with each key.
  if (GetRichEditCtrl().GetModify() && !m_bCaptionMarked && doc) {
    if (CFrameWnd* frame = GetParentFrame()) {
      CString caption;
      frame->GetWindowText(caption);
      const CString& title = doc->GetTitle();
      // Takes the caption to begin with the document's title and keeps what follows: for a title
      // "a.txt", the caption "a.txt - Editor" becomes "a.txt* - Editor".
      CString rest = caption.GetLength() > title.GetLength() ? caption.Mid(title.GetLength()) : CString();
      frame->SetWindowText(title + "*" + rest);
    }
    m_bCaptionMarked = TRUE;
    doc->SetModifiedFlag(TRUE);
  }
  // Outside the marker's condition, because the embedded copies have to follow every change and
  // not just the first.
  ScheduleItemUpdate();
}

void CInkvaretView::OnEditUndo() {
  CRichEditView::OnEditUndo();
  // When undo has brought the control back to its unmodified state, the frame rebuilds its caption
  // and the next change may set the star again.
  if (!GetRichEditCtrl().GetModify()) {
    if (CFrameWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
    m_bCaptionMarked = FALSE;
  }
}

void CInkvaretView::ScheduleItemUpdate() {
  // Restarting the timer joins a burst of typing into one update after the last key.
  if (m_nItemUpdateTimer) KillTimer(m_nItemUpdateTimer);
  m_nItemUpdateTimer = SetTimer(kItemUpdateTimer, kItemUpdateDelayMs);
  if (m_nItemUpdateTimer) {
    m_bItemUpdatePending = TRUE;
  } else if (CInkvaretDoc* doc = GetDocument()) {
    // With no timer to be had, the copies are updated at once, so that the change is not lost to
    // them.
    doc->UpdateAllItems(nullptr, 0, nullptr, DVASPECT_CONTENT);
  }
}

void CInkvaretView::OnTimer(std::uintptr_t id) {
  // Timers that are not this view's go on to the base class.
  if (id != kItemUpdateTimer || id != m_nItemUpdateTimer) {
    CRichEditView::OnTimer(id);
    return;
  }
  // Windows timers repeat until killed, so this one is stopped before its single update.
  KillTimer(m_nItemUpdateTimer);
  m_nItemUpdateTimer = 0;
  if (m_bItemUpdatePending) {
    if (CInkvaretDoc* doc = GetDocument()) doc->UpdateAllItems(nullptr, 0, nullptr, DVASPECT_CONTENT);
  }
  m_bItemUpdatePending = FALSE;
}

void CInkvaretView::OnDestroy() {
  CRichEditView::OnDestroy();
  // An update still waiting when the window goes away is carried out now by calling the timer
  // handler directly; otherwise the last edits would not reach the embedded copies.
  if (m_nItemUpdateTimer) OnTimer(m_nItemUpdateTimer);
}

// --- Goto Line ---

void CInkvaretView::OnGotoLine() {
  CGotoLineDlg dlg(this);
  CHARRANGE sel{};
  GetRichEditCtrl().GetSel(sel);
  // The dialog opens with the caret's line already filled in, counted from 1.
  dlg.m_nLine = static_cast<DWORD>(GetRichEditCtrl().LineFromChar(sel.cpMax) + 1);
  if (dlg.DoModal() != IDOK) return;
  GotoLineColumn(this, dlg.m_nLine, 0);
}

void GotoLineColumn(CInkvaretView* view, UINT line, UINT column) {
  HWND edit = EditOf(view);
  UINT count = static_cast<UINT>(::SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  if (line == 0) line = 1;
  if (count > 0 && line > count) line = count;
  LRESULT index = ::SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0);
  if (index >= 0) {
    UINT length = static_cast<UINT>(::SendMessage(edit, EM_LINELENGTH, static_cast<WPARAM>(index), 0));
    if (column > 0) --column;
    if (column > length) column = length;
    index += column;
  } else {
    index = 0;
  }
  // Holds back painting while the caret jumps and the text scrolls line by line; the matching call
  // with null at the end releases it.
  LockWindowUpdate(view->m_hWnd);
  CHARRANGE caret{static_cast<LONG>(index), static_cast<LONG>(index)};
  ::SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));

  RECT client{};
  ::GetClientRect(edit, &client);
  LONG half = (client.bottom - client.top) / 2;
  LONG y = CaretY(edit, caret.cpMin);
  // Lines within kCentreSlack pixels of the middle stay where they are, which avoids needless
  // small scrolls.
  if (y > half + kCentreSlack) {
    for (;;) {
      ::SendMessage(edit, EM_SCROLL, SB_LINEDOWN, 0);
      LONG next = CaretY(edit, caret.cpMin);
      bool moved = next != y;
      y = next;
      // Near the end of the text the control may stop scrolling before the line reaches the
      // middle; without the test for movement the loop would not end.
      if (y <= half || !moved) break;
    }
  } else if (y < half - kCentreSlack) {
    // At the top of the text the first visible line is 0 and the loop stops, even if the caret's
    // line is still above the middle.
    while (::SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0) > 0 && y < half) {
      ::SendMessage(edit, EM_SCROLL, SB_LINEUP, 0);
      y = CaretY(edit, caret.cpMin);
    }
  }
  LockWindowUpdate(nullptr);
}

// --- inserting files ---

namespace {

DWORD ReadArchiveCallback(std::uintptr_t cookie, BYTE* buffer, LONG cb, LONG* done) {
  // The cookie is the archive on InsertFileAtCaret's stack; it is valid here because StreamIn
  // calls back before it returns.
  auto* ar = reinterpret_cast<CArchive*>(cookie);
  *done = static_cast<LONG>(ar->Read(buffer, static_cast<unsigned>(cb)));
  // Zero means success. The end of the file shows itself by *done being 0.
  return 0;
}

}  // namespace

void CInkvaretView::InsertFileAtCaret(const char* path) {
  CString file(path);
  // The length is tested first so that the pointer to the last four characters cannot start before
  // the string.
  if (file.GetLength() >= 4 && strcasecmp(static_cast<const char*>(file) + file.GetLength() - 4, ".LNK") == 0) {
    CString target;
    // If the shortcut cannot be resolved, the name stays as it is and the .LNK file itself is
    // opened.
    if (InkvaretApp().ResolveShortcut(file, target)) file = target;
  }
  HCURSOR old = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  try {
    CFile f(file, CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&f, CArchive::load);
    EDITSTREAM es{reinterpret_cast<std::uintptr_t>(&ar), 0, ReadArchiveCallback};
    // SFF_SELECTION makes the file replace the selection, or go in at the caret, and not replace
    // the whole text.
    GetRichEditCtrl().StreamIn(SF_TEXT | SFF_SELECTION, es);
    // A stream error is turned into an exception so that it ends in the same message as a file
    // that cannot be opened.
    if (es.dwError != 0) throw new CFileException(CFileException::genericException, static_cast<LONG>(es.dwError), file);
  } catch (CException* e) {
    // Exceptions thrown by pointer have to be released by the handler that ends them.
    e->Delete();
    AfxMessageBox(LoadText(IDS_CANNOT_INSERT_FILE), MB_OK);
  }
  ::SetCursor(old);
}

void CInkvaretView::OnInsertFile() {
  CString name;
  if (!InkvaretApp().PromptForFileName(name, IDS_INSERT_TITLE, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE)) return;
  CRichEditCtrl& edit = GetRichEditCtrl();
  CHARRANGE before{};
  edit.GetSel(before);
  InsertFileAtCaret(name);
  CHARRANGE after{};
  edit.GetSel(after);
  // Selects what was inserted: a caret at 5 that ends at 15 gives the selection 5 to 15.
  edit.SetSel(before.cpMin, after.cpMax);
}

LRESULT CInkvaretView::OnDropFilesMessage(WPARAM wParam, LPARAM) {
  OnDropFiles(reinterpret_cast<HDROP>(wParam));
  return 0;
}

void CInkvaretView::OnDropFiles(HDROP drop) {
  CRichEditCtrl& edit = GetRichEditCtrl();
  CHARRANGE sel{};
  edit.GetSel(sel);
  LONG start = sel.cpMin;
  UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFile(drop, i, nullptr, 0);
    // The reported length leaves out the closing zero, so one more character is allocated for
    // DragQueryFile and cut off again below.
    std::string name(length + 1, '\0');
    DragQueryFile(drop, i, &name[0], length + 1);
    name.resize(length);
    InsertFileAtCaret(name.c_str());
    edit.GetSel(sel);
    // Collapses the selection to its end, so the next file follows this one instead of replacing
    // it.
    edit.SetSel(sel.cpMax, sel.cpMax);
    UpdateWindow();
  }
  edit.GetSel(sel);
  edit.SetSel(start, sel.cpMax);
  // Releases the drop's memory, so it must come after the last DragQueryFile.
  DragFinish(drop);
}

// --- plain-text pasting ---

HRESULT CInkvaretView::QueryAcceptData(UINT* format, DWORD reco, BOOL really) {
  // Applies to the paste or drop itself: plain text is forced whatever format was offered. A mere
  // query is left to the base class.
  if (really) {
    *format = CF_TEXT;
    return S_OK;
  }
  return CRichEditView::QueryAcceptData(format, reco, really);
}

void CInkvaretView::OnEditPaste() { PasteSpecial(CF_TEXT); }

void CInkvaretView::OnUpdateEditPaste(CCmdUI* ui) {
  // Plain text among the formats implies there is a format at all.
  ui->Enable(IsClipboardFormatAvailable(CF_TEXT));
}

// --- context menu and keys ---

HMENU CInkvaretView::GetContextMenu(WORD, const CHARRANGE*) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_TEXT_POPUP)) return nullptr;
  HMENU popup = ::GetSubMenu(menu.m_hMenu, 0);
  // The pop-up outlives the bar it came from: take it out before the bar goes.
  ::RemoveMenu(menu.m_hMenu, 0, MF_BYPOSITION);
  return popup;
}

void CInkvaretView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_INSERT) m_bOverwrite = !m_bOverwrite;
  if (key == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
    CHARRANGE sel{};
    GetRichEditCtrl().GetSel(sel);
    // Shift+F10 opens the menu at the end of the selection, since there is no mouse position to
    // use.
    POINT at = GetRichEditCtrl().GetCharPos(sel.cpMax);
    // The context-menu message carries screen coordinates.
    ClientToScreen(&at);
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(at.x, at.y));
  }
  // Insert is passed on as well, so the control can act on the key that the view has just
  // recorded.
  CRichEditView::OnKeyDown(key, repeat, flags);
}

// --- text not found, menus, palettes, modal state ---

void CInkvaretView::OnTextNotFound(const char* text) {
  MessageBeep(0);
  CString message = LoadText(IDS_TEXT_NOT_FOUND);
  // A null search text leaves the place of %1 empty.
  message.Replace("%1", text ? text : "");
  AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
  CRichEditView::OnTextNotFound(text);
}

LRESULT CInkvaretView::OnMeasureItem(WPARAM, LPARAM lParam) {
  // A menu item's id travels in 16 bits; what lies above them is not the id.
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (measure && measure->CtlType == ODT_MENU) measure->itemID &= 0xFFFF;
  return Default();
}

namespace {

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, HWND except) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // The excepted window is skipped, but its children still get the message through the recursion
    // below.
    if (child != except) ::SendMessage(child, message, wParam, lParam);
    SendToDescendants(child, message, wParam, lParam, except);
  }
}

LRESULT QueryDescendants(HWND parent, UINT message) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // The first window that answers with a nonzero value ends the search; a parent is asked before
    // its children.
    if (LRESULT r = ::SendMessage(child, message, 0, 0)) return r;
    if (LRESULT r = QueryDescendants(child, message)) return r;
  }
  return 0;
}

}  // namespace

LRESULT CInkvaretView::OnPaletteChanged(WPARAM wParam, LPARAM lParam) {
  if (!::GetWindow(m_hWnd, GW_CHILD)) return Default();
  // wParam names the window that changed the palette. It is left out, as answering its own change
  // could set off another round.
  SendToDescendants(m_hWnd, WM_PALETTECHANGED, wParam, lParam, reinterpret_cast<HWND>(wParam));
  return 0;
}

LRESULT CInkvaretView::OnQueryNewPalette(WPARAM, LPARAM) {
  if (LRESULT r = QueryDescendants(m_hWnd, WM_QUERYNEWPALETTE)) return r;
  return Default();
}

void CInkvaretView::OnBeginModalState() { EnableWindow(FALSE); }
void CInkvaretView::OnEndModalState() { EnableWindow(TRUE); }

// --- printing ---

BOOL CInkvaretView::OnPreparePrinting(CPrintInfo* info) {
  // m_bDirect makes DoPreparePrinting skip the Print dialog.
  if (m_bDirectPrint) info->m_bDirect = TRUE;
  return DoPreparePrinting(info);
}

void CInkvaretView::OnPrint(CDC* dc, CPrintInfo* info) {
  // Margins and paper size are set before the base class prints, because it lays out the page from
  // them.
  m_rectMargin = InkvaretApp().m_rectMargin;
  SetPaperSize(CSize(kPaperWidthTwips, kPaperHeightTwips));
  CRichEditView::OnPrint(dc, info);
  if (info->m_bPreview && !m_bDirectPrint) DrawMarginGuides(dc);
}

void CInkvaretView::OnFilePrintDirectNoDialog() {
  // Set just for the length of the call below, during which OnPreparePrinting reads it; later
  // print commands show their dialog again.
  m_bDirectPrint = TRUE;
  OnFilePrintDirect();
  m_bDirectPrint = FALSE;
}

void CInkvaretView::DrawMarginGuides(CDC* dc) {
  if (!dc->m_hAttribDC) return;
  const CRect& m = InkvaretApp().m_rectMargin;
  int ppiX = GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSX);
  int ppiY = GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSY);
  int left = MulDivRound(m.left, ppiX, 1440);
  // Measured from the paper's left edge: with a 720-twip margin at 96 dpi, (12240 - 720) * 96 /
  // 1440 = 768.
  int right = MulDivRound(kPaperWidthTwips - m.right, ppiX, 1440);
  int top = MulDivRound(m.top, ppiY, 1440);
  int bottom = MulDivRound(kPaperHeightTwips - m.bottom, ppiY, 1440);
  // Width 0 is always one pixel, and dotted pens need such a thin line to show their dots.
  HPEN pen = CreatePen(PS_DOT, 0, GetTextColor(dc->m_hDC));
  HGDIOBJ old = SelectObject(dc->m_hDC, pen);
  for (int y : {top, bottom}) {
    MoveToEx(dc->m_hDC, 0, y, nullptr);
    LineTo(dc->m_hDC, kGuideLength, y);
  }
  for (int x : {left, right}) {
    MoveToEx(dc->m_hDC, x, 0, nullptr);
    LineTo(dc->m_hDC, x, kGuideLength);
  }
  // The pen must be deselected before it is deleted.
  SelectObject(dc->m_hDC, old);
  DeleteObject(pen);
}

// --- language templates and language help ---

void CInkvaretView::OnUpdateInsertTemplate(CCmdUI* ui) {
  CInkvaretDoc* doc = GetDocument();
  ui->Enable(doc && doc->m_pLanguage && doc->m_pLanguage->HasTemplates());
}

void CInkvaretView::OnInsertTemplate() {
  CInkvaretDoc* doc = GetDocument();
  // Repeats the test of OnUpdateInsertTemplate, since the command can also arrive as a message
  // without the menu entry having been updated.
  if (!doc || !doc->m_pLanguage || !doc->m_pLanguage->HasTemplates()) return;
  const CLanguageInfo& language = *doc->m_pLanguage;
  CInsertTemplateDlg dlg(language, this);
  if (dlg.DoModal() != IDOK) return;
  const char* text = dlg.m_nSelected >= 0 ? language.m_templates[dlg.m_nSelected].text : "";
  GetRichEditCtrl().ReplaceSel(text, FALSE);
}

CString CInkvaretView::KeywordAt(const char* lineText, int lineLength, int pos) {
  // The limit caps the caret as well as the text, so a caret far out in a long line is treated as
  // standing at the limit.
  int n = lineLength < kLineTextLimit ? lineLength : kLineTextLimit;
  if (pos > n) pos = n;
  if (pos < 0) pos = 0;
  int start = pos;
  while (start > 0 && lineText[start - 1] != ' ' && lineText[start - 1] != '\n') --start;
  // The forward scan starts at the word's start and not at the caret, so a comma passed on the way
  // back ends the word: "IF a,b" with the caret at 6 gives start 3, end 4 and "a". A caret between
  // two blanks gives an empty keyword.
  int end = start;
  while (end < n && !std::strchr(" \r\n,", lineText[end])) ++end;
  return CString(std::string(lineText + start, static_cast<std::size_t>(end - start)).c_str());
}

CString CInkvaretView::HelpKeyword() const {
  CRichEditCtrl& edit = GetRichEditCtrl();
  CHARRANGE sel{};
  edit.GetSel(sel);
  // A selection is taken as it stands, blanks included, and is not searched for word boundaries.
  if (sel.cpMax > sel.cpMin) {
    // The keyword buffer holds kLineTextLimit characters.
    LONG last = sel.cpMax - sel.cpMin > kLineTextLimit ? sel.cpMin + kLineTextLimit : sel.cpMax;
    CString text;
    edit.GetTextRange(sel.cpMin, last, text);
    return text;
  }
  int line = edit.LineFromChar(sel.cpMax);
  int start = edit.LineIndex(line);
  CString text = LineText(EditOf(this), line, kLineTextLimit);
  // KeywordAt expects a position within the line, so the index of the line's first character is
  // subtracted.
  return KeywordAt(text, text.GetLength(), sel.cpMax - start);
}

void CInkvaretView::OnHelpKeyword() {
  CInkvaretDoc* doc = GetDocument();
  if (!doc || !doc->m_pLanguage) {
    ShowProgramHelpContents();
    return;
  }
  // The frame owns the help window where there is one; otherwise the view does.
  CWinHelp help(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : m_hWnd, doc->m_pLanguage->m_helpFile);
  help.SearchKeyword(HelpKeyword());
}

// The language help file lies beside the program's own help file, in the
// program's directory.
void CInkvaretView::OnLanguageReference() {
  CInkvaretDoc* doc = GetDocument();
  // Unlike F1, this command does nothing in a document without a language.
  if (!doc || !doc->m_pLanguage || !doc->m_pLanguage->HasReference()) return;
  CWinHelp help(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : m_hWnd, doc->m_pLanguage->m_helpFile);
  help.ShowContext(doc->m_pLanguage->m_referenceHelpContext);
}
