// The editor configuration dialog and the library settings dialog it opens:
// the configured symbol and package libraries (global ones in the suite ini
// file's [PART LIBS], local ones in the design), the library path, the
// default title block, the auto-save interval and monochrome mode.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/command_dialogs.h"
#include "schematic/dialogs/page_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"

class CSchematic;
class CSchPage;

// Checks a typed library path: every element an existing directory (an
// element that is none may join the ones after it, since a directory's name
// may hold ";"), directories holding ";" or a blank offered for quoting.
// True with *accepted the path to store (the typed text, unless quotes were
// inserted), false after the user chose to correct it.
bool ValidateLibraryPath(const char* typed, HWND owner, std::string* accepted);

// The elements of a library path split at ";" outside double quotes,
// each as typed (quotes kept); empty elements are dropped.
std::vector<std::string> SplitLibraryPath(const char* path);

// A library list line taken apart: its scope, the name as the fields show
// it (without its extension; with its directory only when the line has
// one) and the extensions given in brackets. A line without brackets is
// all name.
struct CLibraryLine {
  bool global = false;
  std::string name;
  bool hasSymbol = false;
  std::string symbol;
  bool hasPackage = false;
  std::string package;
};
CLibraryLine ParseLibraryLine(const std::string& line);

// What the configuration dialog needs of the running program.
class CEditorConfigServices {
 public:
  virtual ~CEditorConfigServices() = default;
  // The auto-save interval in minutes (the AUTOSAVE setting), and its
  // restart with a new interval: 0, or a string-table id to show.
  virtual int AutoSaveMinutes() = 0;
  virtual int RestartAutoSave(int minutes) = 0;
  // The design manager hears of a new library configuration.
  virtual void LibraryConfigurationChanged() = 0;
  // Runs the application settings dialog over the tool commands: true
  // after OK, the commands then edited.
  virtual bool RunAppSettings(CDlgBase* owner, std::vector<std::string>* commands) = 0;
};

// The program's services for the configuration dialog (not owned; null,
// the default, runs no configuration dialog).
void SetEditorConfigServices(CEditorConfigServices* services);
CEditorConfigServices* GetEditorConfigServices();

// The Editor Configuration command's dialog ("DLGCONFG") on its record (a
// CEditorConfigRecord): IDOK with what changed in the record, else IDCANCEL
// (also without services).
int RunEditorConfigDialog(CDialogRecord* record);

// The list lines of the library settings dialog: "*" (global) or a blank
// (local), then the library as stored: "name" [sym] or "name" [sym,pkg];
// a bare name when neither extension is given.
class CLibSettingsDlg : public CSchDialog {
 public:
  explicit CLibSettingsDlg(std::vector<std::string> lines);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: the edited lines.
  const std::vector<std::string>& Lines() const { return m_lines; }

  // The line the fields make with that marker ("" without a name).
  std::string BuildLine(char marker);

 private:
  void ShowLine(int index);
  void Select(int index);
  void InsertLine(int at, const std::string& line);
  void Browse();
  bool Confirm();

  std::vector<std::string> m_lines;
  int m_selected = 0;
  bool m_selectedGlobal = false;
  int m_firstGlobal = 0;
};

class CEditorConfigDlg : public CSchDialog {
 public:
  static constexpr int kCommandCount = 14;

  // design and page may be null; services must outlive the dialog.
  CEditorConfigDlg(CSchematic* design, CSchPage* page, CEditorConfigServices* services);
  ~CEditorConfigDlg() override;

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: the library path or the library list changed.
  int librariesChanged = 0;
  // After OK: the page settings were confirmed and written back.
  bool PageSettingsApplied() const { return m_pageSettingsConfirmed; }

 private:
  bool Commit();
  void WriteLibraryList();
  void RunLibrarySettings();
  void RunPageSettings();
  void RunAppSettings();
  std::vector<std::string> ListLines();

  CSchematic* m_design;
  CSchPage* m_page;
  CEditorConfigServices* m_services;
  std::vector<std::string> m_commands;
  std::unique_ptr<CPageSettingsDlg> m_pageSettings;
  bool m_pageSettingsConfirmed = false;
  int m_openCount = 0;
};
