// The simulation set-up dialogs of a design: the simulator options and the
// digital set-up, the library and include files, the waveform viewer's
// set-up and its result choice, the optimizer parameters, the restricted
// operations, and the programmable-logic dialogs (a block's implementation,
// the FPGA settings, the logic-synthesis advanced set-up).
//
// Each works on copies of its record, handed in at construction; after Run
// answers 1 (OK) the caller reads the edited copies back.
#pragma once

#include <string>
#include <vector>

#include "schematic/analysis/analysis_records.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/dialogs/sch_dialog.h"


// Runs the file selection dialog over dlg (marked busy meanwhile) and puts
// the chosen path into control id.
void ChooseFileInto(CDlgBase* dlg, int id, const char* title, const char* extension, UINT filterId);

// ---------------------------------------------------------------------------
// Simulator options ("DLGOPT"): the valued options (list 402) and the flag
// options (list 401) of the options record, in name order.
class COptionsDlg : public CSchDialog {
 public:
  explicit COptionsDlg(const COptionsAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // The index of the option named by the line's first word (exact case),
  // among the flag options with flagOption set, else the valued ones; -1
  // when none has it.
  static int FindOptionIndex(const char* line, int flagOption);
  // The option's name into buffer (size bytes); answers buffer.
  static char* GetOptionName(int index, char* buffer, int size, int flagOption);

  const COptionsAnalysis& GetValues() const { return m_values; }

 private:
  void FillLists();
  std::string ValueLine(int index) const;
  std::string FlagLine(int index) const;
  void RewriteLine(int listId, int row, const std::string& line);
  void SelectValueRow(int row);
  void Accept();

  COptionsAnalysis m_values;
  int m_row = 0;    // the held line of list 402
  int m_index = 0;  // the valued option that line shows
};

// Digital simulation set-up ("DLGDOPTS"): the timing mode, the default A/D
// interface and the flip-flop initialisation options, and the capture of
// test vectors of the implementation record.
class CDigitalSetupDlg : public CSchDialog {
 public:
  // impl: null when the caller has no implementation record (its defaults
  // are shown then).
  CDigitalSetupDlg(const COptionsAnalysis& values, const CImplSetup* impl);
  int OnInitDialog() override;
  int OnButton(int id) override;

  const COptionsAnalysis& GetValues() const { return m_values; }
  const CImplSetup& GetImpl() const { return m_impl; }

 private:
  COptionsAnalysis m_values;
  CImplSetup m_impl;
};

// ---------------------------------------------------------------------------
// Library and include files ("DLGINCL"): the design's libraries, include
// files and stimulus libraries, and the global ones of the netlist
// section's LINE keys (shown with a trailing '*').
class CLibIncludeDlg : public CSchDialog {
 public:
  CLibIncludeDlg(const char* includes, const char* libraries, const char* stimuli);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // The OK work: the design's new lists, the global lines and the setting.
  int Commit();
  // Gives record copies of the three lists.
  void CopyOut(CLibrarySetup* record) const;
  // Writes the global entry name (its '*' dropped) of kind (".lib", ".inc",
  // ".stmlib") at the next key from key ("LINE" before the first) that is
  // free or holds a library line: the result of the ini write.
  static int WriteGlobalLine(char* key, int keySize, const char* kind, const char* name);
  void FitListExtent(int listId);

  const std::string& GetIncludes() const { return m_includes; }
  const std::string& GetLibraries() const { return m_libraries; }
  const std::string& GetStimuli() const { return m_stimuli; }

 private:
  void OnSelect(int listId);
  void AddEntry(int listId, bool global);
  void DeleteEntry();
  void ChangeEntry();
  void Browse();

  std::string m_includes;
  std::string m_libraries;
  std::string m_stimuli;
  int m_selected[3] = {-1, -1, -1};  // lists 401, 402, 403
  bool m_global = false;
};

// ---------------------------------------------------------------------------
// The waveform viewer's set-up for a design ("DLGPROBE").
class CZovadSetupDlg : public CSchDialog {
 public:
  explicit CZovadSetupDlg(const CZovadSetup& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CZovadSetup& GetValues() const { return m_values; }

 private:
  CZovadSetup m_values;
};

// Which results of a design with layout parasitics to view ("DLGPROBECH"):
// 0 with parasitics, 1 without, 2 both.
class CRunZovadDlg : public CSchDialog {
 public:
  CRunZovadDlg();
  int OnInitDialog() override;
  int OnButton(int id) override;
  int m_value = 2;
};

// The parameters of an optimizer parameter part ("DLGEDOP"), at most
// kMaxParams of them.
class COptParamDlg : public CSchDialog {
 public:
  static constexpr int kMaxParams = 8;
  // caption: the window text, or null for the template's.
  COptParamDlg(const COptParamList& params, const char* caption);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  const std::vector<COptParam>& GetParams() const { return m_params; }
  // Replaces the parameters of list with the dialog's.
  void CopyOut(COptParamList* list) const;

 private:
  struct Edits {
    std::string name;
    std::string values[5];
  };
  Edits ReadEdits();
  bool EditsChanged();
  // The question before the selection moves or OK: false for Cancel.
  bool OfferToSave();
  void AddParam();
  void SaveParam();
  void DeleteParam();
  void ShowSelection();
  void FillList();
  std::string Line(const COptParam& param) const;
  int FindParam(const std::string& name) const;
  void UpdateButtons();

