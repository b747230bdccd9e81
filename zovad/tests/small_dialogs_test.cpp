// The small dialogs shown and replayed: the digital plot size with its
// limits and recorded lines, the analysis type's enabled buttons, the
// section selection's recorded and replayed choice, and the one-line edit.
// Expected lines are the dialogs' own texts worked by hand from the
// values given ("%s %1d" of 25 is "25").
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/tests/test_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/section_select_dialog.h"
#include "zovad/dialogs/small_dialogs.h"
#include "zovad/tests/dialog_replay_fixture.h"

namespace {
namespace small_dialogs_test {

namespace td = kstv::testdriver;

// Reads at most 255 characters, the last byte being kept for the end mark.
std::string ItemText(HWND dlg, int id) {
  char text[256] = "";
  GetWindowText(GetDlgItem(dlg, id), text, sizeof text);
  return text;
}

void SetItem(HWND dlg, int id, const char* text) { SetWindowText(GetDlgItem(dlg, id), text); }
// The click is sent, not posted, so the dialog has handled it when this returns. The scripts rely
// on that when they read the message field or press another button right after.
void Press(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

// StartLog, Recorded, Lines, Next and host come from the fixture.
class SmallDialogs : public dialog_replay_fixture::DialogReplayTest<> {};

TEST_F(SmallDialogs, DigitalPlotSizeShownChecksItsLimitsAndRecords) {
  StartLog();
  std::string firstMessage, shownPercent, shownName;
  // Scripts are queued before DoModal, which returns only when a button closes the dialog. They
  // write to the test's locals by reference, so those must live until then. The refused 95 keeps
  // the dialog open, and the second script continues on that same dialog.
  td::QueueDialogScript([&](HWND dlg) {
    shownPercent = ItemText(dlg, 301);
    shownName = ItemText(dlg, 302);
    SetItem(dlg, 301, "95");
    Press(dlg, IDOK);  // refused: the dialog stays open
    firstMessage = ItemText(dlg, 601);
  });
  td::QueueDialogScript([&](HWND dlg) {
    SetItem(dlg, 301, "25");
    SetItem(dlg, 302, "8");
    Press(dlg, IDOK);
  });
  // The arguments are lowest, start and highest value, first for the percentage (10, 33, 90), then
  // for the name length (1, 12, 30).
  CDigitalPlotSizeDlg dialog(10, 33, 90, 1, 12, 30);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(shownPercent, "33");
  EXPECT_EQ(shownName, "12");
  EXPECT_EQ(firstMessage, "Percentage must be within 10-90");
  EXPECT_EQ(dialog.percent, 25);
  EXPECT_EQ(dialog.nameLength, 8);
  // Only the accepted values are recorded; the refused 95 leaves no line.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Size 25", "Name Size 8", "OK"}));
}

TEST_F(SmallDialogs, DigitalPlotSizeEmptyFieldsAndNameLimits) {
  std::string message;
  // The message is about the name, so the empty percentage has passed its check while 31 is over
  // the limit of 30.
  td::QueueDialogScript([&](HWND dlg) {
    SetItem(dlg, 301, "");
    SetItem(dlg, 302, "31");
    Press(dlg, IDOK);
    message = ItemText(dlg, 601);
  });
  // Only the name is cleared here. The percentage is still empty from the first script, so both
  // results are -1, the value for an empty field.
  td::QueueDialogScript([&](HWND dlg) {
    SetItem(dlg, 302, "");
    Press(dlg, IDOK);
  });
  CDigitalPlotSizeDlg dialog(10, 33, 90, 1, 12, 30);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(message, "Name length must be within 1-30");
  EXPECT_EQ(dialog.percent, -1);
  EXPECT_EQ(dialog.nameLength, -1);

  td::QueueDialogScript([&](HWND dlg) {
    SetItem(dlg, 301, "abc");  // Cancel checks nothing
    Press(dlg, IDCANCEL);
  });
  CDigitalPlotSizeDlg cancelled(10, 33, 90, 1, 12, 30);
  EXPECT_EQ(cancelled.DoModal(nullptr), IDCANCEL);
  // After Cancel the value given to the constructor stands.
  EXPECT_EQ(cancelled.percent, 33);
}

TEST_F(SmallDialogs, DigitalPlotSizeReadsTheNumberTheTextBeginsWith) {
  // Limits 10-90 and 1-30. A text that begins with a number is that number;
  // one that begins with none (blanks alone included: not empty) is refused.
  // A refusal leaves the focus where it was.
  struct Case {
    // "12x" is read as 12 and accepted. "95x" is read as 95 and refused for being above 90,
    // whereas "x12" is refused because it begins with no number.
    const char* percent;
    const char* name;
    const char* message;  // "" when accepted
    // Compared only for accepted texts; the zeros of the refused cases are fillers.
    int gotPercent, gotName;
  } cases[] = {
      {"12x", "8", "", 12, 8},
      {" 40", "3 ", "", 40, 3},
      {"x12", "8", "Percentage must be within 10-90", 0, 0},
      {"25", " ", "Name length must be within 1-30", 0, 0},
      {"95x", "8", "Percentage must be within 10-90", 0, 0},
  };
  for (const Case& c : cases) {
    std::string message;
    bool focusKept = true;
    td::QueueDialogScript([&](HWND dlg) {
      // Puts the focus on a known control outside the two fields, so a refusal that moved it to
      // the faulty field would be noticed.
      SetFocus(GetDlgItem(dlg, IDOK));
      SetItem(dlg, 301, c.percent);
      SetItem(dlg, 302, c.name);
      Press(dlg, IDOK);
      message = ItemText(dlg, 601);
      if (!message.empty()) {  // refused: still open
        focusKept = GetFocus() == GetDlgItem(dlg, IDOK);
        // Without this the refused dialog would stay open and DoModal would not return.
        Press(dlg, IDCANCEL);
      }
    });
    CDigitalPlotSizeDlg dialog(10, 33, 90, 1, 12, 30);
    const int result = dialog.DoModal(nullptr);
    EXPECT_EQ(message, c.message) << c.percent << "|" << c.name;
    EXPECT_TRUE(focusKept) << c.percent << "|" << c.name;
    if (!*c.message) {
      EXPECT_EQ(result, IDOK) << c.percent;
      EXPECT_EQ(dialog.percent, c.gotPercent) << c.percent;
      EXPECT_EQ(dialog.nameLength, c.gotName) << c.percent;
    } else {
      EXPECT_EQ(result, IDCANCEL) << c.percent;
    }
  }
}

TEST_F(SmallDialogs, DigitalPlotSizeReplayClampsAndRecordsAgain) {
  struct Case {
    const char* lines;
    // The result is 1 for OK, 2 for Cancel and 0 when the lines end without a button word. The
    // values read so far are kept in all three cases: a replayed Cancel still leaves 10 and 1,
    // unlike Cancel in the shown dialog.
    int result, percent, nameLength;
    const char* next;
  } cases[] = {
      {"Plot Size 200\nName Size 8\nOK\nview fit", 1, 90, 8, "view fit"},  // 200 clamped to the maximum
      {"plot size 5\nname size -4\ncancel", 2, 10, 1, "<end>"},           // both clamped up
      {"Name Size\nsomething else\nPlot Size 40\nOK", 1, 40, 12, "<end>"}, // no number: unchanged
      {"Plot Size 40", 0, 40, 12, "<end>"},                               // no button word
  };
  for (const Case& c : cases) {
    Lines(c.lines);
    CDigitalPlotSizeDlg dialog(10, 33, 90, 1, 12, 30);
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.lines;
    EXPECT_EQ(dialog.percent, c.percent) << c.lines;
    EXPECT_EQ(dialog.nameLength, c.nameLength) << c.lines;
    // Shows that the dialog stops reading at its button word and leaves the following command for
    // the program.
    EXPECT_EQ(Next(), c.next) << c.lines;
  }
  StartLog();
  Lines("Plot Size 200\nName Size 8\nOK");
  CDigitalPlotSizeDlg replayed(10, 33, 90, 1, 12, 30);
  replayed.DoModal(nullptr);
  // The log gets the value after clamping, 90 and not the 200 that was read, so replaying it needs
  // no clamping.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot Size 90", "Name Size 8", "OK"}));
}

TEST_F(SmallDialogs, AnalysisTypeEnablesThePresentKindsOnly) {
  // Each flag starts as the opposite of what is expected, so a script that did not run fails the
  // test.
  bool ac = true, dc = true, transient = false, openAfterEscape = false;
  td::QueueDialogScript([&](HWND dlg) {
    ac = IsWindowEnabled(GetDlgItem(dlg, 901));
    dc = IsWindowEnabled(GetDlgItem(dlg, 902));
    transient = IsWindowEnabled(GetDlgItem(dlg, 903));
    SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);  // Escape
    openAfterEscape = IsWindow(dlg);
    Press(dlg, 903);
  });
  // The mask uses the bits of DataFileAnalysisKinds: 4 is transient alone, so only button 903 is
  // enabled. The pressed button's id is the result.
  CAnalysisTypeDlg dialog(4);
  EXPECT_EQ(dialog.DoModal(nullptr), 903);
  EXPECT_FALSE(ac);
  EXPECT_FALSE(dc);
  EXPECT_TRUE(transient);
  EXPECT_TRUE(openAfterEscape);

  // Replay: a button word answers (a command file skips the comment line
  // "*Analysis" before it).
  Lines("Transient");
  // 5 is 1 + 4, AC and transient.
  CAnalysisTypeDlg replayed(5);
  EXPECT_EQ(replayed.DoModal(nullptr), 903);
  // A line that is none of the button words gives 0 instead of a choice.
  Lines("view fit");
  CAnalysisTypeDlg outOfSync(5);
  EXPECT_EQ(outOfSync.DoModal(nullptr), 0);
}

// The test runs' answer to the analysis question: only a kind present in
// the file, never another button word.
TEST(AnalysisTypePreset, AnswersWithAKindOfTheMaskOnly) {
  // Mask 5 lacks the DC bit, so "DC" gives 0 although it is a proper button word. Mask 7 has all
  // three kinds and still gives 0 for "OK" and "Cancel".
  const struct {
    const char* word;  // null: the variable unset
    int mask, expected;
  } cases[] = {
      {nullptr, 5, 0},         {"Transient", 5, 903}, {"AC", 5, 901}, {"DC", 5, 0},
      {"Transient", 1, 0},     {"OK", 7, 0},          {"", 7, 0},     {"Cancel", 7, 0},
  };
  for (const auto& c : cases) {
    if (c.word) setenv("KSTV_ZOVAD_ANALYSIS", c.word, 1);
    else unsetenv("KSTV_ZOVAD_ANALYSIS");
    EXPECT_EQ(PresetAnalysisAnswer(c.mask), c.expected) << (c.word ? c.word : "(unset)") << " mask " << c.mask;
  }
  // The variable belongs to the whole process; left set, it would reach the tests that run later.
  unsetenv("KSTV_ZOVAD_ANALYSIS");
}

TEST_F(SmallDialogs, InconsistentSectionsAnswersItsButtonOrNothingOnReplay) {
  td::QueueDialogScript([&](HWND dlg) {
    SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);  // no Cancel button: ignored
    Press(dlg, 905);
  });
  CInconsistentSectionsDlg dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), 905);
  Lines("Skip Inconsistent Sections\nview fit");
  CInconsistentSectionsDlg replayed;
  // 0 is also the replayed answer in the cases of section_list_test.cpp, where it counts as do not
  // skip.
  EXPECT_EQ(replayed.DoModal(nullptr), 0);
  EXPECT_EQ(Next(), "Skip Inconsistent Sections");  // it reads no line
}

