// The model editor's program object.
#include "parts/app/parts_program.h"

#include <cstdio>
#include <utility>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "common/printer_info.h"
#include "parts/app/app_texts.h"
#include "parts/app/parts_frame.h"
#include "parts/app/parts_startup.h"
#include "parts/dialogs/comparator_dialog.h"
#include "parts/dialogs/header_form.h"
#include "parts/dialogs/symbol_setup_dialog.h"
#include "parts/model/spec.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_host.h"
#include "plot/window/plot_window_list.h"
#include "platform/window/window.h"
#include "winlayer/wl_status.h"
#include "winlayer/wl_toolbar.h"

namespace {

}  // namespace

// Binds the manager, the command handlers and the frame into one object whose overrides answer
// from whichever of them exists at that moment. Construction installs process-wide hooks pointing
// into this object, and destruction takes them out again. Between the two, attach supplies the
// menu, toolbar and frame, which this object does not own, so methods test those pointers before
// using them. Closing runs through settleUnsavedWork, which deals with the part before the library
// and returns 0 to keep the program open.
ptProgram::ptProgram(const std::string& iniFile, CDisplayOptions& display, std::string simulatorHelp)
    : m_display(display), m_simulatorHelp(std::move(simulatorHelp)), m_manager(*this, iniFile) {
  // The settings are read at each call, not captured here, so a changed symbol setting counts for
  // the next part without installing the function again.
  m_manager.m_symbolOptions = [] {
    const partsSymbolKeys& keys = partsSymbolSettings();
    partSymbolOptions options;
    options.alwaysCreate = keys.alwaysCreateSymbol.m_value;
    options.pathAsModel = keys.symbolPathAsModel.m_value;
    options.userPath = keys.userSymLibPath.m_value;
    return options;
  };
  useParamEditDialog(&m_paramEditor);
  useSpecEntryDialogs(&m_specDialogs);
  // The page set-up's Header... and Footer... open the model editor's form.
  UseHeaderFooterForm(&partsHeaderFooterForm());
  m_manager.m_chooseOpamp = [this](opampOptions* options) { m_partCommands.chooseOpamp(options); };
  m_manager.m_chooseComparator = [this](int* input, int* output) { m_partCommands.chooseComparator(input, output); };
}

ptProgram::~ptProgram() {
  useParamEditDialog(nullptr);
  useSpecEntryDialogs(nullptr);
  UseHeaderFooterForm(nullptr);
  // Start-up declares the program before the menu, so the menu is destroyed first. Its attach call
  // with three nulls has cleared m_menu by then, and this branch runs only for a menu still
  // attached.
  if (m_menu) {
    partsFileCommands::unregisterFrom(*m_menu);
    partsPartCommands::unregisterFrom(*m_menu);
    partsPlotCommands::unregisterFrom(*m_menu);
    m_menu->setHandler(kCmdToolbar, nullptr);
    partsPrintCommands::unregisterFrom(*m_menu);
  }
  // The global printing hook is cleared before the object it points to is destroyed.
  usePartsPrinting(nullptr);
  m_printCommands.reset();
  if (m_frame) {
    closeAllPlotWindows();
    useTracePlotWindows(nullptr);
    SetPlotHost(nullptr);
  }
}

