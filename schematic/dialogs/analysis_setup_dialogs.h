// The analysis set-up dialogs of a design: the Analysis Setup hub, where
// analyses are switched on and off and each is set up with its own dialog,
// its digital form for the programmable-logic simulator with the Advanced
// Setup dialog, and the dialogs of the single analyses: AC sweep and noise,
// the DC, nested and parametric sweeps, the digital parametric sweep,
// transient, save bias point, Monte Carlo or worst case, sensitivity,
// temperature, transfer function and bias point detail.
//
// Each analysis dialog edits a copy of its record's values, which the
// caller takes back after the result 1 (RunAnalysisDialog in
// analysis_dialogs.cpp). The hub and the Advanced Setup dialog hold no
// values: each click changes the design's analysis set at once.
#pragma once

#include <initializer_list>
#include <string>

#include "schematic/analysis/analysis_records.h"
#include "schematic/dialogs/sch_dialog.h"

class CAnalysisSet;
class CEditWindow;
class CSchematic;

// The design whose analysis set the dialogs of a window edit: the top of
// the hierarchy of the window's design (a child's analyses are its
// parent's); null without one.
CSchematic* AnalysisDesignOf(CEditWindow* window);
// The Analysis Setup command: the digital set-up when the simulator
// setting is "MIRTEL", otherwise the hub over the window. The answer of
// the dialog run (0 when the window shows no design).
int AnalysisSetupCommand(CEditWindow* window);

// The field checks every analysis dialog makes on OK, and the reading and
// showing of its fields.
class CAnalysisDialog : public CSchDialog {
 protected:
  // Shows text in edit id, cut to size - 1 characters, the edit taking no
  // more.
  void ShowText(int id, const std::string& text, int size = kAnalysisTextSize);
  // The text of edit id, at most size - 1 characters.
  std::string ReadText(int id, int size = kAnalysisTextSize);
  // 0 when edit id holds text; otherwise the required-field message named
  // by the text of label control labelId, the focus on the field: 1.
  int Require(int id, int labelId);
  // 0 when the text of edit id is a number (engineering suffixes allowed)
  // or the user answers Yes to keep it anyway; else the focus goes to the
  // field: 1.
  int CheckNumber(int id);
  // Require, then CheckNumber.
  int RequireNumber(int id, int labelId) { return Require(id, labelId) || CheckNumber(id); }
  // The question of a field that must not be empty with message (asked
  // with the empty text): 0 when answered Yes, else 1 with the focus on id.
  int ConfirmEmpty(int id, UINT message);

  // Radio groups of count buttons from first: the button at the 1-based
  // position is selected and the others cleared (a position outside the
  // group clears them all); the selected position, 0 when none.
  void SelectRadio(int first, int count, int position);
  int SelectedRadio(int first, int count);
  void EnableItems(std::initializer_list<int> ids, bool enable);
  void CheckBox(int id, int on);
  int Checked(int id) { return IsItemChecked(id) ? 1 : 0; }
};

// ---- the hub and the digital set-up ----

// One row of a dialog that switches analyses: its check box (0: none), its
// button and the analysis record (a CAnalysisSet index).
struct CAnalysisSwitch {
  int check;
  int button;
  int record;
};

// The hub and Advanced Setup: opening ticks each row's box from its
// record; a box click sets the record's enabled flag and touches the
// design; a button runs the row's dialog with the dialog marked busy, while
// every command shows the nested-dialog warning; Close (1) ends it.
class CAnalysisSwitchesDlg : public CAnalysisDialog {
 public:
  int OnInitDialog() override;
  int OnButton(int id) override;

 protected:
  CAnalysisSwitchesDlg(CSchematic* design, const CAnalysisSwitch* rows, int count);
  // The row's button (the set is there): 0 keeps the dialog open.
  virtual int OnRowButton(const CAnalysisSwitch& row, CAnalysisSet* set) = 0;
  // Runs the record's dialog (its digital form when asked) over this one,
  // marked busy meanwhile: 1 when confirmed.
  int RunRecordDialog(CAnalysisSet* set, int record, bool digital);

  CSchematic* m_design;  // the owner of the analysis set (may be null)

 private:
  const CAnalysisSwitch* m_rows;
  int m_count;
};

class CAnalysisSetupDlg : public CAnalysisSwitchesDlg {
 public:
  explicit CAnalysisSetupDlg(CEditWindow* window);

 protected:
  int OnRowButton(const CAnalysisSwitch& row, CAnalysisSet* set) override;
};

