// The board editor's application object: one copy per desktop, the command
// line with its ini file option, the board document type, the main frame,
// the program-wide services every part of the program reaches, the opening
// rule of a named file, and the application's own commands (File New and
// Open, Print Setup and the Help menu).
#pragma once

#include <memory>
#include <string>

#include "platform/framework/app.h"

class CAbortDlg;
class CAppEnv;
class CDocTemplate;
class CPrinterInfo;
class CWinHelp;
class CursorManager;
class PCBClipboardService;
class PCBMain;
class PCBDiagReporter;
class PCBOpenBoards;
class PCBSuiteLink;

// The program's name: the section of its own ini settings and the caption
// of its message boxes.
inline constexpr char kTrazelonName[] = "Trazelon";
// The version, split at its point into the numbers library indexes carry.
inline constexpr char kTrazelonVersion[] = "8.0";
// The help file beside the program.
inline constexpr char kTrazelonHelpFile[] = "trazelon.hlp";
// The ini file used when the command line names none.
inline constexpr char kDefaultIniFile[] = "kstv.ini";
// The longest ini path the program keeps (characters, without the NUL).
constexpr int kIniPathLength = 1023;

// The board document type's resources (its menu, its document strings).
constexpr unsigned kBoardTemplateId = 129;
// The main frame's resources (its title, its menu, the shortcuts).
constexpr unsigned kMainFrameId = 128;

// The registered message a starting copy sends to every top-level window;
// the running copy's main frame answers its own number.
unsigned TrazelonMessage();

// The command line: the class library's words, and "-i PATH" or "-iPATH"
// (a later one replaces an earlier) naming the ini file.
class PCBCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const char* param, BOOL flag, BOOL last) override;
  // The ini file named: "" for none, and for a lone -i that ends the line.
  std::string IniFile() const;
  // As parsed: "i" while a lone -i waits for its path.
  std::string iniPath;
};

class PCBApp : public CWinApp {
 public:
  PCBApp();
  ~PCBApp() override;
  PCBApp(const PCBApp&) = delete;
  PCBApp& operator=(const PCBApp&) = delete;

  BOOL InitInstance() override;
  // The services go, then the class library's exit.
  int ExitInstance() override;
  // A supported path (".tza", ".nlf", ".flb", or null) of a document
  // already open activates that document; any other path is refused with
  // "Unsupported file type: " and the path. Null opens a new board.
  CDocument* OpenDocumentFile(const char* path) override;

  // Makes the services in their order: 1.
  int StartServices(const char* iniPath);
  // Saves the changed settings and deletes the services in their order.
  void StopServices();

  // A new untitled document of the active document's type (else a board).
  void OnFileNew();
  // The open prompt offering the active document's type (else every type).
  void OnFileOpen();
  // A new untitled footprint library; nothing without the second document
  // type, whose absence also greys the command.
  void OnFootprintEditor();
  void OnUpdateFootprintEditor(CCmdUI* ui);
  void OnPrintSetup();
  // The About box over the main window.
  void OnAppAbout();
  // The Help menu: the help file's search, its topics, help on help.
  void OnHelpSearch();
  void OnHelpTopic(UINT id);
  void OnHelpUsing();

  CDocTemplate* BoardTemplate() const { return m_boardTemplate; }
  // The second document type (footprint libraries); null until added.
  CDocTemplate* FootprintTemplate() const;
  // The link to the suite's other programs (null outside the services).
  PCBSuiteLink* SuiteLink() const { return m_suiteLink.get(); }
  PCBMain* MainFrame() const;
  // The program's diagnostic reporter, the one the model reports to (null
  // outside the services).
  PCBDiagReporter* Diagnostics() const { return m_diagnostics; }
  CursorManager* Cursors() const { return m_cursors.get(); }
  CWinHelp* Help() const { return m_help.get(); }
  const char* IniFile() const { return m_iniFile.c_str(); }
  const PCBCommandLineInfo& CommandLine() const { return m_commandLine; }
  int VersionMajor() const { return m_versionMajor; }
  int VersionMinor() const { return m_versionMinor; }

  DECLARE_MESSAGE_MAP()

 private:
  PCBCommandLineInfo m_commandLine;
  CDocTemplate* m_boardTemplate = nullptr;  // the application's template list owns it
  std::string m_iniFile = kDefaultIniFile;
  int m_versionMajor = 0;
  int m_versionMinor = 0;
  bool m_servicesUp = false;
  // The service table, in the order it is made.
  PCBDiagReporter* m_diagnostics = nullptr;  // BoardDiagReporter's own
  std::unique_ptr<CAppEnv> m_environment;
  std::unique_ptr<CPrinterInfo> m_printer;
  std::unique_ptr<CAbortDlg> m_progress;
  std::unique_ptr<CursorManager> m_cursors;
  std::unique_ptr<CWinHelp> m_help;
  std::unique_ptr<PCBSuiteLink> m_suiteLink;
  // The board clipboard the windows' cut and copy hand their items to.
  std::unique_ptr<PCBClipboardService> m_clipboard;
  // The open boards the board commands look names up in (installed).
  std::unique_ptr<PCBOpenBoards> m_openBoards;
};

// The application object (null before it is made).
PCBApp* GetApp();