void ptProgram::attach(ptFrameWindow* frame, wlToolbar* toolbar, ptMenu* menu) {
  // Options > Symbol Creation Setup, over the main window.
  if (menu) menu->setHandler(kCmdSymbolOptions, [](ptCommandCall&) { runSymbolSetup(nullptr); });
  if (menu) menu->setHandler(kCmdToolbar, [this](ptCommandCall&) { showToolbar(-1); });
  // A menu given up keeps no handler of this program (they would outlive
  // it).
  if (m_menu && m_menu != menu) {
    // The old menu is cleared while m_menu still names it; the assignments below overwrite the
    // pointer. Attaching the same menu again skips this and simply registers the handlers anew.
    partsFileCommands::unregisterFrom(*m_menu);
    partsPlotCommands::unregisterFrom(*m_menu);
    partsPartCommands::unregisterFrom(*m_menu);
    partsPrintCommands::unregisterFrom(*m_menu);
    m_menu->setHandler(kCmdToolbar, nullptr);
  }
  m_frame = frame;
  m_toolbar = toolbar;
  m_menu = menu;
  if (m_menu) {
    m_fileCommands.registerWith(*m_menu);
    m_partCommands.registerWith(*m_menu);
    m_plotCommands.registerWith(*m_menu);
  }
  // A null frame ends the call here, because the plot host below needs the frame's window and MDI
  // client.
  if (!m_frame) return;
  m_plotHost.mainWindow = m_frame->window();
  m_plotHost.mdiClient = m_frame->m_mdiClient;
  m_plotHost.options = &m_display;
  m_plotHost.manager = &m_manager;
  // SetPlotHost receives the address of a member, so the fields are filled in first and the host
  // must not outlive this object.
  SetPlotHost(&m_plotHost);
  // On a repeated attach this assignment destroys the earlier print commands, so the printing hook
  // and the menu are pointed at the new object straight afterwards.
  m_printCommands = std::make_unique<partsPrintCommands>(*this, AppPrinterInfo());
  usePartsPrinting(m_printCommands.get());
  if (m_menu) m_printCommands->registerWith(*m_menu);
  // Every plot window of the model editor takes part in activation from
  // the start.
  g_plotWindowCounters.viewerStarted = 1;
  useTracePlotWindows(&m_plotWindows);
}

void ptProgram::closePlotWindows() {
  if (m_frame) closeAllPlotWindows();
}

