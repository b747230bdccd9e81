/*
 * Formats cursor coordinates and writes the texts of the main frame's three-pane status bar.
 * PCBStatusBarCtrl is the window with the panes; PCBStatusBar is a light writer that looks the
 * window up for each write and does nothing when there is none. Both the writer and the class
 * library write to pane 1, and the control's frameTexts flag settles whose text gets through.
 * Setting a prompt clears that flag, so code that hands the pane back has to set it afterwards.
 */
#include "board/view/status_bar.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/settings.h"
#include "platform/framework/frame.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

CIntSetting g_statusXYDigits("StatusXYDigits", 4, nullptr, 0);
CIntSetting g_statusXYFraction("StatusXYFraction", 2, nullptr, 0);
CIntSetting g_statusXYWidth("StatusXYWidth", 150, nullptr, 0);
CIntSetting g_statusCmdWidth("StatusCmdWidth", 150, nullptr, 0);

namespace {

// The pane widths before the first window sets them from the settings.
constexpr int kFirstPaneWidth = 100;

// The sign, whole part and fraction of one coordinate.
struct CoordinateParts {
  const char* sign;
  int whole;
  int fraction;
};

// A magnitude beyond what an int holds shows as the largest one.
int TruncateToInt(double v) {
  // Written as a negated test so that NaN, which fails every comparison, also gives INT_MAX and
  // never reaches the cast.
  if (!(v < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int>(v);
}

// Splits off the sign, then rounds the fraction to scale steps. At scale 100, 1.999 gives whole 1
// and fraction 100, which the carry turns into 2 and 0. At scale 1 the same carry rounds the whole
// part: 1.7 becomes 2.
CoordinateParts Split(double v, int scale) {
  CoordinateParts p{" ", 0, 0};
  if (v < 0) {
    p.sign = "-";
    v = -v;
  }
  p.whole = TruncateToInt(v);
  p.fraction = TruncateToInt(scale * (v - p.whole) + 0.5);
  if (p.fraction == scale) {
    p.fraction = 0;
    if (p.whole < INT_MAX) ++p.whole;
  }
  return p;
}

}  // namespace

std::string FormatStatusXY(double x, double y, int digits, int fraction) {
  // For example, 5 and 3 add up to 8, so both become 3 and the scale below is 1000.
  if (digits + fraction > 7) digits = fraction = 3;
  int scale = 1;
  if (fraction >= 1 && fraction <= 7)
    for (int i = 0; i < fraction; ++i) scale *= 10;
  const CoordinateParts px = Split(x, scale), py = Split(y, scale);
  char text[100];
  // Width and precision are both the digit count, which pads with zeros. With no fraction digits,
  // a zero at precision 0 prints nothing, so 12.25 with 4 and 0 shows as " 0012.".
  std::snprintf(text, sizeof text, "%s%*.*d.%-*.*d, %s%*.*d.%-*.*d", px.sign, digits, digits, px.whole, fraction,
                fraction, px.fraction, py.sign, digits, digits, py.whole, fraction, fraction, py.fraction);
  return text;
}

// --- the control

BEGIN_MESSAGE_MAP(PCBStatusBarCtrl, CStatusBar)
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
END_MESSAGE_MAP()

namespace {
// The bar that has the program's panes, null when none has.
PCBStatusBarCtrl* g_panesOwner = nullptr;
}  // namespace

PCBStatusBarCtrl::~PCBStatusBarCtrl() {
  // A bar that never got the panes must not free the place of the one that did.
  if (g_panesOwner == this) g_panesOwner = nullptr;
}

BOOL PCBStatusBarCtrl::CreatePanes(CWnd* parent) {
  // The panes are the program's one status bar's: a second bar would
  // share the first window's settings and fails.
  if (g_panesOwner != nullptr) return FALSE;
  // The three panes share one id, so they are told apart by index everywhere.
  const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
  if (!Create(parent) || !SetIndicators(panes, 3)) return FALSE;
  SetPaneInfo(0, ID_SEPARATOR, SBPS_NORMAL, kFirstPaneWidth);
  SetPaneInfo(1, ID_SEPARATOR, SBPS_STRETCH, kFirstPaneWidth);
  SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, kFirstPaneWidth);
  // Claimed last, so a failed Create or SetIndicators leaves the place free for another try.
  g_panesOwner = this;
  return TRUE;
}

// Text that arrives while the flag is 0 is dropped, not kept; setting the flag later does not
// bring it back.
LRESULT PCBStatusBarCtrl::OnSetTextMessage(WPARAM, LPARAM text) {
  if (frameTexts != 0) SetPaneText(1, reinterpret_cast<const char*>(text));
  return 0;
}

void PCBStatusBarCtrl::SetXYText(const char* text) { SetPaneText(0, text); }

void PCBStatusBarCtrl::SetPromptText(const char* text) {
  SetPaneText(1, text);
  // Paints now instead of waiting for the message loop, so the prompt is visible while a long
  // operation runs.
  if (m_hWnd != nullptr) ::UpdateWindow(m_hWnd);
}

void PCBStatusBarCtrl::SetAuxText(const char* text) { SetPaneText(2, text); }

void PCBStatusBarCtrl::SetXYWidth(int width) { SetPaneInfo(0, ID_SEPARATOR, SBPS_NORMAL, width); }

void PCBStatusBarCtrl::SetAuxWidth(int width) { SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, width); }