// What the digital set-up edits.
struct CDigitalSetupData {
  std::string duration;     // the transient analysis's final time
  std::string timingMode;   // the option DIGMNTYMX
  std::string flipFlopInit; // the option DIGINITSTATE
  int capture = 0;          // capture test vectors
  std::string sampleWindow;
};

class CDigitalAnalysisSetupDlg : public CAnalysisDialog {
 public:
  CDigitalAnalysisSetupDlg(CSchematic* design, const CDigitalSetupData& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CDigitalSetupData& GetValues() const { return m_values; }

  // The values of a design's analysis set, and the write-back after OK
  // (the transient analysis on for the duration, the two options, the
  // capture; the design touched).
  static CDigitalSetupData Collect(const CAnalysisSet& set);
  static void Store(const CDigitalSetupData& values, CSchematic* design);

 private:
  CSchematic* m_design;
  CDigitalSetupData m_values;
};

class CDigitalAdvancedDlg : public CAnalysisSwitchesDlg {
 public:
  explicit CDigitalAdvancedDlg(CSchematic* design);

 protected:
  int OnRowButton(const CAnalysisSwitch& row, CAnalysisSet* set) override;
};

// ---- sweeps ----

class CAcNoiseDlg : public CAnalysisDialog {
 public:
  explicit CAcNoiseDlg(const CAcAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CAcAnalysis& GetValues() const { return m_values; }

 private:
  void ShowPointsLabel(int sweepType);
  CAcAnalysis m_values;
};

// The DC sweep ('d'), its nested sweep ('n') and the parametric sweep
// ('p') on one sweep block. The switch button of the DC pair ends the
// dialog with kAnalysisDialogSwitch after the same checks as OK.
class CSweepDlg : public CAnalysisDialog {
 public:
  CSweepDlg(const CSweepBlock& block, char kind);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CSweepBlock& GetBlock() const { return m_block; }
  // The switch button ended the dialog (a result of 0 means that only
  // then).
  bool Switched() const { return m_switched; }

 private:
  void ApplyVariableType(int id);
  void ApplyScale(int id);
  int Validate();
  CSweepBlock m_block;
  char m_kind;
  bool m_switched = false;
};

// The parametric sweep of the digital set-up: a global parameter, linear or
// a value list.
class CDigitalParamDlg : public CAnalysisDialog {
 public:
  explicit CDigitalParamDlg(const CSweepBlock& block);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CSweepBlock& GetBlock() const { return m_block; }

 private:
  void ApplyScale(bool valueList);
  CSweepBlock m_block;
};

// ---- transient ----

class CTransientDlg : public CAnalysisDialog {
 public:
  explicit CTransientDlg(const CTranAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CTranAnalysis& GetValues() const { return m_values; }

 private:
  CTranAnalysis m_values;
};

// ---- bias point, Monte Carlo and the single values ----

class CSaveBiasDlg : public CAnalysisDialog {
 public:
  explicit CSaveBiasDlg(const CSaveBiasAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CSaveBiasAnalysis& GetValues() const { return m_values; }

 private:
  CSaveBiasAnalysis m_values;
};

class CMonteCarloDlg : public CAnalysisDialog {
 public:
  explicit CMonteCarloDlg(const CMonteCarloAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CMonteCarloAnalysis& GetValues() const { return m_values; }

 private:
  void ApplyAnalysis();
  void ApplyFunction(bool moveDirection);
  CMonteCarloAnalysis m_values;
};

class CSensitivityDlg : public CAnalysisDialog {
 public:
  explicit CSensitivityDlg(const CSensAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CSensAnalysis& GetValues() const { return m_values; }

 private:
  CSensAnalysis m_values;
};

class CTemperatureDlg : public CAnalysisDialog {
 public:
  explicit CTemperatureDlg(const CTempAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CTempAnalysis& GetValues() const { return m_values; }

 private:
  CTempAnalysis m_values;
};

class CTransferFunctionDlg : public CAnalysisDialog {
 public:
  explicit CTransferFunctionDlg(const CTfAnalysis& values);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CTfAnalysis& GetValues() const { return m_values; }

 private:
  CTfAnalysis m_values;
};

// Shows nothing of the record and reads nothing back: OK confirms it
// unchanged.
class CBiasPointDetailDlg : public CAnalysisDialog {
 public:
  explicit CBiasPointDetailDlg(const COpAnalysis& values);
  const COpAnalysis& GetValues() const { return m_values; }

 private:
  COpAnalysis m_values;
};
