// The text box's in-place editor: placement over the box, the typing
// format and tab stops, the shortcut keys and the commands.
#include "schematic/view/text_box_editor.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/menu.h"
#include "schematic/render/cursor_set.h"

namespace {

// Lays a hidden rich edit control over a text box of the host view, dresses it in the box's font,
// colour and tab stops, and gives the typed text back. SetTextEditHostView registers the factory;
// OpenTextBoxEditor then makes a control holding the text, and BeginEdit formats, shows and
// focuses it. Shortcut keys are caught in PreTranslateMessage, return to WindowProc as WM_COMMAND
// and end in OnEditorCommand, which passes on to the owner what it does not take. The format read
// back into m_format restyles the text after a paste.
constexpr UINT kEditorId = 1;
// The standard Edit commands the editor takes itself.
constexpr UINT kEditCopy = 57634;
constexpr UINT kEditCut = 57635;
constexpr UINT kEditPaste = 57637;
constexpr UINT kEditUndo = 57643;
// The key messages: key down to the system dead character.
constexpr UINT kFirstKeyMessage = WM_KEYDOWN;
constexpr UINT kLastKeyMessage = 0x0107;
constexpr long long kTwipsPerInch = 1440;

// The horizontal pixels per inch of the window's device.
int PixelsPerInch(HWND hwnd) {
  // A missing device context or a zero answer gives 96, so SetTextFormat can divide by the result.
  HDC dc = GetDC(hwnd);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc) ReleaseDC(hwnd, dc);
  return dpi > 0 ? dpi : 96;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

CWnd* g_hostView = nullptr;

}  // namespace

void SetTextEditHostView(CWnd* view) {
  g_hostView = view;
  SetTextBoxEditorFactory(&OpenTextBoxEditor);
}

CWnd* GetTextEditHostView() { return g_hostView; }

std::unique_ptr<ITextBoxEditor> OpenTextBoxEditor(const RECT& box, const std::string& text) {
  CWnd* host = g_hostView && g_hostView->GetSafeHwnd() ? g_hostView : nullptr;
  if (!host) return nullptr;
  InitCommonControls();
  auto editor = std::make_unique<CTextBoxEditor>(box, host, FALSE);
  if (!editor->GetSafeHwnd()) return nullptr;
  editor->SetWindowText(text.c_str());
  return editor;
}

CTextBoxEditor::CTextBoxEditor(const RECT& box, CWnd* parent, BOOL border) {
  // WS_VISIBLE is left out: the control stays hidden until BeginEdit shows it.
  const DWORD style = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | (border ? WS_BORDER : 0);
  RECT at = box;
  if (border) InflateRect(&at, 1, 1);
  if (Create(style, at, parent, kEditorId) && border) {
    // The frame and the margins take room: grow the window by what its
    // formatting rectangle lacks, half on each side.
    RECT format{};
    GetRect(&format);
    // With a box 100 wide and a formatting rectangle 94 wide, dx is 3: the window moves 3 to the
    // left and grows by 6.
    const int dx = (Width(box) - Width(format)) / 2, dy = (Height(box) - Height(format)) / 2;
    MoveWindow(at.left - dx, at.top - dy, Width(at) + 2 * dx, Height(at) + 2 * dy, FALSE);
  }
  m_keys = LoadAccelerators(nullptr, MAKEINTRESOURCE(kTextBoxEditorKeys));
  m_format.cbSize = sizeof m_format;
  if (GetSafeHwnd()) GetDefaultCharFormat(m_format);
}

CTextBoxEditor::~CTextBoxEditor() {
  // The window goes before the font, because the control uses m_font as long as it exists.
  if (GetSafeHwnd()) {
    ShowWindow(SW_HIDE);
    DestroyWindow();
  }
  if (m_keys) DestroyAcceleratorTable(m_keys);
  delete m_font;
}

