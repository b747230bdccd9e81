// CWinApp: the one application object of a framework program. It owns the
// document templates, the main window, the profile (a per-program ini file,
// "<program>.ini" in the Windows directory), the recent file list, the
// message loop with its idle time, the application's printer, and the File
// New/Open/recent and Exit commands. AfxWinMain starts the display, runs
// InitInstance and the loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/commdlg.h"
#include "platform/framework/cmdtarget.h"
#include "platform/framework/collections.h"
#include "platform/framework/cstring.h"

class CDocTemplate;
class CDocument;
class CWnd;
class CRecentFileList;

class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
  ~CCommandLineInfo() override = default;
  // One word of the command line: flag when it began with '-' or '/' (the
  // sign taken off); last for the final word.
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  int m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName, m_strDriverName, m_strPortName;

 private:
  int printToField_ = 0;  // printer, driver, port still to come after "pt"
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The one application; its name names the profile unless an executable name is given.
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  // Saves the profile settings; answers the exit code.
  virtual int ExitInstance();
  // The message loop: until WM_QUIT, then ExitInstance's answer.
  virtual int Run();
  // Idle work, called with 0, 1, ... while the queue is empty; FALSE when no more is wanted.
  virtual BOOL OnIdle(LONG count);
  // The windows from the message's own to the main window get it first.
  virtual BOOL PreTranslateMessage(MSG* msg);
  BOOL PumpMessage();
  // Whether the message just handled starts idle time over: not for mouse
  // moves, timers and paints, which come often.
  virtual BOOL IsIdleMessage(MSG* msg);

  // --- command line ---
  void SetCommandLine(const std::vector<std::string>& args);
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  // --- profile ---
  void SetRegistryKey(const char* key) { m_strRegistryKey = key; }
  UINT GetProfileInt(const char* section, const char* key, int defaultValue);
  CString GetProfileString(const char* section, const char* key, const char* defaultValue = nullptr);
  BOOL WriteProfileInt(const char* section, const char* key, int value);
  BOOL WriteProfileString(const char* section, const char* key, const char* value);
  // Reads the recent file list (maxMRU entries, 0: none).
  void LoadStdProfileSettings(UINT maxMRU = 4);
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(const char* path);
  CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

  // --- documents ---
  void AddDocTemplate(CDocTemplate* tmpl);  // the application deletes it at the end
  POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
  }
  // The template that matches best opens it; an open document is activated.
  virtual CDocument* OpenDocumentFile(const char* path);
  // A shell's open request sent by DDE (a stand-in: this desktop carries no
  // DDE conversations, so whatever receives such a text hands it here).
  // Only [open("<path>")] is understood: the file is opened and TRUE
  // answered; any other text is left alone and FALSE answered.
  virtual BOOL OnDDECommand(const char* command);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  // The open or save dialog with the templates' filters; FALSE on Cancel.
  virtual BOOL DoPromptFileName(CString& fileName, DWORD flags, BOOL open, CDocTemplate* tmpl);

  // --- printing ---
  // The application's printer: its device mode and names, taken from the
  // default printer on first use and kept until the application ends. pd
  // gets the application's own handles (not copies: changes to them are
  // the application's). FALSE when there is no printer.
  BOOL GetPrinterDeviceDefaults(PRINTDLG* pd);

  void OnFileNew();
  void OnFileOpen();
  // File > Print Setup: the print set-up dialog over the application's
  // printer (GetPrinterDeviceDefaults); OK keeps what it chose.
  void OnFilePrintSetup();
  void OnAppExit();
  void OnOpenRecentFile(UINT id);
  void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

  CString m_strAppName;
  CString m_strExeName;
  CString m_strProfileName;
  CString m_strRegistryKey;
  HINSTANCE m_hInstance = nullptr;
  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = 1;  // SW_SHOWNORMAL
  // Set by an InitInstance that returns FALSE because the program has nothing
  // to do (another copy of it took over): the program then ends with
  // ExitInstance's code, which may be 0, rather than as a failed start.
  bool m_bEndsByChoice = false;

  DECLARE_MESSAGE_MAP()

 protected:
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
  CPtrList m_templateList;
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
  std::vector<std::string> m_args;
  MSG m_msgCur{};
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// A message box over the main window with the application's name as caption.
int AfxMessageBox(const char* text, UINT type = MB_OK);
// The exit code of a program whose InitInstance failed (as the suite's other
// programs end when their start-up fails).
constexpr int kExitStartupFailed = 10;
// The program's start: the display, the application's InitInstance and its
// loop; answers the exit code. When InitInstance fails it ends at once with
// ExitInstance's code, or kExitStartupFailed when that is 0 (unless the
// application set m_bEndsByChoice).
int AfxWinMain(int argc, char** argv);
