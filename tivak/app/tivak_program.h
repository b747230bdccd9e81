// The stimulus editor's program object: the one place the commands, the
// views and the messaging client reach the main window, its MDI client,
// status line, menu, toolbar and value field, the settings file of the run
// and the editor's options. Start-up makes it before the main window and
// fills it as each piece comes; tivakProgram() answers it while the program
// runs (null before and after, and in tests that make none).
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"

class DigitalValueField;
class HelpFile;
class stimOptions;
class tvFrameWindow;
class tvMenu;
class tvToolbar;
class wlStatusLine;

class tvProgram {
 public:
  // iniFile: the settings file of the run (option i, else "kstv.ini");
  // options: the editor's options object, which outlives the program.
  tvProgram(std::string iniFile, stimOptions& options);
  ~tvProgram();
  tvProgram(const tvProgram&) = delete;
  tvProgram& operator=(const tvProgram&) = delete;

  // The pieces as start-up makes them (none owned; null while missing).
  void setFrame(tvFrameWindow* frame) { m_frame = frame; }
  void setMenu(tvMenu* menu) { m_menu = menu; }
  void setToolbar(tvToolbar* toolbar) { m_toolbar = toolbar; }
  void setStatusLine(wlStatusLine* status) { m_status = status; }
  void setHelpFiles(HelpFile* editor, HelpFile* simulator) {
    m_editorHelp = editor;
    m_simulatorHelp = simulator;
  }

  // The main window (null while there is none) and its MDI client.
  HWND mainWindow() const;
  HWND mdiClient() const;
  tvFrameWindow* frame() const { return m_frame; }
  tvMenu* menu() const { return m_menu; }
  tvToolbar* toolbar() const { return m_toolbar; }
  // The toolbar's value field for new digital transitions.
  DigitalValueField* valueField() const;
  wlStatusLine* statusLine() const { return m_status; }
  HelpFile* editorHelp() const { return m_editorHelp; }
  HelpFile* simulatorHelp() const { return m_simulatorHelp; }

  const std::string& settingsFile() const { return m_iniFile; }
  stimOptions& options() const { return m_options; }

  // The main window's title: text, or "Stimulus Editor" when null; shown
  // unless the window is minimised.
  void setTitle(const char* text);
  // The status line or the toolbar shown (1), hidden (0) or switched (-1):
  // the View menu's item checked while it shows, the window laid out again
  // and the state kept in statuslineon or displaytoolbar (its changed mark
  // flipped, so that a state the file holds is not written again).
  void showStatusLine(int show);
  void showToolbar(int show);
  // View Status Line and View Toolbar run the two above.
  void registerViewBars();


 private:
  std::string m_iniFile;
  stimOptions& m_options;
  tvFrameWindow* m_frame = nullptr;
  tvMenu* m_menu = nullptr;
  tvToolbar* m_toolbar = nullptr;
  wlStatusLine* m_status = nullptr;
  HelpFile* m_editorHelp = nullptr;
  HelpFile* m_simulatorHelp = nullptr;
};

// The running program's object, null when none runs. The object enters
// itself when made and leaves when it goes.
tvProgram* tivakProgram();
