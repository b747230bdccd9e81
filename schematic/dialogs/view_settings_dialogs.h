// The dialogs of the Options menu that edit the view settings: Pan & Zoom
// ("DLGPANZOOM"), Auto-Repeat ("DLGREP"), the Display Options of the
// schematic and the symbol editor ("DLGDSPLY", "DLGDISP") and Auto Naming
// ("DLGLABEL"). Each works on a copy of the options command's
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

// The two Display Options dialogs share their checks: each length is
// parsed in the record's unit, at most 500 units and not negative, and the
// grid and text grid sizes must be above 0.
class CDisplayOptionsDlgBase : public CSchDialog {
 public:
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CDisplayOptionsRecord& GetRecord() const { return m_record; }

  // A control and the record word it shows.
  struct Field {
    int id;
    int word;
  };

 protected:
  // appendTyped: a parse warning ends with the text typed.
  CDisplayOptionsDlgBase(const CDisplayOptionsRecord& record, const char* templateName, const Field* switches,
                         int switchCount, const Field* lengths, int lengthCount, bool appendTyped);

 private:
  CDisplayOptionsRecord m_record;
  const Field* m_switches;
  int m_switchCount;
  const Field* m_lengths;
  int m_lengthCount;
  bool m_appendTyped;
};

// The schematic editor's: the words as CDisplayOptionsRecord names them.
class CSchDisplayOptionsDlg : public CDisplayOptionsDlgBase {
 public:
  explicit CSchDisplayOptionsDlg(const CDisplayOptionsRecord& record);
};

// The symbol editor's ("DLGDISP"): word 0 GRIDON, 1 symSnapToGrid, 2 the
// gravity (a length), 3 symStayOnGrid, 5 symCursorXYOn, 6
// symTextStayOnGrid, 7 GRIDSIZE and 8 TEXTGRIDSIZE; words 4, 9 and 10 are
// left as they are.
class CSymDisplayOptionsDlg : public CDisplayOptionsDlgBase {
 public:
  enum { kGridOn = 0, kSnapToGrid = 1, kGravity = 2, kStayOnGrid = 3, kCursorXY = 5, kTextStayOnGrid = 6 };
  explicit CSymDisplayOptionsDlg(const CDisplayOptionsRecord& record);
};

class CAutoNamingDlg : public CSchDialog {
 public:
  // record null: auto-naming on, auto-increment off, no template, 1.
  explicit CAutoNamingDlg(const CAutoNamingRecord* record);
  explicit CAutoNamingDlg(const CAutoNamingRecord& record) : CAutoNamingDlg(&record) {}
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