// The texts differ from the bare numbers, so the recorded lines show that indexes from 0 are
// written and not list texts.
std::vector<std::string> SixSections() {
  std::vector<std::string> lines;
  for (int i = 0; i < 6; ++i) lines.push_back(" run " + std::to_string(i));
  return lines;
}

TEST_F(SmallDialogs, SectionSelectionRecordsTheChosenNumbers) {
  StartLog();
  int count = -1;
  td::QueueDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 401);
    count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    // With no flag set the dialog opens with all six selected, so they are cleared first;
    // otherwise adding 0, 2 and 5 would still give 6.
    Press(dlg, 907);  // None
    for (int i : {0, 2, 5}) SendMessage(list, LB_SETSEL, TRUE, i);
    Press(dlg, IDOK);
  });
  CSectionSelectDlg dialog("DLGSECTN", SixSections(), std::vector<char>(6, 0));
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  char flags[6] = {};
  // Returns how many sections are chosen and sets one flag for each of them.
  EXPECT_EQ(dialog.GetSelection(flags, 6), 3);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::vector<char>(flags, flags + 6), (std::vector<char>{1, 0, 1, 0, 0, 1}));

  // Nothing chosen at the start: all are selected.
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDOK); });
  CSectionSelectDlg all("DLGSECTN", SixSections(), std::vector<char>(6, 0));
  ASSERT_EQ(all.DoModal(nullptr), IDOK);
  EXPECT_EQ(all.GetSelection(flags, 6), 6);
  // Both dialogs went into one log. A full selection is written as the single line "All Sections",
  // not as six numbers.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"*Select sections", "0", "2", "5", "OK", "*Select sections",
                                                  "All Sections", "OK"}));
}

