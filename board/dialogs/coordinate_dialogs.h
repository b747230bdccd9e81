// The small entry dialogs the drawing commands take exact values from: a
// line by its two end points, a rectangle by two corners, by a corner and
// a delta or by a delta alone, a hole by its diameter and clearance, and
// (arc_dialogs.h) an arc by radius and angles. Each field 301, 302, ... is
// one value: a length, shown and read with the design's unit formatter,
// or an angle, shown with "%f" and read as a plain decimal number. Every
// dialog remembers the values of its last OK for the rest of the program
// run, shared by every window; Cancel changes nothing.
#pragma once

#include "board/dialogs/pcb_dialog.h"

class PCBUnits;

// The shared work of the value dialogs: a template, a help topic, up to
// five fields starting at 301 and the remembered values behind them.
class PCBValueFieldsDialog : public PCBDialog {
 public:
  static constexpr int kFirstFieldId = 301;
  static constexpr int kMaxFields = 5;
  enum FieldKind : int { kLength = 0, kAngle = 1 };

  // OK copies the fields into values (and into remembered).
  int OnInitDialog() override;
  int OnButton(int id) override;

  // The values of the fields: the remembered ones until OK read them.
  double values[kMaxFields] = {0, 0, 0, 0, 0};

 protected:
  // units formats and reads the lengths (null: the program's settings);
  // kinds gives each of the count fields' kind; remembered is the class's
  // own storage of count values; selectFirst also selects 301's text.
  PCBValueFieldsDialog(const char* templateName, int helpId, PCBUnits* units, const FieldKind* kinds, int count,
                       double* remembered, int selectFirst);

 private:
  PCBUnits* m_units;
  const FieldKind* m_kinds;
  int m_count;
  double* m_remembered;
  int m_selectFirst;
};

// "Line by Coordinates": first end point x, y; second end point x, y.
class LineByCoordsDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4135;
  explicit LineByCoordsDialog(PCBUnits* units);
  static double remembered[4];
};

// "Rectangle by Coordinates": first corner x, y; opposite corner x, y.
class RectByCoordsDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4130;
  explicit RectByCoordsDialog(PCBUnits* units);
  static double remembered[4];
};

// "Rectangle by Coord. & Delta": corner x, y; delta x, y.
class RectCornerDeltaDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4131;
  explicit RectCornerDeltaDialog(PCBUnits* units);
  static double remembered[4];
};

// "Rectangle by Corner & Delta": delta x, y.
class RectDeltaDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4132;
  explicit RectDeltaDialog(PCBUnits* units);
  static double remembered[2];
};

// "Add Hole": diameter; rule-check clearance. The diameter's text is
// selected, so typing replaces it.
class AddHoleDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4136;
  explicit AddHoleDialog(PCBUnits* units);
  static double remembered[2];
};

// "Machine Center by Coords": the centre's x and y, both starting at 0 on
// every run (the point typed is not remembered); x's text is selected.
class PlacementCenterDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4161;
  explicit PlacementCenterDialog(PCBUnits* units);

 private:
  // The fields' storage, set back to 0 by each construction.
  static double typed[2];
};
