// The stimulus editor's toolbar and its value field's edit box.
#include "tivak/app/tivak_toolbar.h"

#include "platform/controls/controls.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "tivak/app/tv_menu.h"

namespace {

constexpr std::uint8_t kOn = wlToolState::kEnabled;
// The edit box's width in pixels: room for a 32-bit value in binary.
constexpr int kFieldWidth = 160;
// The text the field reads at most, as the field writes it.
constexpr int kTextRoom = 1024;

wlToolButton Button(int image, UINT command) {
  return wlToolButton{image, static_cast<std::int32_t>(command), kOn, 0, {0, 0}, 0, 0};
}
wlToolButton Separator() { return wlToolButton{0, 0, kOn, wlToolStyle::kSeparator, {0, 0}, 0, 0}; }
wlToolButton Field() {
  return wlToolButton{kFieldWidth, static_cast<std::int32_t>(kTvValueField), kOn, wlToolStyle::kEdit, {0, 0}, 0, 0};
}

const wlToolButton kRecords[tvToolbar::kRecordCount] = {
    Button(0, kTvFileOpen),
    Button(1, kTvFileSave),
    Separator(),
    Button(2, kTvFilePrintShortcut),
    Separator(),
    Button(3, kTvStimulusSelect),
    Button(4, kTvEditAdd),
    Button(5, kTvEditAddRepeat),
    Button(6, kTvEditDelete),
    Separator(),
    Button(7, kTvViewArea),
    Button(8, kTvViewIn),
    Button(9, kTvViewOut),
    Button(10, kTvViewFit),
    Button(11, kTvViewPrevious),
    Button(12, kTvViewRedraw),
    Separator(),
    Field(),
};

// The toolbar's image strip, once the control classes are registered: the
// value field is an edit control, and the toolbar may be the program's
// first window to make a control.
UINT StripWithControls() {
  InitStandardControls();
  return tvToolbar::kBitmap;
}

}  // namespace

const wlToolButton* tvToolbar::records() { return kRecords; }

tvToolbar::tvToolbar(HWND frame, HWND mdiClient, bool shown)
    : wlToolbar(StripWithControls(), kImages, kRecords, kRecordCount, kControlId, frame), m_mdiClient(mdiClient) {
  if (window()) {
    wlToolButton field{};
    SendMessage(window(), wlToolMsg::kGetButton, kRecordCount - 1, reinterpret_cast<LPARAM>(&field));
    if (field.command == static_cast<std::int32_t>(kTvValueField) && field.data) m_edit = HwndFromId(field.data);
  }
  m_field = std::make_unique<DigitalValueField>(this);
  if (!shown) hide(0);
}

tvToolbar::~tvToolbar() = default;

void tvToolbar::childCommand(UINT command, UINT code, HWND) {
  if (m_field) m_field->notify(static_cast<int>(command), static_cast<int>(code));
}

std::string tvToolbar::text() const {
  char buffer[kTextRoom + 1] = "";
  if (m_edit) GetWindowText(m_edit, buffer, sizeof buffer);
  return buffer;
}

void tvToolbar::setText(const std::string& text) {
  if (m_edit) SetWindowText(m_edit, text.c_str());
}

void tvToolbar::selectAll() {
  if (m_edit) SendMessage(m_edit, EM_SETSEL, 0, -1);
}

bool tvToolbar::visible() const { return isVisible(); }

void tvToolbar::focusPlotWindow() {
  if (!m_mdiClient) return;
  if (HWND active = reinterpret_cast<HWND>(SendMessage(m_mdiClient, WM_MDIGETACTIVE, 0, 0))) SetFocus(active);
}
