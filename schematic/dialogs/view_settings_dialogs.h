// The dialogs of the Options menu that edit the view settings: Pan & Zoom
// ("DLGPANZOOM"), Auto-Repeat ("DLGREP"), Display Options ("DLGDSPLY") and
// Auto Naming ("DLGLABEL"). Each works on a copy of the options command's
// record; after OK (1) GetRecord holds what the user chose. The program
// runs them for the options commands through COptionsCommandDialogs.
#pragma once

#include <string>

#include "schematic/commands/options_commands.h"
#include "schematic/dialogs/sch_dialog.h"

class CPanZoomDlg : public CSchDialog {
 public:
  explicit CPanZoomDlg(const CPanZoomRecord& record);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CPanZoomRecord& GetRecord() const { return m_record; }

 private:
  // Puts *value within low..high; outside, asks whether to set it to the
  // nearer bound: false (dialog stays) when the user cancels.
  bool CheckRange(UINT nameId, int* value, int low, int high);
  bool CheckFactor(double* value);
  void EnableAutoPanFields(bool on);

  CPanZoomRecord m_record;
};

class CAutoRepeatDlg : public CSchDialog {
 public:
  explicit CAutoRepeatDlg(const CAutoRepeatRecord& record);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CAutoRepeatRecord& GetRecord() const { return m_record; }
  // Zeroes every field of a record (its unit letter too).
  static void ClearRecord(CAutoRepeatRecord* record);

 private:
  CAutoRepeatRecord m_record;
};

class CSchDisplayOptionsDlg : public CSchDialog {
 public:
  explicit CSchDisplayOptionsDlg(const CDisplayOptionsRecord& record);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CDisplayOptionsRecord& GetRecord() const { return m_record; }

 private:
  CDisplayOptionsRecord m_record;
};

class CAutoNamingDlg : public CSchDialog {
 public:
  // record null: auto-naming on, auto-increment off, no template, 1.
  explicit CAutoNamingDlg(const CAutoNamingRecord* record);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CAutoNamingRecord& GetRecord() const { return m_record; }

 private:
  CAutoNamingRecord m_record;
};

// The options commands' dialogs as the program shows them, over its main
// window: each template the commands name runs its dialog class on the
// command's record and copies the record back after OK. A template
// without a dialog here answers Cancel.
class COptionsCommandDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override;
};