int ptProgram::showPlotWindow(const char* title) {
  if (!m_frame) return frameWindows::showPlotWindow(title);
  // A plot window's caption carries the part's name before the curve's title.
  return openPlotWindow(plotWindowCaption(m_manager.currentDevice(), title).c_str());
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

// The returned pointer refers to m_libraryName and holds only until the next call, which
// overwrites the string. Without a library the name is empty.
const char* ptProgram::libraryName() {
  m_libraryName = m_manager.library() ? std::string(m_manager.library()->title()) : std::string();
  return m_libraryName.c_str();
}

int ptProgram::partCurrent() { return m_manager.hasDevice(); }
int ptProgram::partWindowOpen() { return m_partWindow && m_partWindow->window() ? 1 : 0; }
HWND ptProgram::specList() { return m_partWindow ? m_partWindow->specList() : nullptr; }
HWND ptProgram::paramList() { return m_partWindow ? m_partWindow->paramList() : nullptr; }

// The manager has made the part current before it asks for the window.
int ptProgram::openPartWindow(const char* name) {
  device* part = m_manager.currentDevice();
  if (!part || !mdiClient()) return 0;
  // The old window goes before the new one is tried, so a failed open leaves no part window at
  // all.
  if (m_partWindow) closePartWindow();
  auto window = std::make_unique<ptPartWindow>(static_cast<ptPartWindowHost&>(*this));
  if (!window->open(name, *part)) return 0;
  window->fillPanes(*part);
  // The member is set last: while open and fillPanes run, partWindowOpen still answers 0 and
  // specList and paramList answer null.
  m_partWindow = std::move(window);
  return 1;
}

void ptProgram::retitlePartWindow(const char* name) {
  if (m_partWindow) m_partWindow->rename(name);
}

void ptProgram::closePartWindow() {
  if (!m_partWindow) return;
  m_partWindow->closeWindow();
  m_partWindow.reset();
}

void ptProgram::enablePlotMenus() {
  if (m_menu) m_plotCommands.enablePlotMenus(*m_menu);
}
void ptProgram::disablePlotMenus() {
  if (m_menu) m_plotCommands.disablePlotMenus(*m_menu);
}
// Recovers the trace title from each existing caption and puts the current part's name before it,
// so repeated calls do not pile up names. The cast relies on every list entry holding a
// PlotWindow.
void ptProgram::retitlePlotWindows() {
  device* part = m_manager.currentDevice();
  for (CPtrDListNode* item = g_plotWindowList.list.GetHead(); item; item = item->next) {
    auto* window = static_cast<PlotWindow*>(item->data);
    const std::string specTitle = traceTitleOfCaption(window->titleText ? window->titleText : "");
    window->SetTitle(plotWindowCaption(part, specTitle.c_str()).c_str(), 0);
  }
}
int ptProgram::toolbarShown() { return m_toolbar && m_toolbar->isVisible() ? 1 : 0; }
void ptProgram::updatePlotMenus(ptMenu& menu) { m_plotCommands.updatePlotMenus(menu); }
int ptProgram::partWindowActive() { return m_partWindow && m_partWindow->window() ? m_partWindow->active() : 0; }
void ptProgram::enableToolbarCommand(UINT command, bool on) {
  if (on)
    wlToolbar::enableCommand(command);
  else
    wlToolbar::disableCommand(command);
}
void ptProgram::showToolbar(int show) {
  if (!m_toolbar) return;
  // A negative value switches and any other nonzero value shows. With the toolbar visible, -1
  // gives 0 and hides it, while 5 gives 1.
  const int shown = show < 0 ? (m_toolbar->isVisible() ? 0 : 1) : (show ? 1 : 0);
  SettingStore(m_display.displayToolbar, shown);
  if (shown)
    m_toolbar->show();
  else
    m_toolbar->hide(0);
  if (m_menu) {
    // The masks split a command into group and item: 3073, the command table's displaytoolbar,
    // gives 3072 and 1.
    if (shown)
      m_menu->checkItem(kCmdToolbar & 0xFF00u, kCmdToolbar & 0xFFu);
    else
      m_menu->uncheckItem(kCmdToolbar & 0xFF00u, kCmdToolbar & 0xFFu);
  }
  // The layout comes after showing or hiding, since the client's room depends on whether the
  // toolbar is visible.
  if (m_frame) m_frame->layoutClient();
}
void ptProgram::applyDisplayOptions() { m_display.ApplyToWindow(); }
int ptProgram::closeChecks(const char* libraryTitle) { return settleUnsavedWork(libraryTitle); }
const char* ptProgram::simulatorHelpFile() { return m_simulatorHelp.c_str(); }

void ptProgram::refreshMenu() {
  if (m_menu) m_menu->refresh();
}

// Before the program ends: the part in hand saved or given up (the
// manager's question), then a modified library offered for saving. Yes
// saves it (a library still modified afterwards keeps the program
// running), No ends without it, Cancel keeps the program running. No box
// while a command file plays: its changes are the file's to save.
int ptProgram::settleUnsavedWork(const char* libraryTitle) {
  // The library is examined only after this call, so a change that closing the part makes to it is
  // still noticed.
  if (m_manager.closePart() != 0) return 0;
  // Quiet mode returns 1 even when the library is modified. PartsIpcClient::mayClose therefore
  // tests libraryModified itself before it calls the checks.
  if (!libraryModified() || g_partsQuiet || g_playback.active) return 1;
  char format[512] = "";
  AppLoadText(kTextSaveLibraryFirst, format, sizeof format);
  char question[1200];
  // The loaded text is used as the format, so its table entry may contain one %s for the library
  // name and no other conversion. A question beyond 1199 characters is cut.
  std::snprintf(question, sizeof question, format, libraryName());
  const int answer = AskYesNoCancel(libraryTitle, question, frameWindow(), 1);
  if (answer == MSGBOX_CANCEL) return 0;
  if (answer == MSGBOX_YES) {
    m_fileCommands.saveLibrary();
    return libraryModified() ? 0 : 1;
  }
  // Any answer other than Cancel or Yes arrives here and counts as No, so the library's changes
  // are left unsaved.
  return 1;
}
