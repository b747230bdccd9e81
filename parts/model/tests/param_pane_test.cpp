// The Parameters pane of the part window: lines filled, refreshed and
// rewritten after an edit, and the internal faults of a missing list box,
// selection or parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/tests/support/test_kind.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace param_pane_test {

using parts_test::testKind;

// Tests the Parameters pane against a list box window: the part writes one line per parameter,
// remembers the box it filled and rewrites lines after an edit. Each ParamPane test starts with an
// empty message box log and a new list box, because the faults are recognised by the boxes they
// log. The tests of hooks and dialog install pointers that outlive a test, some leading to its
// locals, so they set them back to null at the end.
class ParamPane : public ::testing::Test {
 protected:
  void SetUp() override {
    kstv::testdriver::ClearMessageBoxLog();
    ASSERT_TRUE(InitStandardControls());
    list_ = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(list_);
    DesktopReset();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    LRESULT n = SendMessage(list_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // LB_GETTEXT is given no buffer size, so a line has to fit in 256 characters with its
      // closing NUL.
      char text[256] = {};
      SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    return lines;
  }
  LRESULT Selected() const { return SendMessage(list_, LB_GETCURSEL, 0, 0); }
  const std::vector<std::string>& Boxes() const { return kstv::testdriver::MessageBoxLog(); }
  HWND list_ = nullptr;
};

TEST_F(ParamPane, FillsOneLinePerParameterAndSelectsTheFirst) {
  testKind d("x");
  // Curve 1 alone is marked, so the asterisk is on M. The refresh below passes a null list, which
  // counts as curve 0 and moves the asterisk to IS, N and RS.
  const int marked[] = {1};
  d.fillParamList(list_, marked, 1);
  const std::vector<std::string> expected = {"IS\t10.000E-15", "N\t1", "RS\t1.0000E-3\tFixed", "M*\t.3333",
                                             "BV\t100"};
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(d.paramList, list_);
  // A refresh without list box empties and refills the one last filled.
  d.params[0].value = 2e-14;
  d.refreshParamList(nullptr, nullptr, 0);
  const std::vector<std::string> again = {"IS*\t20.000E-15", "N*\t1", "RS*\t1.0000E-3\tFixed", "M\t.3333",
                                          "BV\t100"};
  EXPECT_EQ(Lines(), again);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ParamPane, AnEditRewritesTheSelectedLineInPlace) {
  testKind d("x");
  d.fillParamList(list_, nullptr, 0);
  SendMessage(list_, LB_SETCURSEL, 3, 0);
  d.params[3].value = .45;
  d.params[3].fixed = 1;
  d.updateParam("M", list_, nullptr, 0);
  EXPECT_EQ(Lines()[3], "M\t.45\tFixed");
  EXPECT_EQ(Lines().size(), 5u);
  EXPECT_EQ(Selected(), 3);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ParamPane, FaultsAreWarnedOfAndChangeNothing) {
  testKind d("x");
  d.refreshParamList(nullptr, nullptr, 0);  // no pane filled yet
  d.fillParamList(list_, nullptr, 0);
  // An index of -1 clears the selection that fillParamList made.
  SendMessage(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  d.updateParam("M", list_, nullptr, 0);  // no selection
  SendMessage(list_, LB_SETCURSEL, 1, 0);
  d.updateParam("NOSUCH", list_, nullptr, 0);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_NE(Boxes()[0].find("INTERNAL ERROR: null listbox pointer"), std::string::npos);
  EXPECT_NE(Boxes()[1].find("INTERNAL ERROR: no selection in parameter listbox"), std::string::npos);
  EXPECT_NE(Boxes()[2].find("INTERNAL ERROR: no match for parameter in device::updateParam"), std::string::npos);
  EXPECT_EQ(Lines().size(), 5u);
  EXPECT_EQ(Lines()[1], "N*\t1");
}

int g_libraryMarks = 0;
void countMark() { ++g_libraryMarks; }

TEST(DeviceLibrary, TheManagersHookMarksTheLibraryWhenOneIsOpen) {
  testKind d("x");
  g_libraryMarks = 0;
  // The hook is still null in this call, so the final count of 1 comes from the second call alone.
  d.markLibraryChanged();  // no library open: nothing to mark
  deviceLibraryChangedHook = countMark;
  d.markLibraryChanged();
  deviceLibraryChangedHook = nullptr;
  EXPECT_EQ(g_libraryMarks, 1);
}

// A parameter dialog that answers as told and sets the value it is given.
class answeringDialog : public paramEditDialog {
 public:
  // Sets changed only for answer 1 with a different value and otherwise leaves it as passed in, so
  // the caller must start it at false.
  int run(modelParam& param, bool& changed) override {
    ++runs;
    if (answer == 1 && newValue != param.value) {
      param.value = newValue;
      changed = true;
    }
    return answer;
  }
  int answer = 1;
  double newValue = 0;
  int runs = 0;
};

TEST_F(ParamPane, AParameterChangedWithOkMarksPartAndLibraryAndTellsTheManager) {
  int marks = 0, specFlagsCleared = 0;
  // The library hook is set from a lambda without captures, which cannot reach a local variable;
  // the static pointer leads it to marks.
  static int* s_marks = nullptr;
  s_marks = &marks;
  deviceLibraryChangedHook = [] { ++*s_marks; };
  specDataChangedHook() = [&] { ++specFlagsCleared; };
  answeringDialog dialog;
  testKind d("x");

  // No dialog in the program yet: said so, nothing changed.
  EXPECT_EQ(d.editParam("N"), 2);
  useParamEditDialog(&dialog);
  // An unknown name gives -1 before the dialog is run, so runs is still 0 below.
  EXPECT_EQ(d.editParam("NOSUCH"), -1);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_NE(Boxes()[0].find("The parameter dialog is not available in this program."), std::string::npos);
  EXPECT_NE(Boxes()[1].find("INTERNAL ERROR: no match for parameter in device::editParam"), std::string::npos);
  EXPECT_EQ(dialog.runs, 0);

  // Cancel, and OK without a change: nothing marked.
  dialog.answer = 2;
  dialog.newValue = 3;
  EXPECT_EQ(d.editParam("N"), 2);
  dialog.answer = 1;
  dialog.newValue = 1;  // N is 1 already
  EXPECT_EQ(d.editParam("N"), 1);
  EXPECT_EQ(d.modified, 0);
  // Both counters only go up, so a sum of 0 proves that neither hook ran.
  EXPECT_EQ(marks + specFlagsCleared, 0);

  dialog.newValue = 2.5;
  EXPECT_EQ(d.editParam("N"), 1);
  EXPECT_DOUBLE_EQ(d.params[1].value, 2.5);
  EXPECT_EQ(d.modified, 1);
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(specFlagsCleared, 1);
  // Cancel, OK without a change and OK with one make 3; the two faults never reached the dialog.
  EXPECT_EQ(dialog.runs, 3);

  useParamEditDialog(nullptr);
  specDataChangedHook() = nullptr;
  deviceLibraryChangedHook = nullptr;
}

}  // namespace param_pane_test
