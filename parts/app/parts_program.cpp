// The model editor's program object.
#include "parts/app/parts_program.h"

#include <utility>

#include "parts/app/parts_frame.h"
#include "plot/model/display_options.h"
#include "platform/window/window.h"
#include "winlayer/wl_status.h"
#include "winlayer/wl_toolbar.h"

namespace {

}  // namespace

ptProgram::ptProgram(const std::string& iniFile, CDisplayOptions& display, std::string simulatorHelp)
    : m_display(display), m_simulatorHelp(std::move(simulatorHelp)), m_manager(*this, iniFile) {}

ptProgram::~ptProgram() {
  if (m_menu) partsFileCommands::unregisterFrom(*m_menu);
}

void ptProgram::attach(ptFrameWindow* frame, wlToolbar* toolbar, ptMenu* menu) {
  m_frame = frame;
  m_toolbar = toolbar;
  m_menu = menu;
  if (m_menu) m_fileCommands.registerWith(*m_menu);
}

void ptProgram::setStatus(const char* text) { wlStatusLine::setText(text ? text : "", -1, 0); }

void ptProgram::setCaption(const char* text) {
  if (m_frame)
    m_frame->setTitle(text);
  else
    frameWindows::setCaption(text);
}

HWND ptProgram::frameWindow() { return m_frame ? m_frame->window() : nullptr; }
HWND ptProgram::mdiClient() { return m_frame ? m_frame->m_mdiClient : nullptr; }
int ptProgram::libraryOpen() { return m_manager.hasLibrary(); }
int ptProgram::libraryModified() { return m_manager.library() ? m_manager.library()->isModified() : 0; }

const char* ptProgram::libraryName() {
  m_libraryName = m_manager.library() ? std::string(m_manager.library()->title()) : std::string();
  return m_libraryName.c_str();
}

int ptProgram::partCurrent() { return m_manager.hasDevice(); }
// The part window comes with the part window's own code; until then the
// manager opens none (openPartWindow answers 0), so none is ever open.
int ptProgram::partWindowOpen() { return 0; }
int ptProgram::toolbarShown() { return m_toolbar && m_toolbar->isVisible() ? 1 : 0; }
// Plot windows come with the plot windows' code: no plot window is ever
// open here, so their menus keep the states the refresh table gives them.
void ptProgram::updatePlotMenus(ptMenu&) {}
void ptProgram::applyDisplayOptions() { m_display.ApplyToWindow(); }
int ptProgram::closeChecks() { return settleUnsavedWork(); }
const char* ptProgram::simulatorHelpFile() { return m_simulatorHelp.c_str(); }

void ptProgram::refreshMenu() {
  if (m_menu) m_menu->refresh();
}

// The part in hand saved or given up (the manager's question); the
// library's own question comes before Open Library in the dispatcher.
int ptProgram::settleUnsavedWork() { return m_manager.closePart() == 0 ? 1 : 0; }