void CTextBoxEditor::SetTextFormat(const LOGFONT& font, COLORREF textColor, int tabCount, int tabWidth) {
  // The control gets the new font before the old one is deleted, so it never holds a dead handle.
  // When the font cannot be made, the old one stays.
  auto* made = new CFont;
  if (made->CreateFontIndirect(&font)) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(made->GetSafeHandle()), FALSE);
    delete m_font;
    m_font = made;
  } else {
    delete made;
  }

  CHARFORMAT format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_FACE | CFM_CHARSET;
  // With CFM_COLOR in the mask, a clear CFE_AUTOCOLOR bit makes the control use crTextColor
  // instead of the system's text colour.
  format.dwEffects = 0;
  format.crTextColor = textColor;
  format.bCharSet = font.lfCharSet;
  format.bPitchAndFamily = font.lfPitchAndFamily;
  static_assert(sizeof format.szFaceName == sizeof font.lfFaceName, "one face name size");
  std::memcpy(format.szFaceName, font.lfFaceName, sizeof format.szFaceName);
  format.szFaceName[sizeof format.szFaceName - 1] = '\0';
  SetDefaultCharFormat(format);
  m_format.cbSize = sizeof m_format;
  // Read back rather than copied, so that m_format also holds what the mask left out, such as the
  // size that came with WM_SETFONT.
  GetDefaultCharFormat(m_format);

  PARAFORMAT paragraph{};
  paragraph.cbSize = sizeof paragraph;
  paragraph.dwMask = PFM_TABSTOPS;
  const int count = std::clamp(tabCount, 0, kMaxTabStops);
  paragraph.cTabCount = static_cast<short>(count);
  const long long dpi = PixelsPerInch(GetSafeHwnd());
  // Pixels become twips, multiplied first to keep the fraction: stop 3 at 48 pixels and 96 dpi is
  // 3 * 48 * 1440 / 96 = 2160.
  for (int i = 1; i <= count; ++i)
    paragraph.rgxTabs[i - 1] = static_cast<LONG>(static_cast<long long>(i) * tabWidth * kTwipsPerInch / dpi);
  SetParaFormat(paragraph);
}

std::string CTextBoxEditor::GetText() const {
  CString text;
  GetWindowText(text);
  return std::string(text.c_str(), static_cast<std::size_t>(text.GetLength()));
}

int CTextBoxEditor::BeginEdit(COLORREF background, const LOGFONT& font, COLORREF textColor, int tabCount,
                              int tabWidth) {
  SetBackgroundColor(FALSE, background);
  // SetParaFormat works on the selected paragraphs, so everything is selected before SetTextFormat
  // runs.
  SetSel(0, -1);
  SetTextFormat(font, textColor, tabCount, tabWidth);
  const long end = GetTextLength();
  SetSel(end, end);
  ShowWindow(SW_SHOW);
  SetFocus();
  return 1;
}

BOOL CTextBoxEditor::PreTranslateMessage(MSG* msg) {
  // TRUE ends the handling of a translated key; otherwise it would also be typed.
  if (m_keys && msg->message >= kFirstKeyMessage && msg->message <= kLastKeyMessage &&
      TranslateAccelerator(GetSafeHwnd(), m_keys, msg))
    return TRUE;
  return CRichEditCtrl::PreTranslateMessage(msg);
}

LRESULT CTextBoxEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) CCursorSet::SetShape(CURSOR_IBEAM);
  if (message == WM_COMMAND) return OnEditorCommand(wParam, lParam);
  return CRichEditCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CTextBoxEditor::OnEditorCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kEditCut:
      Cut();
      return 0;
    case kEditCopy:
      Copy();
      return 0;
    case kEditUndo:
      SendMessage(WM_UNDO);
      return 0;
    case kEditPaste:
      PasteInFormat();
      return 0;
    default:
      break;
  }
  // The control answers first; only a zero answer sends the command on to the owner.
  if (const LRESULT answer = CRichEditCtrl::WindowProc(WM_COMMAND, wParam, lParam)) return answer;
  CWnd* owner = GetOwner();
  return owner ? owner->SendMessage(WM_COMMAND, wParam, lParam) : 0;
}

void CTextBoxEditor::PasteInFormat() {
  Paste();
  long start = 0, end = 0;
  // After the paste the caret stands behind the inserted text; end keeps that place while the
  // whole text is selected and restyled.
  GetSel(start, end);
  SetSel(0, -1);
  SetSelectionCharFormat(m_format);
  SetSel(end, end);
}