  std::vector<COptParam> m_params;
  std::string m_caption;
  int m_shown = -1;  // the list line whose parameter the edits show
};

// The five netlisting, electrical-rule and stimulus choices of a design
// ("DLGRSOP"), in the order of the boxes 201 to 205.
struct CRestrictedOps {
  enum { kConnectLabels, kLocalLabels, kUnconnectedPinWarnings, kAutoGenStim, kWarnNoStim, kCount };
  int flags[kCount] = {};
};

class CRestrictedOpsDlg : public CSchDialog {
 public:
  explicit CRestrictedOpsDlg(const CRestrictedOps& ops);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CRestrictedOps& GetOps() const { return m_ops; }

 private:
  CRestrictedOps m_ops;
};

// ---------------------------------------------------------------------------
// The file that implements a hierarchical block ("DLGBLKST"; with a family
// list "DLGBLKSTFPGA", where the block may be set to end in an FPGA).
struct CSetUpBlockRecord {
  std::string fileName;
  std::string schematicPath;  // the schematic that holds the block ("" when unsaved)
  std::string unused;
  std::string family;
  std::string target;
};

class CSetUpBlockDlg : public CSchDialog {
 public:
  static constexpr int kFileNameRoom = 1024;
  // families: null for the plain template; caption: null keeps the
  // template's.
  CSetUpBlockDlg(const CSetUpBlockRecord& record, const std::vector<std::string>* families, const char* caption);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;
  const CSetUpBlockRecord& GetRecord() const { return m_record; }

  // Whether the vendor's tools take the path: no part longer than 8
  // characters or holding a character they refuse, an extension of at most
  // 3 characters.
  static bool IsShortVendorPath(const char* path);

 private:
  void EnableTarget(bool on);
  void OnTypeChosen();
  void Browse();
  int Refuse(UINT message);

  CSetUpBlockRecord m_record;
  std::vector<std::string> m_families;
  bool m_fpga;
  std::string m_caption;
};

// The FPGA settings of a design ("DLGFPGASETTINGS").
class CFpgaSettingsDlg : public CSchDialog {
 public:
  // families: the configured device families; name: what the settings are
  // for.
  CFpgaSettingsDlg(const CXilinxSetupData& data, const std::vector<std::string>& families, const char* name);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;
  const CXilinxSetupData& GetData() const { return m_data; }

 private:
  void EnableImplementation(bool on);
  void EnableFile(bool on);

  CXilinxSetupData m_data;
  std::vector<std::string> m_families;
  std::string m_name;
};

// "Find Xilinx Net" ("DLGNETXILINX"): a net name and the top-level FPGA
// design to search, chosen from the names offered (copied).
class CFindXilinxNetDlg : public CSchDialog {
 public:
  static constexpr int kNetNameRoom = 200;
  explicit CFindXilinxNetDlg(const std::vector<std::string>& designs);
  int OnInitDialog() override;
  int OnButton(int id) override;
  // The net name with no white space at either end and each inner run of
  // it one blank; an empty name is refused (13088) and keeps the dialog
  // open (false).
  bool Validate();
  const std::string& GetNetName() const { return m_netName; }
  const std::string& GetDesign() const { return m_design; }

 private:
  std::vector<std::string> m_designs;
  std::string m_netName;
  std::string m_design;
};

// "Select Xilinx Sub Design" ("DLGSELXILINX"): one of the FPGA subdesigns
// offered (copied).
class CSelectXilinxDesignDlg : public CSchDialog {
 public:
  explicit CSelectXilinxDesignDlg(const std::vector<std::string>& designs);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const std::string& GetDesign() const { return m_design; }

 private:
  std::vector<std::string> m_designs;
  std::string m_design;
};

// The programmable-logic simulation set-up ("DLGLEVER") on the
// implementation record: timing mode, interface level, power nodes.
class CKavroSetupDlg : public CSchDialog {
 public:
  explicit CKavroSetupDlg(const CImplSetup& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CImplSetup& GetValues() const { return m_values; }

 private:
  CImplSetup m_values;
};

// SearchLocalLibs (program section, default on): instance model names are
// searched in the design's own libraries first; off makes them globally
// unique.
class CBoolSetting;
extern CBoolSetting g_searchLocalLibs;

// ---------------------------------------------------------------------------
// The callers' side.

// What RunSimulationSetupDialog answers for a template that is none of
// these dialogs'.
constexpr int kNotASetupTemplate = -1;
// The records' road to these dialogs, by template name ("DLGOPT",
// "DLGDOPTS", "DLGPROBE", "DLGINCL", "DLGLEVER", "DLGFPGASETTINGS"): runs
// the dialog on record (and, for the digital set-up, on the implementation
// record second, which may be null) and copies the edited values back on
// OK. IDOK, IDCANCEL (also for a record of the wrong kind or a dialog that
// could not open), or kNotASetupTemplate.
int RunSimulationSetupDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner);

// The Restricted Operations command on design: the dialog on the design's
// five flags; after OK the flags are set, the design is marked changed and
// each setting that differs from its box takes the box's value. 0 after
// Cancel, 1 after OK, 2 after OK when a label flag changed (the design's
// connectivity must be rebuilt).
class CSchematic;
int RunRestrictedOperations(CSchematic* design, HWND owner);
