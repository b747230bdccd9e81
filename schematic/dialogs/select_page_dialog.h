// The choice of a page of a design: its pages listed with their numbers and
// titles. The page commands ask for one page with it; the drawing export's
// page choice builds on it.
#pragma once

#include "schematic/dialogs/sch_dialog.h"

class CSchematic;

// Adds a line per page of design to the list box id of dialog: its number
// and title. The page count.
int ListPageLines(CSchDialog* dialog, int id, CSchematic* design);

// The design's pages with their titles, the current one chosen: after OK
// the number chosen.
class CSelectPageDlg : public CSchDialog {
 public:
  CSelectPageDlg(CSchematic* design, int current);
  int OnInitDialog() override;
  int OnButton(int id) override;
  // A selection change chooses its page; a double click also confirms it.
  int OnCommand(int id, WPARAM wParam) override;
  int Chosen() const { return m_chosen; }

 protected:
  CSchematic* m_design;
  int m_current;
  int m_chosen = 0;
};
