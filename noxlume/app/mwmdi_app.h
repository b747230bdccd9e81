// The message viewer's application object: start-up (command line, the
// settings, the design-window template, the main window, registration as
// "Noxlume"), the viewer commands that records carry (one handler per
// command word, dispatched from the main frame), the design windows by
// key, the help commands, always on top, and the end of the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "noxlume/model/message_record.h"
#include "noxlume/model/mwmdi_doc.h"
#include "platform/framework/app.h"

class CMultiDocTemplate;
class CMainFrame;
class CPendingFindList;
class CWinHelp;

class CMwmdiApp : public CWinApp, public CMwmdiDocHost {
 public:
  CMwmdiApp();
  ~CMwmdiApp() override;

  BOOL InitInstance() override;
  // Once: unregisters, saves every open window's messages when autosave is
  // on, writes the settings.
  int ExitInstance() override;
  // Redraws every list with the new font at the first idle after Options.
  BOOL OnIdle(LONG count) override;
  // File Open, the command line, the shell's open request and dropped
  // files: the path, unchanged, is a design key; that design's window
  // (made when missing, filled from its .MVL file).
  CDocument* OpenDocumentFile(const char* path) override;

  // --- records (the main frame hands every parsed record here) ---
  // command: the CMD value; application: APP; designKey: the window key
  // made from DES; helpFile: HLP ("" without); rest: the record from its
  // SEV~= key on, else from its TXT~= key, else "".
  void DispatchCommand(const char* command, const char* application, const char* designKey,
                       const char* helpFile, const char* rest);
  // The open document titled key (case-insensitive), or null; an empty key
  // finds none.
  CMwmdiDoc* FindDesignWindow(const char* designKey) const;
  // MW_SET_DESIGN, and the step that makes sure a design has a window
  // (rest "TXT~=" for the other commands). The window's document, or null
  // (a previous design without a window, or an empty key).
  CMwmdiDoc* OpenDesignWindow(const char* application, const char* designKey, const char* helpFile,
                              const char* rest);
  // 0..3 for "INFO", "WARNING", "ERROR", "FATAL" (any case), else -1.
  int SeverityFromWord(const char* word) const;
  // The severity word of 0..3 (the string-table texts).
  const char* SeverityWord(int severity) const;
  // Appends the design's saved messages (its .MVL file) to its window.
  void LoadDesignMessages(const char* designKey);
  // Command 15: a program started for a pending find-in-design request has
  // registered under id; the waiting commands whose target it is go to it.
  void OnChildStarted(DWORD id);
  // The messages waiting for a program the viewer asked the hub to start.
  CPendingFindList& PendingFinds();

  // --- the shell ---
  // Places the main window above all others or back among them, keeping
  // its position and size (the list's Always On Top command).
  void SetAlwaysOnTop(BOOL on);
  BOOL IsAlwaysOnTop() const { return m_alwaysOnTop; }
  void ShowToolBar(BOOL show);
  void ShowStatusBar(BOOL show);
  // The Options dialog (32781) over parent: bars and the list font.
  void RunOptionsDialog(CWnd* parent);
  // The list font changed: every list is redrawn at the next idle.
  void NoteFontChanged() { m_fontChanged = true; }
  // Open design windows: +1 for every new document, -1 for every closed one.
  int OpenDesignWindowCount() const { return m_openWindows; }

  // --- what the design documents ask of the viewer (CMwmdiDocHost) ---
  CString GetViewerIniFile() const override;
  void CountDesignWindows(int delta) override { m_openWindows += delta; }
  void SetColumnWidthSettings(const LONG widths[4]) override;
  // The viewer's own help (the program's path with ".HLP").
  CWinHelp& Help();
  CMainFrame* MainFrame() const;
  // The profile file in use (KSTV.INI unless -i named another).
  const char* ProfileFile() const;
  // The command-line file (empty without one).
  const std::string& CommandLineFile() const { return m_commandLineFile; }

  // Help: the keyword search (32792, 57670, F1), User's Guides (32794),
  // Technical Support (32795), Using Help (57668), the index (57666), and
  // the About box (57664).
  void OnHelpSearch();
  void OnUsersGuides();
  void OnTechnicalSupport();
  void OnHelpUsing();
  void OnHelpIndex();
  void OnAppAbout();
  void OnAppExit();

  // The -i forms and the file argument of a command line, as start-up
  // reads them: an argument "-i"/"/I" (any case) names the profile in the
  // same argument (leading blanks skipped) or in the next; other options
  // are skipped; any other argument is the file (the last one wins).
  struct CommandLine {
    std::string profile;  // empty: KSTV.INI
    std::string file;
  };
  static CommandLine ParseViewerCommandLine(const std::vector<std::string>& args);

  DECLARE_MESSAGE_MAP()

 private:
  void OnDisplay(const char* application, const char* designKey, const char* helpFile, const char* rest);
  void OnOnTop(const char* application, const char* designKey, const char* helpFile);
  void OnClear(const char* application, const char* designKey, const char* helpFile);
  // MW_END_DESIGN; hasFlag: rest has a TXT value, closeFlag: its number.
  void OnEndDesign(const char* application, const char* designKey, bool hasFlag, int closeFlag);
  void OnExit(const char* application, const char* designKey);
  void OnLocate(const char* application, const char* designKey, const char* helpFile, const char* rest);
  void OnGetStatus(const char* designKey);
  void CloseDesignWindow(CMwmdiDoc* doc);

  CMultiDocTemplate* m_template = nullptr;
  MwSeverityWords m_severityWords;
  BOOL m_alwaysOnTop = FALSE;
  int m_openWindows = 0;
  bool m_fontChanged = false;
  bool m_exited = false;
  std::string m_commandLineFile;
  std::unique_ptr<CPendingFindList> m_pendingFinds;
  std::unique_ptr<CWinHelp> m_help;
};

// The program's application object (null before it is made).
CMwmdiApp* MwmdiApp();