// --- the writer

PCBStatusBar::PCBStatusBar(CFrameWnd* mainFrame) : m_frame(mainFrame) {
  PCBStatusBarCtrl* bar = Bar();
  // The mark sits on the control, not on the writer, so later writers leave the widths and the
  // current prompt alone. A writer made before the bar exists skips this, and the next one does
  // it.
  if (bar == nullptr || bar->writerMade != 0) return;
  bar->writerMade = 1;
  // A negative setting counts by its size: -150 gives 150 pixels.
  bar->SetXYWidth(std::abs(g_statusXYWidth.m_value));
  bar->SetAuxWidth(std::abs(g_statusCmdWidth.m_value));
  Reset();
}

// Looked up on each call, so no pointer outlives a destroyed bar. The cast gives null when the
// frame's status bar is of another class.
PCBStatusBarCtrl* PCBStatusBar::Bar() const {
  if (m_frame == nullptr || m_frame->m_hWnd == nullptr) return nullptr;
  HWND bar = ::GetDlgItem(m_frame->m_hWnd, AFX_IDW_STATUS_BAR);
  return dynamic_cast<PCBStatusBarCtrl*>(CWnd::FromHandlePermanent(bar));
}

int PCBStatusBar::SetText(const char* text) {
  if (m_frame == nullptr) return 0;
  PCBStatusBarCtrl* bar = Bar();
  if (bar == nullptr) return 0;
  bar->SetFrameTexts(0);
  bar->SetPromptText(text != nullptr ? text : "");
  return 1;
}

void PCBStatusBar::SetTextId(unsigned stringId) {
  // Starts empty, so an id with no string clears the prompt; longer strings are cut to fit the
  // buffer.
  char text[512] = "";
  LoadString(nullptr, stringId, text, sizeof text);
  SetText(text);
}

void PCBStatusBar::ClearText() {
  SetText(nullptr);
  // Must follow SetText, which clears the flag.
  if (PCBStatusBarCtrl* bar = Bar()) bar->SetFrameTexts(1);
}

PCBStatusBar::Saved PCBStatusBar::Save() const {
  Saved saved;
  if (PCBStatusBarCtrl* bar = Bar()) {
    saved.text = bar->GetPaneText(1).str();
    saved.frameTexts = bar->GetFrameTexts();
  }
  return saved;
}

// The flag goes back to its saved value, not simply to 1, so a tool's prompt that was showing
// stays protected from the library's texts.
void PCBStatusBar::Restore(const Saved& saved) {
  PCBStatusBarCtrl* bar = Bar();
  if (bar == nullptr) return;
  bar->SetPromptText(saved.text.c_str());
  bar->SetFrameTexts(saved.frameTexts);
}

void PCBStatusBar::SetAuxText(const char* text) {
  if (PCBStatusBarCtrl* bar = Bar()) bar->SetAuxText(text != nullptr ? text : "");
}

void PCBStatusBar::ShowXY(double x, double y) {
  PCBStatusBarCtrl* bar = Bar();
  if (bar == nullptr) return;
  // The settings are read on each call, so a changed value shows with the next point.
  bar->SetXYText(FormatStatusXY(x, y, g_statusXYDigits.m_value, g_statusXYFraction.m_value).c_str());
}

void PCBStatusBar::Reset() {
  SetText(nullptr);
  ShowXY(0, 0);
  SetAuxText(nullptr);
  if (PCBStatusBarCtrl* bar = Bar()) bar->SetFrameTexts(1);
}