TEST_F(SmallDialogs, SectionSelectionReplayed) {
  struct Case {
    const char* lines;
    int result;
    std::vector<char> flags;
    const char* next;
  } cases[] = {
      {"0\n2\n5\nOK\nview fit", 1, {1, 0, 1, 0, 0, 1}, "view fit"},
      {"all sections\nOK", 1, {1, 1, 1, 1, 1, 1}, "<end>"},
      {"7\n-1\nx3\n 4\nCancel", 2, {0, 0, 0, 0, 1, 0}, "<end>"},  // numbers outside, a word: nothing
  };
  for (const Case& c : cases) {
    Lines(c.lines);
    // Sections 0 and 1 are chosen at the start, and the replayed lines replace that choice: after
    // "0", "2", "5" section 1 is off. In the last case only " 4" counts, its leading blank being
    // skipped, and the flag stays set although the dialog ends with Cancel.
    CSectionSelectDlg dialog("DLGSECTN", SixSections(), std::vector<char>{1, 1, 0, 0, 0, 0});
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.lines;
    char flags[6] = {};
    dialog.GetSelection(flags, 6);
    EXPECT_EQ(std::vector<char>(flags, flags + 6), c.flags) << c.lines;
    EXPECT_EQ(Next(), c.next) << c.lines;
  }
  // A seventh number line of six sections is out of sync: the warning (OK
  // by default) puts the line back.
  Lines("0\n1\n2\n3\n4\n5\nview fit\nOK");
  CSectionSelectDlg tooMany("DLGSECTN", SixSections(), std::vector<char>(6, 0));
  EXPECT_EQ(tooMany.DoModal(nullptr), 0);
  // Stops the test when there is no box, as the next line reads the first one.
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find("Command file has gotten out of sync on:\nview fit"), std::string::npos);
  EXPECT_EQ(Next(), "view fit");
}

