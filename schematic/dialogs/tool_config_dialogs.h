// The dialogs that tell the editor how to reach the other programs: the
// layout format and layout editor ("DLGTOOLS"), a design's translator views
// ("DLGTLATE") and the command lines of the suite programs with the private
// ini file ("DLGADCFG"). None of them writes a setting: each hands its
// values back to its caller, which stores them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"

class CToolInterface;
class CToolInterfaceList;
class CDesignAttrList;

// ---------------------------------------------------------------------------
// App Settings

// The fourteen tool-command texts the editor configuration dialog copies
// from its settings, by their place in that copy.
enum AppCommand : int {
  kAppSorvanCmd = 0,     // SORVANCMD
  kAppSorvanAdCmd,       // SORVANADCMD
  kAppSimulator,         // simulator: "SORVAN" or "SORVANAD"
  kAppViewerCmd,         // REZUDARU
  kAppTivakCmd,          // TIVAKCMD
  kAppModelEditorCmd,    // VUVEDEZO
  kAppKavroCmd,          // KAVROCMD
  kAppSendrikCmd,        // SENDRIKCMD
  kAppSendtranCmd,       // SENDTRANCMD
  kAppOptimizerCmd,      // OPTIMIZERCMD
  kAppXnf2svCmd,         // XNF2SVCMD
  kAppNoxlumeCmd,        // NOXLUMECMD
  kAppInkvaretCmd,       // INKVARETCMD
  kAppIniFile,           // inifile
  kAppCommandCount
};

class CAppSettingsDlg : public CSchDialog {
 public:
  // commands: kAppCommandCount texts; OK writes the edited ones back.
  explicit CAppSettingsDlg(std::vector<std::string>* commands);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  // The command slot of the simulator the radio buttons choose.
  int ChosenSimulator();
  void ShowSimulatorCommand();
  // Stores 302 into the selected row when it differs and rewrites its line.
  void StoreRowCommand();
  void SelectRow(int row);
  std::string RowLine(int row) const;

  std::vector<std::string>* m_target;
  std::vector<std::string> m_commands;
  int m_row = 0;
};

// The application settings dialog over the commands of the editor
// configuration dialog: true after OK, *commands then edited.
bool RunAppSettingsDialog(CDlgBase* owner, std::vector<std::string>* commands);

// ---------------------------------------------------------------------------
// Configure Tools

class CConfigureToolsDlg : public CSchDialog {
 public:
  // formats: working copies of the layout-format rows (not owned, edited on
  // OK); format and command: LAYOUTFORMAT and LAYOUTCMD now.
  CConfigureToolsDlg(std::vector<CToolInterface*> formats, const char* format, const char* command);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: the chosen format's name ("" when none is selected) and the
  // command.
  const std::string& GetFormat() const { return m_format; }
  const std::string& GetCommand() const { return m_command; }

 private:
  void ShowFormat(int index);

  std::vector<CToolInterface*> m_formats;
  std::string m_format;
  std::string m_command;
};

// Configure Layout Editor: the dialog over copies of every row of table
// but the simulator, signal-integrity and FPGA ones; after OK LAYOUTCMD and
// LAYOUTFORMAT are stored when they differ without regard to case, and
// every modified copy's extensions go into the row of its name (marked
// modified, so they are written at program end). Answers the dialog's
// result; without a table nothing is shown and 2 is answered.
int ConfigureLayoutTools(CToolInterfaceList* table, HWND owner);

// ---------------------------------------------------------------------------
// Translators

class CTranslatorsDlg : public CSchDialog {
 public:
  // pairs: the working list of (name, translator) pairs, edited in place.
  explicit CTranslatorsDlg(CDesignAttrList* pairs);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  void ShowEntry(int index);
  void ApplyEntry();

  CDesignAttrList* m_pairs;
  int m_selected = -1;
};

// The design's translator dialog (what CSchematic::SetTranslatorDialog
// takes): 1 after OK.
int RunTranslatorsDialog(CDesignAttrList* pairs);
