// The spec curve and spec table entry dialogs driven headless through the
// test driver's dialog scripts. Expected values are the dialogs' rules
// worked by hand: the help contexts counted along the help table, the
// limits negated and exchanged for a P-type part, the suffixes' powers of
// ten, the list order by |x|; the messages are the program's own words.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "parts/dialogs/spec_entry_dialogs.h"
#include "parts/dialogs/tests/spec_entry_dialogs_fuzz.h"
#include "parts/dialogs/tests/support/dialog_lines.h"
#include "parts/fit/numeric.h"
#include "parts/library/device_kinds.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "platform/controls/controls.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace spec_entry_dialogs_test {

namespace td = kstv::testdriver;
using partdialogtest::DialogLines;

// A part of a given kind and polarity; its curves are the test's.
class ownPart : public device {
 public:
  // Sets kind and polarity directly, without the set-up of a registered kind. The dialogs look up
  // the help context by kind and turn flagged limits round by polarity, so these two decide what a
  // test sees.
  ownPart(int kindCode, int polarityCode) : device("P1") {
    kind = kindCode;
    polarity = polarityCode;
  }
  int editSpec(int) override { return 2; }
  int extract() override { return 0; }
};

// Texts beyond 299 characters are cut off. The buffer starts empty, so a control that gives
// nothing reads as an empty string.
std::string text(HWND dlg, int id) {
  char buffer[300] = "";
  GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}
void type(HWND dlg, int id, const char* value) { SetDlgItemText(dlg, id, value); }
// SendMessage returns only after the click was handled, so a script may read the dialog's new
// state on its next line.
void click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
// Returns the point list from top to bottom, as the dialog shows it. LB_GETTEXT is given no buffer
// size, so a line must stay below the 200 characters of room here.
std::vector<std::string> listLines(HWND dlg) {
  HWND list = GetDlgItem(dlg, SpecCurveDialog::kPointList);
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char line[200] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    lines.emplace_back(line);
  }
  return lines;
}
// The texts of the boxes shown (their captions cut off).
std::vector<std::string> texts(const std::vector<std::string>& boxes) {
  std::vector<std::string> out;
  // For "caption|text" this keeps what follows the first bar. A box without a bar is kept whole,
  // because npos + 1 wraps round to 0.
  for (const std::string& box : boxes) out.push_back(box.substr(box.find('|') + 1));
  return out;
}

// The curve points into the caller's vector and copies nothing: values a dialog takes show up in
// rows directly. The vector must outlive the curve and must not grow while the curve is in use, or
// the pointer dangles.
specCurve tableOf(std::vector<specValue>& rows) {
  specCurve c{"RR", "Reverse Recovery", 2, "", "", {}, {}, 0, 0, 0, 0, 0,
              static_cast<int>(rows.size()), rows.data(), 0};
  return c;
}

TEST(SpecHelp, ContextsCountAlongTheTableAndMatchKindAndLabel) {
  struct Case {
    int kind;
    const char* label;
    int context;
  };
  // Row positions counted by hand: the diode's 5, then 8 bipolar, 8 JFET,
  // 8 MOSFET, 1 core, 4 opamp, 4 comparator, 4 regulator, 5 reference and
  // the IGBT's 4 last.
  const Case cases[] = {{1, "IF", 53761}, {1, "RR", 53765},  {2, "JV", 53766}, {3, "XC", 53774},
                        {4, "XC", 53782}, {5, "HC", 53790},  {7, "LS", 53791}, {10, "RI", 53803},
                        {6, "TF", 53808}, {6, "CP", 53811},  {1, "if", 0},     {2, "IF", 0},
                        {5, "XC", 0},     {0, "IF", 0},      {1, nullptr, 0}};
  // The context is 53761 plus the row's position in the table. The IGBT's first row, TF, has
  // 5+8+8+8+1+4+4+4+5 = 47 rows before it, which gives 53808. A label in the wrong case, a label
  // belonging to another kind, an unknown kind and a null label all give 0.
  for (const Case& c : cases) EXPECT_EQ(specHelpContext(c.kind, c.label), c.context) << c.kind << c.label;
}