TEST_F(SmallDialogs, OneLineEditSelectsAndReturnsItsText) {
  DWORD selection = 0;
  std::string caption, label;
  td::QueueDialogScript([&](HWND dlg) {
    // EM_GETSEL packs the start of the selection into the low word and its end into the high word.
    selection = static_cast<DWORD>(SendMessage(GetDlgItem(dlg, 301), EM_GETSEL, 0, 0));
    caption.resize(64);
    // The text is read into a buffer of 64 characters and then cut to the returned length, which
    // leaves out the end mark; uncut, the comparison with the caption would fail.
    caption.resize(static_cast<size_t>(GetWindowText(dlg, caption.data(), 64)));
    label = ItemText(dlg, 601);
    SetItem(dlg, 301, "30");
    Press(dlg, IDOK);
  });
  CEditLineDlg dialog("Enter the inclination angle: ", "Ellipse Label", "45", 20, true);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_STREQ(dialog.GetText(), "30");
  EXPECT_EQ(caption, "Ellipse Label");
  EXPECT_EQ(label, "Enter the inclination angle: ");
  EXPECT_EQ(LOWORD(selection), 0);  // the whole "45"
  EXPECT_EQ(HIWORD(selection), 2);

  td::QueueDialogScript([&](HWND dlg) {
    SetItem(dlg, 301, "changed");
    Press(dlg, IDCANCEL);
  });
  CEditLineDlg cancelled("Enter text label: ", "Text Label", "abc", 132, false);
  EXPECT_EQ(cancelled.DoModal(nullptr), IDCANCEL);
  // The edited text is dropped on Cancel, and GetText gives the starting text again.
  EXPECT_STREQ(cancelled.GetText(), "abc");
}

TEST_F(SmallDialogs, OneLineEditKeepsEveryCharacterTheFieldTakes) {
  // The field takes at most 8 characters, and OK returns all 8 of them
  // (none is given up to the end mark).
  std::string limited;
  td::QueueDialogScript([&](HWND dlg) {
    limited = std::to_string(SendMessage(GetDlgItem(dlg, 301), EM_GETLIMITTEXT, 0, 0));
    // Exactly as long as the limit, the one length at which a lost last character would show.
    SetItem(dlg, 301, "abcdefgh");
    Press(dlg, IDOK);
  });
  CEditLineDlg dialog("Name: ", "Rename", "", 8, false);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(limited, "8");
  EXPECT_STREQ(dialog.GetText(), "abcdefgh");
}

}  // namespace small_dialogs_test
}  // namespace
