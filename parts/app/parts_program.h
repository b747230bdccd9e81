// The model editor's program object: what the menu dispatcher, the File
// menu's handlers and the device manager ask of the program, answered from
// the frame, its menu, toolbar and status line, the device manager and the
// messaging client. Start-up makes one after the frame exists.
#pragma once

#include <memory>
#include <string>

#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/dialogs/part_dialogs.h"
#include "parts/commands/part_commands.h"
#include "parts/commands/plot_commands.h"
#include "parts/library/device_mgr.h"
#include "parts/view/parts_plot_host.h"
#include "parts/view/plot_window.h"
#include "parts/view/part_window.h"
#include "schematic/modelfiles/model_library.h"

class CDisplayOptions;
class ptFrameWindow;
class wlToolbar;

class ptProgram : public frameWindows,
                  public ptMenuHost,
                  public partsFileFrame,
                  public partsPlotFrame,
                  public ptPartWindowHost {
 public:
  // iniFile: the suite ini file the library lists are kept in.
  ptProgram(const std::string& iniFile, CDisplayOptions& display, std::string simulatorHelp);
  ~ptProgram() override;
  ptProgram(const ptProgram&) = delete;
  ptProgram& operator=(const ptProgram&) = delete;

  // The frame, toolbar and menu once they exist (none owned). The menu's
  // File and Part commands are handed to their handlers, the Trace, View,
  // Window and Edit Cut commands to the plot commands.
  void attach(ptFrameWindow* frame, wlToolbar* toolbar, ptMenu* menu);
  partsFileCommands& fileCommands() { return m_fileCommands; }
  partsPartCommands& partCommands() { return m_partCommands; }

  // partsWindows: the caption is the frame's, texts go to the status line.
  void setStatus(const char* text) override;
  void setCaption(const char* text) override;
  // The plot windows are MDI children of the frame (parts/view/plot_window.h).
  void closePlotWindows() override;
  int showPlotWindow(const char* title) override;
  // The part window: opened with the part's name and filled from the part
  // in hand, retitled, closed with the part.
  int openPartWindow(const char* name) override;
  void retitlePartWindow(const char* name) override;
  void closePartWindow() override;
  ptPartWindow* partWindow() { return m_partWindow.get(); }

  // ptMenuHost
  HWND frameWindow() override;
  HWND mdiClient() override;
  int libraryOpen() override;
  int libraryModified() override;
  const char* libraryName() override;
  int partCurrent() override;
  device* currentPart() override { return m_manager.currentDevice(); }
  int partWindowOpen() override;
  int toolbarShown() override;
  void updatePlotMenus(ptMenu& menu) override;
  void applyDisplayOptions() override;
  int closeChecks(const char* libraryTitle) override;
  const char* simulatorHelpFile() override;
  HWND specList() override;
  HWND paramList() override;

  // ptPartWindowHost (frame, client and part as above)
  void enablePlotMenus() override;
  void disablePlotMenus() override;
  void retitlePlotWindows() override;

  // partsFileFrame
  deviceMgr& manager() override { return m_manager; }
  HWND mainWindow() override { return frameWindow(); }
  wlMenu* menu() override { return m_menu; }
  void refreshMenu() override;
  modLibHub* messagingClient() override { return &m_hub; }

  // partsPlotFrame
  int partWindowActive() override;
  void closePart() override { m_manager.closePart(); }
  void enableToolbarCommand(UINT command, bool on) override;
  int showTrace(const char* title) override { return m_manager.showTrace(title); }

  // The toolbar shown (1), hidden (0) or switched (-1): the state kept in
  // the toolbar setting, the Options menu's Toolbar item checked while it
  // shows, and the MDI client given the room between toolbar and status
  // line.
  void showToolbar(int show);

 private:
  int settleUnsavedWork(const char* libraryTitle);
  CDisplayOptions& m_display;
  std::string m_simulatorHelp;
  std::string m_libraryName;
  deviceMgr m_manager;
  modLibHubClient m_hub;
  partsFileCommands m_fileCommands{*this};
  partsPartCommands m_partCommands{*this, m_fileCommands};
  // The dialog a part opens on one of its parameters while the program runs.
  partsParamEditor m_paramEditor;
  partsPlotCommands m_plotCommands{*this};
  ptFrameWindow* m_frame = nullptr;
  wlToolbar* m_toolbar = nullptr;
  ptMenu* m_menu = nullptr;
  // The plot engine's host and the plot windows the model traces use,
  // installed once the frame exists.
  PartsPlotHost m_plotHost;
  ptPlotWindows m_plotWindows;
  std::unique_ptr<ptPartWindow> m_partWindow;
};
