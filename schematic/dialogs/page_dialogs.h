// The sheet size of a page and the drawing area, pin spacing and border of
// every sheet size.
#pragma once

#include <string>

#include "common/command_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"

// Unit codes of sheet sizes: the unit letters 'i' and 'm'.
constexpr int kUnitInches = 'i';       // 105: lengths in hundredths of an inch
constexpr int kUnitMillimetres = 'm';  // 109: millimetres

// The sheet size of one page: its letter, unit code and, for the two
// user-defined sizes, width and height (hundredths of an inch, or whole
// millimetres). The caller reads the four values after OK.
class CPageSizeDlg : public CSchDialog {
 public:
  CPageSizeDlg(int letter, int unit, int width, int height);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  int Letter() const { return m_letter; }
  int Unit() const { return m_unit; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  void ShowDimensionsFor(int button);
  // One dimension field read after OK: 0 and *value, or 0 after a warning.
  bool ReadDimension(int id, bool inches, int* value);

  int m_letter;
  int m_unit;
  int m_width;
  int m_height;
};

// The printing margins: a unit code and the four margins as the texts the
// caller parses (each at most 99 characters).
struct CPageMargins {
  int unit = kUnitInches;
  std::string top, left, bottom, right;
};

// Shows and reads back the four margin texts; nothing is checked here.
class CPageMarginsDlg : public CSchDialog {
 public:
  explicit CPageMarginsDlg(const CPageMargins& margins);

  int OnInitDialog() override;
  int OnButton(int id) override;

  const CPageMargins& Margins() const { return m_margins; }

 private:
  CPageMargins m_margins;
};

// The Page Size command's dialog ("DLGSIZE") on its record (a
// CPageSizeRecord): IDOK with the record updated, else IDCANCEL.
int RunPageSizeDialog(CDialogRecord* record);

// One sheet size's row of the page settings table.
struct CPageSettingsRow {
  int letter;
  const char* name;
  int unit;      // kUnitInches or kUnitMillimetres
  int width = 0;  // hundredths of an inch, or millimetres
  int height = 0;
  int spacing = 0;  // pin-to-pin: hundredths of an inch, or quarter millimetres
  int zoned = 0;
  int rounded = 0;
  int hZones = 0, vZones = 0;
  int hMargin = 0, vMargin = 0;  // in the spacing's measure
  int hNumbers = 0, vNumbers = 0;
  int hDescending = 0, vDescending = 0;
};

// Drawing area, pin spacing and border of each of the twelve sheet sizes,
// edited in a table loaded from the size and border settings. Cancel
// reloads the table; after OK the caller writes it back with ApplyTable.
class CPageSettingsDlg : public CSchDialog {
 public:
  static constexpr int kRowCount = 12;

  explicit CPageSettingsDlg(int letter);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;

  void LoadTable();
  void ApplyTable() const;

  const CPageSettingsRow& Row(int index) const { return m_rows[index]; }
  int CurrentRow() const { return m_current; }

 private:
  void ShowRow();
  void EnableBorderControls(bool enable);
  // Checks the fields of the row shown and stores them: false after a
  // warning.
  bool ValidateRow();
  bool ReadLength(int id, int unit, int* value);
  void Warn(const std::string& text);
  // Warns, puts the focus on field and answers false.
  bool Refuse(const std::string& text, int field);

  CPageSettingsRow m_rows[kRowCount];
  int m_current = 0;
};
