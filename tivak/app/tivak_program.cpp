// The stimulus editor's program object.
#include "tivak/app/tivak_program.h"

#include "platform/window/window.h"
#include "tivak/app/tivak_frame.h"
#include "tivak/app/tivak_toolbar.h"
#include "tivak/app/tv_menu.h"
#include "tivak/model/stim_options.h"
#include "winlayer/wl_status.h"

namespace {
// Keeps the status line and toolbar switches in step: each stores its setting first, then updates
// the check mark, the bar and the client layout. Frame, menu and bars are each tested before use,
// so a switch also works while some are absent.
tvProgram* g_program = nullptr;

// The new state of a bar: show 1 or 0 as asked, -1 the other one.
bool NewState(int show, bool now) { return show < 0 ? !now : show != 0; }

// A key set to on, its changed mark flipped: set back to what the file
// holds, it is not written.
void StoreSwitch(CBoolSetting& key, bool on) {
  // A request for the current state must leave the mark alone. From value 1 and mark 0, off gives
  // 0 and 1, and on again gives 1 and 0.
  if ((key.m_value != 0) == on) return;
  key.m_value = on ? 1 : 0;
  key.m_changed = key.m_changed ? 0 : 1;
}
}  // namespace

tvProgram* tivakProgram() { return g_program; }

tvProgram::tvProgram(std::string iniFile, stimOptions& options) : m_iniFile(std::move(iniFile)), m_options(options) {
  g_program = this;
}

tvProgram::~tvProgram() {
  // If a later object has registered itself, destroying an earlier one leaves that registration in
  // place.
  if (g_program == this) g_program = nullptr;
}

HWND tvProgram::mainWindow() const { return m_frame ? m_frame->window() : nullptr; }

// A frame object can exist without a window when creation failed, so both are tested.
HWND tvProgram::mdiClient() const { return m_frame && m_frame->window() ? m_frame->m_mdiClient : nullptr; }

DigitalValueField* tvProgram::valueField() const { return m_toolbar ? &m_toolbar->field() : nullptr; }

void tvProgram::setTitle(const char* text) {
  if (m_frame) m_frame->setTitle(text ? text : kTivakProgramTitle);
}

void tvProgram::showStatusLine(int show) {
  // With -1 and a stored 1, on becomes false.
  const bool on = NewState(show, m_options.statusLineOn.m_value != 0);
  StoreSwitch(m_options.statusLineOn, on);
  if (m_menu) {
    if (on)
      m_menu->checkItem(kTvGroupView, kTvViewStatusLine & 0xFFu);
    else
      m_menu->uncheckItem(kTvGroupView, kTvViewStatusLine & 0xFFu);
  }
  if (m_status) {
    m_status->m_visible = on ? 1 : 0;
    if (m_status->m_hwnd) ShowWindow(m_status->m_hwnd, on ? SW_SHOW : SW_HIDE);
  }
  if (m_frame && m_frame->window()) {
    RECT r{};
    GetClientRect(m_frame->window(), &r);
    // A hidden bar is not resized, but the client is laid out again either way.
    if (m_status && on) m_status->resize(r.left, r.top, r.right, r.bottom);
    m_frame->layoutClient();
  }
}

void tvProgram::showToolbar(int show) {
  const bool on = NewState(show, m_options.displayToolbar.m_value != 0);
  StoreSwitch(m_options.displayToolbar, on);
  if (m_menu) {
    if (on)
      m_menu->checkItem(kTvGroupView, kTvViewToolbar & 0xFFu);
    else
      m_menu->uncheckItem(kTvGroupView, kTvViewToolbar & 0xFFu);
  }
  if (m_toolbar) {
    if (on)
      m_toolbar->show();
    else
      m_toolbar->hide(0);
  }
  if (m_frame) m_frame->layoutClient();
  if (m_menu) m_menu->refreshFrameMenus();
}

void tvProgram::registerViewBars() {
  if (!m_menu) return;
  // Both handlers capture this object, so it must outlive their use by the menu.
  m_menu->setHandler(kTvViewStatusLine, [this](tvCommandCall&) { showStatusLine(-1); });
  m_menu->setHandler(kTvViewToolbar, [this](tvCommandCall&) { showToolbar(-1); });
}

