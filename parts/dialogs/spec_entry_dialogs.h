// The entry dialogs of a part's spec curves: the point table of a curve
// read off a data sheet (with its condition values), and the named values
// of a table spec. Edit Spec runs them through spec::editSpec; neither has
// a replay of its own (a playing command file gives Edit Spec its stored
// spec line instead), so while a file plays they answer 0 untouched.
#pragma once

#include <string>
#include <vector>

#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "zovad/dialogs/cmd_dialog.h"

// The help context of a curve's label for a kind of part (first matching
// row of the curve help table, labels compared case-sensitively); 0 when no
// row matches.
int specHelpContext(int kind, const char* label);

// The entry limits of a value: negated and exchanged for a P-type part
// when they follow the polarity.
struct specLimits {
  double lower;
  double upper;
  bool holds(double value) const { return lower <= value && value <= upper; }
};
specLimits specLimitsFor(double lower, double upper, bool followsPolarity, int polarity);

// The points of the curve dialog, ascending by |x|; a new point goes in
// front of the first one whose |x| is strictly greater, so points of equal
// |x| keep their entry order.
class specPointList {
 public:
  struct point {
    double x;
    double y;
  };
  // Where the point went.
  int insert(double x, double y);
  void remove(int index);
  int size() const { return static_cast<int>(m_points.size()); }
  const point& at(int index) const { return m_points[static_cast<std::size_t>(index)]; }

 private:
  std::vector<point> m_points;
};

// A point's line of the list box: x and y with 4 digits, trailing zeros
// removed, joined by a tab.
std::string specPointLine(double x, double y);
// The two numbers of such a line; false when it does not hold two.
bool readSpecPointLine(const char* line, double* x, double* y);

// "DLGCurv" (no condition value), "DLGCurv1", "DLGCurv2": the points of a
// curve whose entry kind is a table, and up to two condition values. OK
// (101) writes the list into the curve, Cancel (2) leaves it.
class SpecCurveDialog : public CCmdDialog {
 public:
  static constexpr int kXEdit = 301;
  static constexpr int kYEdit = 302;
  static constexpr int kFirstValueEdit = 305;
  static constexpr int kSecondValueEdit = 306;
  static constexpr int kPointList = 401;
  static constexpr int kAdd = 1;
  static constexpr int kOk = 101;
  static constexpr int kModify = 102;
  static constexpr int kDelete = 103;
  static constexpr int kHelp = 104;
  static constexpr int kFieldLimit = 36;

  // part: whose kind picks the help and whose polarity the limits (null:
  // kind none, N-type).
  SpecCurveDialog(specCurve& curve, device* part);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // The points as listed (the tests compare the order).
  const specPointList& points() const { return m_points; }

 private:
  std::string field(int id) const;
  // The value of a field within its limits; false after the message.
  bool readField(int id, const char* name, const specLimits& limits, double* value);
  // The two edits checked and listed as a new point; false after a message
  // (or, for an empty y field, with the focus on it).
  bool readPoint(double* x, double* y);
  void addPoint(double x, double y);
  void showPoint(int index);
  void enablePointButtons(bool on);
  void onAdd();
  void onModify();
  void onDelete();
  void onOk();
  int polarity() const;

  specCurve& m_curve;
  device* m_part;
  specPointList m_points;
  int m_current = -1;
};

// "DLGTBL1" to "DLGTBL8" by the row count: the named values of a table
// spec. OK (1) takes every row (a refused row keeps its value) and closes
// with 1, Cancel (2) closes with 2.
class specTableDialog : public CCmdDialog {
 public:
  static constexpr int kFirstEdit = 301;
  static constexpr int kFirstLabel = 601;
  static constexpr int kHelp = 101;
  static constexpr int kMostRows = 8;
  static constexpr int kFieldLimit = 36;

  specTableDialog(specCurve& table, device* part);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // OK's reading of row index's text: the new value within the row's
  // limits; an empty field, one holding no number or a value outside the
  // limits keeps the old value and says so. The value as it now stands.
  double takeRow(int index, const char* text);

 private:
  void onOk();
  std::string m_templateName;
  specCurve& m_table;
  device* m_part;
};

// The entry dialogs as spec::editSpec runs them: over the main window.
class partsSpecEntryDialogs : public specEntryDialogs {
 public:
  int editPoints(specCurve& curve, device* part) override;
  int editValues(specCurve& curve, device* part) override;
};
