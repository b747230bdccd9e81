// The viewer program's application object: start-up in its fixed order
// (single instance, the viewer's options, the suite settings, the document
// type, the main frame, the data file named on the command line, the
// program-wide services, then the options that act once the main window
// exists: command log, command file, queued texts from other programs),
// the application-level commands, and the orderly end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/app.h"
#include "zovad/commands/command_language.h"
#include "zovad/program/startup_options.h"

class CAppEnv;
class CAppUiState;
class CDisplayOptions;
class CWinHelp;
class ClipboardOwner;
class CursorShapeTable;
class CZovadIpcClient;
class PagePrinter;
class ZovadPrintDialog;
class ViewerPlotHost;

// What the command language asks of the program: plot windows by number.
class ZovadLanguageHost : public CommandLanguageHost {
 public:
  bool ActivatePlotWindow(int number) override;
  int PlotCount() override;
  bool ActivateWindowOfDataFile(const char* name) override;
};

class CZovadApp : public CWinApp {
 public:
  CZovadApp();
  ~CZovadApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Ends the program on a close request whose thread message a nested
  // loop took.
  BOOL OnIdle(LONG count) override;
  // Logs "File Open", the path and "OK" while recording, then opens.
  CDocument* OpenDocumentFile(const char* path) override;

  // 1 to go on, 0 to end (the services made so far are freed).
  int PreStart();
  int PostStart();
  // l and p take effect (bn and bs did in PreStart, before any document
  // opened); the command file of c, or "" when none
  // (a missing one is reported and start-up goes on).
  std::string ApplyOptions();
  // Frees the program-wide services in their order.
  void ShutdownServices();

  // The lines "name", "OK" (or "Cancel") of the playing source: the file
  // opened, and, when another program sent them, "OKtoAddTraces" sent to
  // the schematic editor. 1 when the file was opened.
  int OpenFromCommandText();

  // Closes the main window (which ends the program) or, before there is
  // one, quits.
  void CloseOnRequest();

  void OnAppAbout();
  void OnFileOpen();
  void OnOpenFromText();
  void OnAppendOrOpen();
  // The help topics of the viewer's and the simulator's help files.
  void OnHelpTopic(UINT id);
  // Log Commands, Run Commands and the plot-window selection of the
  // command language, with their menu states.
  void OnLanguageCommand(UINT id);
  void OnSelectWindowByFileCommand(UINT id);
  void OnUpdateLanguageCommand(CCmdUI* ui);
  // "file auto_update" from the simulator (zovad/live/live_update.h).
  void OnLiveStep();

  // The pointer shapes of the plot windows (null before PostStart).
  CursorShapeTable* CursorTable() const { return cursorTable_.get(); }

  std::vector<ZovadOption> options = ZovadOptionTable();
  // The extra definition file of option p ("" without it).
  std::string extraPrbPath;
  // The plot windows' clipboard (Edit Cut, Copy and Paste).
  ClipboardOwner* Clipboard() const { return clipboard_.get(); }

  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<ViewerPlotHost> host_;
  std::unique_ptr<CAppEnv> appEnv_;
  std::unique_ptr<CAppUiState> modelessDialogs_;
  std::unique_ptr<CWinHelp> viewerHelp_;
  std::unique_ptr<CWinHelp> simulatorHelp_;
  std::unique_ptr<CDisplayOptions> displayOptions_;
  std::unique_ptr<CursorShapeTable> cursorTable_;
  std::unique_ptr<CZovadIpcClient> client_;
  std::unique_ptr<PagePrinter> pagePrinter_;
  std::unique_ptr<ZovadPrintDialog> printDialog_;
  std::unique_ptr<ClipboardOwner> clipboard_;
  ZovadLanguageHost languageHost_;
  bool servicesUp_ = false;
};

CZovadApp& ZovadApp();

// The two boxes of a command file that cannot be opened.
void ReportMissingCommandFile(const char* path);
