// The text editor's application object: its defaults, the command line
// (-g line[:column], -i ini file, the file to open), one editor per file
// (a new editor hands its file to the running one that shows it), the
// start-up order, the registration with the application manager, the
// stored font and recent files, the reload question for a file changed on
// disk, and the editor's own file operations (open with create question,
// shortcuts, the file dialog with the editor's filters).
#pragma once

#include <string>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/geometry.h"
#include "platform/framework/ole_standins.h"
#include "platform/gdi/gdi_text.h"

class CInkvaretDoc;
class CInkvaretView;

// The number of the registered message "InkvaretOpenMessage", registered
// as InitInstance starts (the application object is made before the
// platform's tables): a new editor asks the running ones with it whether
// they show its file.
extern UINT g_nInkvaretOpenMessage;
inline constexpr char kInkvaretOpenMessageName[] = "InkvaretOpenMessage";
// The window class of every editor's main frame: other programs and new
// editors find the running editors by it.
inline constexpr char kInkvaretWindowClass[] = "InkvaretClass";
// The name the editor registers under with the application manager.
inline constexpr char kInkvaretProgramName[] = "Inkvaret";
// The room of the ini file name, terminator included.
constexpr int kInkvaretIniFileRoom = 260;

class CInkvaretApp : public CWinApp {
 public:
  CInkvaretApp();
  ~CInkvaretApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Asks once whether to reload a file that changed on disk.
  BOOL OnIdle(LONG count) override;
  // Mouse moves never start idle processing.
  BOOL IsIdleMessage(MSG* msg) override;
  // A full path; a shortcut opens its target; a missing file is offered
  // for creation; the single-document template opens it (reloading the
  // open file when it is the same). Null when nothing was opened.
  CDocument* OpenDocumentFile(const char* path) override;

  // Reads the arguments after the program's name: -g/-G//g//G line or
  // line:column, -i/-I//i//I ini file (in the same or the next argument),
  // the first plain argument as the file to open.
  void ParseEditorCommandLine(const std::vector<std::string>& args);
  // TRUE when another running editor shows the file (it was brought to
  // the front); FALSE for an empty name, no atom, or no such editor.
  BOOL ActivateInstanceWithFile(const char* fileName);
  // The editor's file dialog: open (Open, Insert File) or save kind with
  // the editor's filter tables, the open-filter index preselected, the
  // selected save filter's extension added to a bare name and the replace
  // question asked for an existing file. name: in the initial name, out the
  // chosen path. TRUE on OK.
  BOOL PromptForFileName(CString& name, UINT titleId, DWORD flags, BOOL open);
  // The target of a shell shortcut (.LNK); FALSE with an empty target when
  // it cannot be resolved (the shortcut is then opened as itself).
  BOOL ResolveShortcut(const char* path, CString& target);
  void LoadEditorSettings();
  void SaveEditorSettings();

  void OnFileNew();
  void OnFileOpen();
  void OnAppAbout();

  // The document of the one template, or null.
  CInkvaretDoc* FirstDocument() const;

  // --- the editor's settings and state ---
  LOGFONT m_editorFont{};          // the view's font (Font command, "Options/Font")
  CRect m_rectMargin{720, 720, 720, 720};  // print margins in twips: left, top, right, bottom
  int m_nOpenFilterIndex = 1;      // 1-based filter of the last open dialog
  CString m_strFileToOpen;         // the command line's file, "" when none
  UINT m_nGotoLine = 0;            // 0: none given
  UINT m_nGotoColumn = 0;
  char m_szIniFile[kInkvaretIniFileRoom] = "kstv.ini";  // -i; no setting is read from it
  bool m_bRegistered = false;      // IpcRegister succeeded
  bool m_bHandedOver = false;      // another editor shows the file: end at once
  bool m_bOldPlatform = false;     // the version query said Win32s
  char m_szInstanceName[20] = "";  // the name the manager gave
  COleTemplateServer m_server;

  DECLARE_MESSAGE_MAP()

 private:
  HMODULE richEditLibrary_ = nullptr;
  bool settingsLoaded_ = false;  // LoadEditorSettings ran: ExitInstance writes them back
};

CInkvaretApp& InkvaretApp();

// The full path of a file name (the name itself when it cannot be made
// full): how the editor names the files it opens and compares.
CString InkvaretFullPath(const char* path);