TEST(SpecLimits, FollowThePolarityOnlyWhenFlagged) {
  EXPECT_EQ(specLimitsFor(0, 5, true, -1).lower, -5);
  EXPECT_EQ(specLimitsFor(0, 5, true, -1).upper, 0);
  // 0 and -0 compare equal, so the check above cannot tell them apart; only the sign bit shows
  // that negating the lower limit 0 left no negative zero.
  EXPECT_FALSE(std::signbit(specLimitsFor(0, 5, true, -1).upper));  // no "-0" in the messages
  EXPECT_EQ(specLimitsFor(0, 5, true, 1).upper, 5);
  EXPECT_EQ(specLimitsFor(0, 5, false, -1).lower, 0);
  // 1..2 turns into -2..-1. Negating without exchanging would give a lower limit of -1 and an
  // upper one of -2, a range that holds nothing. Both ends belong to the range.
  EXPECT_TRUE(specLimitsFor(1, 2, true, -1).holds(-2));
  EXPECT_TRUE(specLimitsFor(1, 2, true, -1).holds(-1));
  EXPECT_FALSE(specLimitsFor(1, 2, true, -1).holds(1));
}

TEST(SpecPoints, AscendByMagnitudeKeepingEntryOrderOfEqualOnes) {
  specPointList points;
  // insert answers the position the point took. -2 starts the list, 1 goes in front of it, 2 lands
  // at index 2 behind its equal in magnitude, and 0.5 goes to the front.
  EXPECT_EQ(points.insert(-2, 1), 0);
  EXPECT_EQ(points.insert(1, 2), 0);
  EXPECT_EQ(points.insert(2, 3), 2);  // |2| equals |-2|: behind it
  EXPECT_EQ(points.insert(0.5, 4), 0);
  const double xs[] = {0.5, 1, -2, 2};
  ASSERT_EQ(points.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(points.at(i).x, xs[i]);
  points.remove(7);  // past the end: nothing
  points.remove(0);
  EXPECT_EQ(points.at(0).x, 1);
  double x = 0, y = 0;
  // A point must survive the way into its list line and back, as the line is the text form of the
  // point. A line with only one number is refused.
  EXPECT_TRUE(readSpecPointLine(specPointLine(1.5e-6, -250).c_str(), &x, &y));
  EXPECT_DOUBLE_EQ(x, 1.5e-6);
  EXPECT_DOUBLE_EQ(y, -250);
  EXPECT_FALSE(readSpecPointLine("1.5", &x, &y));
}

// --- the curve table dialog ---

TEST_F(DialogLines, SpecTableTemplateFollowsTheRowCountAndShowsTheRows) {
  ownPart part(kKindDiode, 1);
  // One row and eight rows are the two ends of the range; the row count becomes the last character
  // of the template's name.
  for (int rows : {1, 8}) {
    std::vector<specValue> values;
    for (int i = 0; i < rows; ++i) values.push_back({i == 0 ? "IF" : "V", 2.5 + i, 0, 100, 0});
    specCurve table = tableOf(values);
    specTableDialog dialog(table, &part);
    EXPECT_EQ(std::string(dialog.m_template), "DLGTBL" + std::to_string(rows));
    EXPECT_EQ(dialog.m_helpId, 53765);  // the diode's RR
    std::string caption, label, value, lastValue;
    bool rowOnOneLine = false;
    // The script runs inside DoModal, so it only collects into locals declared before it, and the
    // checks follow once the dialog has closed. It has to end by closing the dialog itself.
    td::QueueDialogScript([&](HWND dlg) {
      char buffer[100] = "";
      GetWindowText(dlg, buffer, sizeof buffer);
      caption = buffer;
      label = text(dlg, 601);
      value = text(dlg, 301);
      // Row n has its label at 600 + n and its field at 300 + n, so with eight rows the last field
      // is 308 and shows 2.5 + 7 = 9.5.
      lastValue = text(dlg, 300 + rows);
      // A row's label and field stand on the same line.
      RECT labelRect{}, editRect{};
      GetWindowRect(GetDlgItem(dlg, 600 + rows), &labelRect);
      GetWindowRect(GetDlgItem(dlg, 300 + rows), &editRect);
      rowOnOneLine = labelRect.top == editRect.top;
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(caption, "Edit Model Spec - Reverse Recovery");
    EXPECT_EQ(label, "IF");
    EXPECT_EQ(value, "2.5");
    EXPECT_TRUE(rowOnOneLine) << rows;
    EXPECT_DOUBLE_EQ(parseValue(lastValue.c_str()), 2.5 + rows - 1);
  }
  // No template for nine rows; a spec no row of the help table names for
  // the kind has no help context.
  std::vector<specValue> nine(9, specValue{"A", 0, 0, 1, 0});
  specCurve table = tableOf(nine);
  // The kind is still the diode, so the label alone makes the help lookup fail.
  table.label = "ZZ";
  specTableDialog dialog(table, &part);
  EXPECT_EQ(dialog.m_template, static_cast<const char*>(nullptr));
  EXPECT_EQ(dialog.m_helpId, 0);
}

TEST_F(DialogLines, SpecTableRowTakesNumbersWithinItsLimitsAndKeepsTheOldValueOtherwise) {
  struct Case {
    int polarity;
    int row;
    const char* typed;
    double value;        // as the row stands afterwards
    const char* box;     // null: none
  };
  // Row 0 "TRR" 0..1 (old 0.5); row 1 "IRM" 0..5 following the polarity
  // (old -1 for the P-type part, 1 for the N-type one).
  const Case cases[] = {
      {1, 0, "1.5u", 1.5e-6, nullptr},
      {1, 0, "0", 0, nullptr},  // the limits themselves are accepted
      {1, 0, "1", 1, nullptr},
      {1, 0, "2", 0.5, "TRR value greater than 1 - org. value unchanged"},
      {1, 0, "-1m", 0.5, "TRR value less than 0 - org. value unchanged"},
      {1, 1, "6", 1, "IRM value greater than 5 - value unchanged"},
      {1, 1, "", 1, "IRM field is empty - value unchanged"},
      {-1, 1, "-5", -5, nullptr},
      {-1, 1, "-2.5", -2.5, nullptr},
      {-1, 1, "0", 0, nullptr},
      {-1, 1, "1", -1, "IRM value greater than 0 - value unchanged"},
      {-1, 1, "-6", -1, "IRM value less than -5 - value unchanged"},
      // -1 lies within the P-type limits: a text without a number, or with
      // one past a double's range, still keeps the old value.
      {-1, 1, "abc", -1, "IRM field holds no number - value unchanged"},
      {-1, 1, "1e999", -1, "IRM field holds no number - value unchanged"},
  };
  // takeRow is called without DoModal: the text is handed in as if typed, and no window is needed.
  // Rows, part and dialog are built anew for each case, so an accepted value cannot become the
  // next case's old value.
  for (const Case& c : cases) {
    std::vector<specValue> rows = {{"TRR", 0.5, 0, 1, 0}, {"IRM", c.polarity < 0 ? -1.0 : 1.0, 0, 5, 1}};
    specCurve table = tableOf(rows);
    ownPart part(kKindDiode, c.polarity);
    specTableDialog dialog(table, &part);
    EXPECT_DOUBLE_EQ(dialog.takeRow(c.row, c.typed), c.value) << c.typed;
    EXPECT_DOUBLE_EQ(rows[static_cast<std::size_t>(c.row)].value, c.value) << c.typed;
    // Boxes() empties the log as it reads it, so each case sees only its own messages.
    const std::vector<std::string> shown = texts(Boxes());
    EXPECT_EQ(shown, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.typed;
  }
  std::vector<specValue> big = {{"RS", 0, 0, 1e30, 0}};
  specCurve table = tableOf(big);
  specTableDialog dialog(table, nullptr);
  // "meg" scales by 1e6, while a lone "m" is 1e-3, as "-1m" shows above. Reading the first letter
  // only would give 0.01 here.
  EXPECT_DOUBLE_EQ(dialog.takeRow(0, "10meg"), 1e7);
}

TEST_F(DialogLines, SpecTableOkTakesEveryRowMarksThePartAndRecordsTheLine) {
  struct Case {
    const char* first;
    const char* second;
    std::string recorded;
    int boxes;
  };
  // A refused second row records its old value; OK with the shown texts
  // unchanged records them all.
  const Case cases[] = {{"20n", "9", "_RR: TRR=2e-08 IRM=0.001", 1},
                        {nullptr, nullptr, "_RR: TRR=1e-08 IRM=0.001", 0}};
  for (const Case& c : cases) {
    std::vector<specValue> rows = {{"TRR", 1e-8, 0, 1, 0}, {"IRM", 1e-3, 0, 5, 0}};
    specCurve table = tableOf(rows);
    ownPart part(kKindDiode, 1);
    // Cleared first so that the 1 checked below can only come from the dialog's OK.
    part.modified = 0;
    StartLog();
    specTableDialog dialog(table, &part);
    bool help = false;
    td::QueueDialogScript([&](HWND dlg) {
      click(dlg, specTableDialog::kHelp);
      help = IsWindow(dlg) && IsWindowVisible(dlg);
      // A null leaves the field as the dialog filled it. OK then reads the shown text back, so
      // that text must parse to the stored value again: 1e-8 is recorded as 1e-08.
      if (c.first) type(dlg, 301, c.first);
      if (c.second) type(dlg, 302, c.second);
      click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_TRUE(help) << "Help leaves the dialog open";
    EXPECT_EQ(part.modified, 1);
    // In the first case 20n is taken as 2e-08, while 9 exceeds the limit 5, so 0.001 stays and is
    // what gets recorded. The refusal shows one box but does not keep OK from closing the table.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Spec", c.recorded}));
    EXPECT_EQ(static_cast<int>(Boxes().size()), c.boxes);
  }
}

TEST_F(DialogLines, SpecTableCancelChangesNothingAndPlaybackRunsNeitherDialog) {
  std::vector<specValue> rows = {{"TRR", 1e-8, 0, 1, 0}};
  specCurve table = tableOf(rows);
  ownPart part(kKindDiode, 1);
  part.modified = 0;
  StartLog();
  specTableDialog dialog(table, &part);
  td::QueueDialogScript([&](HWND dlg) {
    // 0.5 lies within TRR's 0..1, so the value would be stored if Cancel took the rows; a refused
    // value would prove nothing.
    type(dlg, 301, "0.5");
    click(dlg, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(rows[0].value, 1e-8);
  EXPECT_EQ(part.modified, 0);

  // A playing file gives neither dialog a line: both answer 0 and leave the
  // lines to the command reader.
  Lines("_RR: TRR=5\nOK\n");
  specTableDialog played(table, &part);
  // No script is queued for this dialog or the next: during playback DoModal answers 0 without
  // waiting for input.
  EXPECT_EQ(played.DoModal(nullptr), 0);
  specCurve curve{"IF", "Forward Current", 1, "Vfwd", "Ifwd", {1}, {2}, 1, 0, 10, 0, 10, 0, nullptr, 0};
  SpecCurveDialog curveDialog(curve, &part);
  EXPECT_EQ(curveDialog.DoModal(nullptr), 0);
  // The first line is still there after both dialogs, which shows that neither of them read from
  // the source.
  EXPECT_EQ(Next(), "_RR: TRR=5");
  g_playback.active = nullptr;
  EXPECT_EQ(rows[0].value, 1e-8);
  EXPECT_EQ(curve.x, std::vector<double>{1});
  // The log has been running since before the cancelled dialog, so the empty result covers all
  // three dialogs: the cancelled one and the two during playback.
  EXPECT_EQ(Recorded(), std::vector<std::string>{});
}

// --- the curve entry dialog ---

specCurve forwardCurve() {
  return specCurve{"IF", "Forward Current", 1, "Vfwd", "Ifwd", {}, {}, 0, 0.1, 3, 0, 10, 0, nullptr, 0};
}

TEST_F(DialogLines, SpecCurveListsAddedPointsByMagnitudeAndOkWritesThemBack) {
  specCurve curve = forwardCurve();
  // Lowers the x limit from 0.1 so that -2 is accepted for this N-type part; the order by
  // magnitude needs a negative x to show.
  curve.xMin = -3;
  ownPart part(kKindDiode, 1);
  part.modified = 0;
  StartLog();
  SpecCurveDialog dialog(curve, &part);
  EXPECT_EQ(std::string(dialog.m_template), "DLGCurv");
  EXPECT_EQ(dialog.m_helpId, 53761);
  std::vector<std::string> lines;
  bool addAtStart = true, addAfterTyping = false;
  td::QueueDialogScript([&](HWND dlg) {
    // Add starts disabled because both fields are empty, and typing into them enables it. A click
    // would do nothing before that.
    addAtStart = enabled(dlg, SpecCurveDialog::kAdd);
    for (const char* x : {"-2", "1", "2"}) {
      type(dlg, SpecCurveDialog::kXEdit, x);
      type(dlg, SpecCurveDialog::kYEdit, "5m");
      addAfterTyping = enabled(dlg, SpecCurveDialog::kAdd);
      click(dlg, SpecCurveDialog::kAdd);
    }
    lines = listLines(dlg);
    click(dlg, SpecCurveDialog::kOk);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), SpecCurveDialog::kOk);
  EXPECT_FALSE(addAtStart);
  EXPECT_TRUE(addAfterTyping);
  ASSERT_EQ(lines.size(), 3u);
  double x = 0, y = 0;
  // Typed as -2, 1, 2. By magnitude 1 comes first, and -2 stays ahead of 2 because it was entered
  // earlier.
  const double order[] = {1, -2, 2};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(readSpecPointLine(lines[static_cast<std::size_t>(i)].c_str(), &x, &y));
    EXPECT_EQ(x, order[i]);
    EXPECT_DOUBLE_EQ(y, 5e-3);
  }
  EXPECT_EQ(curve.pointCount, 3);
  EXPECT_EQ(curve.x, (std::vector<double>{1, -2, 2}));
  EXPECT_EQ(part.modified, 1);
  // The record carries the points in list order, not in the order typed, and with plain numbers in
  // place of suffixes: 5m is written as 0.005.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Spec", "_IF: (1,0.005) (-2,0.005) (2,0.005)"}));
}

TEST_F(DialogLines, SpecCurveChecksEachFieldAgainstItsLimits) {
  struct Case {
    int polarity;
    int followsX;
    const char* x;
    const char* y;
    const char* box;  // null: the point is listed
  };
  // x 0.1..3, y 0..10; a P-type part with x following the polarity takes
  // x from -3 to -0.1.
  const Case cases[] = {
      {1, 0, "0.1", "10", nullptr},
      {1, 0, "0.05", "1", "Vfwd field out of range (0.1,3)"},
      {1, 0, "1", "11", "Ifwd field out of range (0,10)"},
      {-1, 1, "-3", "1", nullptr},
      {-1, 1, "-100m", "1", nullptr},
      {-1, 1, "1", "1", "Vfwd field out of range (-3,-0.1)"},
      {-1, 0, "-1", "1", "Vfwd field out of range (0.1,3)"},
      {1, 0, "", "1", "Vfwd field is empty"},
      {1, 0, "x1", "1", "Vfwd field holds no number"},
      {1, 0, "1", "", nullptr},  // an empty y only takes the focus
  };
  for (const Case& c : cases) {
    specCurve curve = forwardCurve();
    // Polarity alone does not turn the limits. With the flag set, a P-type part takes x from -3 to
    // -0.1, so -100m sits exactly on the upper limit and is accepted; without the flag the same
    // part still needs 0.1..3.
    curve.xLimitsFollowPolarity = c.followsX;
    ownPart part(kKindDiode, c.polarity);
    SpecCurveDialog dialog(curve, &part);
    int listed = -1, focused = 0;
    td::QueueDialogScript([&](HWND dlg) {
      type(dlg, SpecCurveDialog::kXEdit, c.x);
      type(dlg, SpecCurveDialog::kYEdit, c.y);
      // What Enter sends: Add is the default button, also while disabled.
      SendMessage(dlg, WM_COMMAND, SpecCurveDialog::kAdd, 0);
      // Read before Cancel, since the focus is lost with the dialog.
      focused = GetDlgCtrlID(GetFocus());
      listed = static_cast<int>(listLines(dlg).size());
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    // Two outcomes leave the list empty: a box was shown, or y was empty. The second shows no box,
    // so the message alone cannot tell whether a point was added.
    const bool added = !c.box && *c.y;
    EXPECT_EQ(listed, added ? 1 : 0) << c.x << " " << c.y;
    // A refused point sends the focus back to x, an empty y takes it.
    if (!added) EXPECT_EQ(focused, *c.y ? SpecCurveDialog::kXEdit : SpecCurveDialog::kYEdit) << c.x << " " << c.y;
    EXPECT_EQ(texts(Boxes()), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.x;
    EXPECT_TRUE(curve.x.empty()) << "Cancel leaves the curve";
  }
}

TEST_F(DialogLines, SpecCurveModifyKeepsThePointWhenTheNewValueIsRefused) {
  specCurve curve = forwardCurve();
  curve.x = {0.5, 2};
  curve.y = {1, 2};
  curve.pointCount = 2;
  ownPart part(kKindDiode, 1);
  SpecCurveDialog dialog(curve, &part);
  std::vector<std::string> refused, modified;
  std::string shownX;
  td::QueueDialogScript([&](HWND dlg) {
    shownX = text(dlg, SpecCurveDialog::kXEdit);  // line 0 is shown
    // 9 is above the x limit 3. A Modify that removed the old point before checking the new one
    // would lose it here, so the list must still hold two lines.
    type(dlg, SpecCurveDialog::kXEdit, "9");
    click(dlg, SpecCurveDialog::kModify);
    refused = listLines(dlg);
    type(dlg, SpecCurveDialog::kXEdit, "2.5");
    click(dlg, SpecCurveDialog::kModify);
    modified = listLines(dlg);
    click(dlg, SpecCurveDialog::kOk);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), SpecCurveDialog::kOk);
  EXPECT_EQ(shownX, ".5");  // the suite's number format writes no leading 0
  EXPECT_EQ(refused.size(), 2u);
  EXPECT_EQ(texts(Boxes()), std::vector<std::string>{"Vfwd field out of range (0.1,3)"});
  // 0.5 became 2.5 and goes behind 2.
  EXPECT_EQ(curve.x, (std::vector<double>{2, 2.5}));
  // y travels with its x: the changed point keeps its y of 1 and is sorted in again behind (2, 2).
  EXPECT_EQ(curve.y, (std::vector<double>{2, 1}));
  EXPECT_EQ(modified.size(), 2u);
}

TEST_F(DialogLines, SpecCurveDeleteSelectsTheNextLineAndAnEmptyListGivesNoPoints) {
  specCurve curve = forwardCurve();
  curve.x = {1, 2};
  curve.y = {3, 4};
  curve.pointCount = 2;
  ownPart part(kKindDiode, 1);
  StartLog();
  SpecCurveDialog dialog(curve, &part);
  std::string afterFirst;
  bool addLeft = true, modifyLeft = true, deleteLeft = true, addAgain = false;
  td::QueueDialogScript([&](HWND dlg) {
    click(dlg, SpecCurveDialog::kDelete);
    afterFirst = text(dlg, SpecCurveDialog::kXEdit);
    click(dlg, SpecCurveDialog::kDelete);
    addLeft = enabled(dlg, SpecCurveDialog::kAdd);
    modifyLeft = enabled(dlg, SpecCurveDialog::kModify);
    deleteLeft = enabled(dlg, SpecCurveDialog::kDelete);
    // Typed only to see Add enabled again. OK takes the list and not the fields, so this point
    // must not reach the curve.
    type(dlg, SpecCurveDialog::kXEdit, "1");
    type(dlg, SpecCurveDialog::kYEdit, "1");
    addAgain = enabled(dlg, SpecCurveDialog::kAdd);
    click(dlg, SpecCurveDialog::kOk);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), SpecCurveDialog::kOk);
  EXPECT_EQ(afterFirst, "2");
  EXPECT_FALSE(addLeft);
  EXPECT_FALSE(modifyLeft);
  EXPECT_FALSE(deleteLeft);
  EXPECT_TRUE(addAgain);
  EXPECT_EQ(curve.pointCount, 0);
  EXPECT_TRUE(curve.x.empty());
  // clear() alone would keep the old storage; a capacity of 0 shows that the curve's vector was
  // released or replaced as well.
  EXPECT_EQ(curve.x.capacity(), 0u);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Spec", "_IF:"}));
}

TEST_F(DialogLines, SpecCurveConditionValuesAreCheckedBeforeAnyIsStored) {
  // T keeps its limits for either polarity. VR is flagged, so for the P-type part 0..100 becomes
  // -100..0.
  std::vector<specValue> conditions = {{"T", 27, -55, 150, 0}, {"VR", 5, 0, 100, 1}};
  specCurve curve = forwardCurve();
  curve.valueCount = 2;
  curve.values = conditions.data();
  ownPart part(kKindDiode, -1);
  part.modified = 0;
  StartLog();
  SpecCurveDialog dialog(curve, &part);
  // The template follows the number of condition values: DLGCurv for none, DLGCurv1 for one and
  // DLGCurv2 for two.
  EXPECT_EQ(std::string(dialog.m_template), "DLGCurv2");
  std::string firstName, firstValue, secondName;
  bool openAfterRefusal = false;
  td::QueueDialogScript([&](HWND dlg) {
    firstName = text(dlg, 605);
    firstValue = text(dlg, SpecCurveDialog::kFirstValueEdit);
    secondName = text(dlg, 606);
    type(dlg, SpecCurveDialog::kFirstValueEdit, "100");
    type(dlg, SpecCurveDialog::kSecondValueEdit, "10");  // P-type: -100..0
    click(dlg, SpecCurveDialog::kOk);
    // Unlike a refused row of the table dialog, a refused condition value keeps this dialog open,
    // so the script can correct the field and press OK again.
    openAfterRefusal = IsWindow(dlg) && IsWindowVisible(dlg);
    type(dlg, SpecCurveDialog::kSecondValueEdit, "-10");
    click(dlg, SpecCurveDialog::kOk);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), SpecCurveDialog::kOk);
  EXPECT_EQ(firstName, "T");
  EXPECT_EQ(firstValue, "27");
  EXPECT_EQ(secondName, "VR");
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(texts(Boxes()), std::vector<std::string>{"VR field out of range (-100,0)"});
  EXPECT_EQ(conditions[0].value, 100);
  EXPECT_EQ(conditions[1].value, -10);
  EXPECT_EQ(part.modified, 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Spec", "_IF: T=100 VR=-10"}));

  // Refused, then Cancel: neither value was stored.
  SpecCurveDialog again(curve, &part);
  EXPECT_EQ(std::string(again.m_template), "DLGCurv2");
  td::QueueDialogScript([&](HWND dlg) {
    // 0 is valid for T while 1 is refused for VR. Storing T as soon as it passed its own check
    // would leave 0 behind after Cancel, so the 100 checked below shows that both are checked
    // first.
    type(dlg, SpecCurveDialog::kFirstValueEdit, "0");
    type(dlg, SpecCurveDialog::kSecondValueEdit, "1");
    click(dlg, SpecCurveDialog::kOk);
    click(dlg, IDCANCEL);
  });
  EXPECT_EQ(again.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(conditions[0].value, 100);
  curve.valueCount = 1;
  SpecCurveDialog one(curve, &part);
  EXPECT_EQ(std::string(one.m_template), "DLGCurv1");
}

TEST_F(DialogLines, EditSpecRunsTheDialogOfTheCurvesEntryKind) {
  std::vector<specValue> rows = {{"TRR", 1e-8, 0, 1, 0}};
  // The third field picks the dialog: forwardCurve has 1 and gets the point dialog, tableOf has 2
  // and gets the table.
  specCurve curves[2] = {forwardCurve(), tableOf(rows)};
  specTrace traces[2] = {};
  ownPart part(kKindDiode, 1);
  spec specs(curves, traces, 2);
  // The owner is the part that the dialogs run by editSpec mark as modified.
  specs.owner = &part;
  partsSpecEntryDialogs dialogs;
  useSpecEntryDialogs(&dialogs);
  std::vector<std::string> templates;
  for (int i = 0; i < 2; ++i) {
    // i is captured by reference, which holds because editSpec below runs the script within the
    // same pass of the loop.
    td::QueueDialogScript([&](HWND dlg) {
      char caption[80] = "";
      GetWindowText(dlg, caption, sizeof caption);
      templates.emplace_back(caption);
      click(dlg, i == 0 ? SpecCurveDialog::kOk : IDOK);
    });
    part.modified = 0;
    // editSpec hands back the dialog's own result, and the two dialogs close with different codes
    // for OK.
    EXPECT_EQ(specs.editSpec(i), i == 0 ? SpecCurveDialog::kOk : IDOK);
    EXPECT_EQ(part.modified, 1);
  }
  // dialogs lives on this test's stack, so it is unregistered before it goes out of scope; a later
  // editSpec would otherwise call into a dead object.
  useSpecEntryDialogs(nullptr);
  EXPECT_EQ(templates, (std::vector<std::string>{"Edit Model Spec - Forward Current",
                                                 "Edit Model Spec - Reverse Recovery"}));
}

// A diode's own curves: RR's four named values in DLGTBL4, IF's points.
TEST_F(DialogLines, ADiodeEditsItsSpecsThroughTheDialogs) {
  // The kinds have to be registered before findDeviceKind can give the diode's factory.
  registerPartsKinds();
  std::unique_ptr<device> part(findDeviceKind(kKindDiode)("D1", 1));
  ASSERT_NE(part, nullptr);
  partsSpecEntryDialogs dialogs;
  useSpecEntryDialogs(&dialogs);
  part->setModified(0);
  StartLog();
  std::string rows;
  td::QueueDialogScript([&](HWND dlg) {
    for (int id = 601; id <= 604; ++id) rows += text(dlg, id) + " ";
    // Only Trr is typed. The other three rows are taken from the shown texts, and the record below
    // lists them with the values they had.
    type(dlg, 301, "50n");
    click(dlg, IDOK);
  });
  // Curve 4 is the diode's RR and curve 0 its IF, so one part runs both dialogs in turn.
  EXPECT_EQ(part->editSpec(4), IDOK);
  td::QueueDialogScript([&](HWND dlg) {
    type(dlg, SpecCurveDialog::kXEdit, ".7");
    type(dlg, SpecCurveDialog::kYEdit, "10m");
    click(dlg, SpecCurveDialog::kAdd);
    click(dlg, SpecCurveDialog::kOk);
  });
  EXPECT_EQ(part->editSpec(0), SpecCurveDialog::kOk);
  useSpecEntryDialogs(nullptr);
  EXPECT_EQ(rows, "Trr Ifwd Irev Rl ");
  EXPECT_EQ(part->modified, 1);
  // 50n goes through a decimal scale, so the result may miss 5e-8 by a rounding step; 1e-20 allows
  // for that and is still far below the value.
  EXPECT_NEAR(part->specs->curves[4].values[0].value, 5e-8, 1e-20);
  EXPECT_EQ(part->specs->curves[0].pointCount, 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Spec", "_RR: Trr=5e-08 Ifwd=0.01 Irev=0.01 Rl=100",
                                                  "Edit Spec", "_IF: (0.7,0.01)"}));
}

// The JFET's and the MOSFET's curves whose limits follow the polarity: a
// P-channel part takes those x or y only with the opposite sign. Limits
// from the kinds' curve tables (N-channel ones), negated and exchanged by
// hand.
TEST_F(DialogLines, PChannelCurvesTakeValuesOfTheOppositeSign) {
  struct Case {
    int kind;
    int polarity;
    int curve;
    const char* x;
    const char* y;
    const char* box;  // null: the point is listed
  };
  // Id stored as 1e-18..1e30 turns into -1e30..-1e-18, so -1m fits and 1m does not. Ig in AL goes
  // the other way: its stored range is negative, so the P-channel part needs a positive current
  // and -1n is refused.
  const Case cases[] = {
      {kKindJfet, -1, 0, "-1m", "1m", nullptr},                                    // XC: x follows
      {kKindJfet, -1, 0, "1m", "1m", "Id field out of range (-1e+30,-1e-18)"},
      {kKindJfet, 1, 0, "1m", "1m", nullptr},
      {kKindJfet, -1, 6, "-5", "1n", nullptr},                                     // AL: x and y follow
      {kKindJfet, -1, 6, "-5", "-1n", "Ig field out of range (1e-30,1e+30)"},
      {kKindJfet, -1, 7, "10", "1n", nullptr},                                     // NV: frequency as stored
      {kKindMosfet, -1, 1, "-3", "1", "Id field out of range (-1e+30,-1e-18)"},  // TC: y follows too
      {kKindMosfet, -1, 1, "-3", "-1", nullptr},
      {kKindMosfet, -1, 0, "-1", "1", nullptr},                                    // XC: gFS as stored
      {kKindMosfet, -1, 7, "1", "-1", "Vsd field out of range (-1e+30,-1e-15)"},
  };
  registerPartsKinds();
  for (const Case& c : cases) {
    std::unique_ptr<device> part(findDeviceKind(c.kind)("Q1", c.polarity));
    ASSERT_NE(part, nullptr);
    part->setKind(c.kind, c.polarity, 0);
    // The dialog works on the part's own curve and gets a plain pointer to the part, which stays
    // owned by the unique_ptr declared before it and so outlives the dialog.
    SpecCurveDialog dialog(part->specs->curves[static_cast<std::size_t>(c.curve)], part.get());
    int listed = -1;
    td::QueueDialogScript([&](HWND dlg) {
      type(dlg, SpecCurveDialog::kXEdit, c.x);
      type(dlg, SpecCurveDialog::kYEdit, c.y);
      // A real click, so Add must have been enabled by the two texts; the cases here have both
      // fields filled.
      click(dlg, SpecCurveDialog::kAdd);
      listed = static_cast<int>(listLines(dlg).size());
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(listed, c.box ? 0 : 1) << c.kind << " " << c.curve << " " << c.x << " " << c.y;
    EXPECT_EQ(texts(Boxes()), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{})
        << c.kind << " " << c.curve << " " << c.x << " " << c.y;
  }
}

// What the dialogs record is what Edit Spec replays from a command file.
TEST_F(DialogLines, RecordedEntriesReplayIntoTheSameValues) {
  std::vector<specValue> rows = {{"TRR", 1e-8, 0, 1, 0}, {"IRM", 1e-3, 0, 5, 0}};
  specCurve curves[2] = {forwardCurve(), tableOf(rows)};
  specTrace traces[2] = {};
  spec specs(curves, traces, 2);
  specs.parseSpec("_RR: TRR=2e-08 IRM=0.5");
  // x = -2 lies outside forwardCurve's 0.1..3 and is still taken without a box: the limits are
  // checked where a value is typed, not when a recorded line is replayed.
  specs.parseSpec("_IF: (1,0.005) (-2,0.005)");
  EXPECT_DOUBLE_EQ(specs.curves[1].values[0].value, 2e-8);
  EXPECT_DOUBLE_EQ(specs.curves[1].values[1].value, 0.5);
  EXPECT_EQ(specs.curves[0].x, (std::vector<double>{1, -2}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(DialogLines, SpecEntryFuzzCorpus) {
  // Plays the stored inputs through the same function the fuzzer calls, so they run in the
  // ordinary tests without a libFuzzer build.
  kstv::testing::ReplayFuzzCorpus("parts/dialogs/tests/spec_entry_corpus", 8, SpecEntryDialogsFuzzOne);
}

}  // namespace spec_entry_dialogs_test
}  // namespace
