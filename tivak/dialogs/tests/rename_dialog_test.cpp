// The Rename Stimulus dialog, shown (driven through its window) and replayed
// from command-file lines, over a library of four stimuli: V1 (PWL), P1
// (PULSE), VIN (SIN) and D1 (STIM). Expected names, lines and boxes follow
// the dialog's rules case by case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "tivak/dialogs/rename_dialog.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_pwl.h"

namespace {
namespace rename_dialog_test {

namespace td = kstv::testdriver;

constexpr char kReplace[] = "Warning|A stimulus named '%s' already exists. \nDo you wish to replace it?";

std::string Question(const char* name) {
  std::string text = kReplace;
  return text.replace(text.find("%s"), 2, name);
}

class RenameStimulus : public partdialogtest::DialogLines {
 protected:
  void SetUp() override {
    DialogLines::SetUp();
    Add(std::make_unique<stimPWL>("V1"));
    Add(std::make_unique<stimAnalog>("P1", kStimPulse));
    Add(std::make_unique<stimAnalog>("VIN", kStimSin));
    Add(std::make_unique<stimDigital>("D1", kStimStim, 1));
  }
  void Add(std::unique_ptr<stimBase> entry) {
    stimBase* existing = nullptr;
    ASSERT_EQ(library.addStimulus(entry, &existing, false), 0);
  }
  stimBase* Find(const char* name, unsigned classBits) const {
    return library.findStimulus(name, classBits, kStimLiveFlags);
  }
  // The live stimuli's names in list order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (stimBase* e = library.stimuli(); e; e = e->nameNext)
      if ((e->flags & kStimFlagDeleted) == 0) names.push_back(e->name);
    return names;
  }
  // Shows the dialog on stimulus name, typing text into the field and
  // pressing button, then Cancel when thenCancel (for a dialog that stays
  // open); the prompt it showed goes to *prompt.
  int Shown(const char* name, const char* text, int button, std::string* prompt = nullptr, bool thenCancel = false) {
    renameStimDialog dialog;
    dialog.setStimulus(Find(name, findClass), &library);
    td::QueueDialogScript([&](HWND dlg) {
      char shown[200] = "";
      GetWindowText(GetDlgItem(dlg, 601), shown, sizeof shown);
      if (prompt) *prompt = shown;
      SetWindowText(GetDlgItem(dlg, 301), text);
      SendMessage(GetDlgItem(dlg, button), BM_CLICK, 0, 0);
      if (thenCancel) SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
    });
    const int result = dialog.run(nullptr);
    renames = dialog.renameCount();
    return result;
  }

  stimLibrary library;
  int renames = 0;
  unsigned findClass = 3;  // the families Shown looks its stimulus up in
};

TEST_F(RenameStimulus, ShownTheFirstWordOfTheFieldBecomesTheName) {
  StartLog();
  std::string prompt;
  EXPECT_EQ(Shown("V1", "  new   name ", IDOK, &prompt), IDOK);
  EXPECT_EQ(prompt, "Rename 'V1' to:");
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"D1", "new", "P1", "VIN"}));
  EXPECT_TRUE(Find("new", 1)->flags & kStimFlagModified);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"V1 PWL new"}));
}

TEST_F(RenameStimulus, IgnoreCancelAndAnEmptyNameChangeNothing) {
  StartLog();
  EXPECT_EQ(Shown("V1", "X", 702), 702);
  EXPECT_EQ(Shown("V1", "X", IDCANCEL), IDCANCEL);
  // An empty name beeps and keeps the dialog open (the script then cancels).
  td::ResetMessageBeepCount();
  EXPECT_EQ(Shown("V1", "   ", IDOK, nullptr, true), IDCANCEL);
  EXPECT_EQ(td::MessageBeepCount(), 1);
  EXPECT_EQ(renames, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"D1", "P1", "V1", "VIN"}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(RenameStimulus, ANamesakeOfTheSameClassIsReplacedOnlyAfterYes) {
  StartLog();
  // Another family's name asks nothing; the stimulus's own name neither,
  // and still counts and is recorded.
  EXPECT_EQ(Shown("V1", "D1", IDOK), IDOK);
  findClass = 2;
  EXPECT_EQ(Shown("D1", "d1", IDOK), IDOK);
  EXPECT_TRUE(Boxes().empty());
  // No keeps the dialog open (then cancelled); Yes replaces.
  EXPECT_EQ(Shown("D1", "P1", IDOK), IDOK);  // D1 digital, P1 analog: no question
  EXPECT_TRUE(Boxes().empty());
  findClass = 1;
  td::QueueMessageBoxAnswer(MSGBOX_NO);
  EXPECT_EQ(Shown("VIN", "P1", IDOK, nullptr, true), IDCANCEL);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{Question("P1")}));
  stimBase* pulse = Find("P1", 1);
  td::QueueMessageBoxAnswer(MSGBOX_YES);
  EXPECT_EQ(Shown("VIN", "P1", IDOK), IDOK);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{Question("P1")}));
  EXPECT_TRUE(pulse->flags & kStimFlagDeleted);
  EXPECT_EQ(Find("P1", 1)->kind, kStimSin);
  EXPECT_EQ(Find("P1", 2)->kind, kStimStim);
  EXPECT_EQ(Names(), (std::vector<std::string>{"D1", "P1", "P1"}));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"V1 PWL D1", "D1 STIM d1", "d1 STIM P1", "VIN SIN P1"}));
}

TEST_F(RenameStimulus, PlaybackReadsTheSeriesAndRecordsItAgain) {
  struct Case {
    const char* lines;
    int result;
    std::vector<std::string> names;
    std::vector<std::string> recorded;
    const char* next;  // what a command reader gets after the dialog
  } cases[] = {
      // The SIN named VIN gives its place to the renamed PWL (playback asks
      // nothing).
      {"V1 PWL VIN\nOK\n", IDOK, {"D1", "P1", "VIN"}, {"V1 PWL VIN"}, "<end>"},
      // A line naming no stimulus (or one of another family) is skipped.
      {"V1 PWL A\nNOPE SIN B\nD1 SIN C\nP1 PULSE   C  D\nOK\nFile Save\n", IDOK, {"A", "C", "D1", "VIN"},
       {"V1 PWL A", "P1 PULSE C"}, "File Save"},
      // The last rename waits for the answer: Cancel or No drops it.
      {"V1 PWL A\nD1 STIM E\nCancel\n", IDCANCEL, {"A", "D1", "P1", "VIN"}, {"V1 PWL A"}, "<end>"},
      {"D1[0] STIM E\nNo\n", 702, {"D1", "P1", "V1", "VIN"}, {}, "<end>"},
      {"d1 digital E\nOK\n", IDOK, {"E", "P1", "V1", "VIN"}, {"D1 STIM E"}, "<end>"},
  };
  for (const Case& c : cases) {
    library.clearStimuli();
    SetUp();
    StartLog();
    Lines(c.lines);
    renameStimDialog dialog;
    dialog.setStimulus(Find("V1", 1), &library);
    EXPECT_EQ(dialog.run(nullptr), c.result) << c.lines;
    EXPECT_EQ(Names(), c.names) << c.lines;
    EXPECT_EQ(Recorded(), c.recorded) << c.lines;
    EXPECT_EQ(Next(), c.next) << c.lines;
    EXPECT_TRUE(Boxes().empty()) << c.lines;
    TearDown();
  }
}

TEST_F(RenameStimulus, ARecordedSeriesReplaysToTheSameLibrary) {
  StartLog();
  EXPECT_EQ(Shown("V1", "W9", IDOK), IDOK);
  td::QueueMessageBoxAnswer(MSGBOX_YES);
  EXPECT_EQ(Shown("P1", "VIN", IDOK), IDOK);
  findClass = 2;
  EXPECT_EQ(Shown("D1", "W9", IDOK), IDOK);
  Boxes();
  const std::vector<std::string> shownNames = Names();
  std::vector<std::string> recorded = Recorded();
  EXPECT_EQ(recorded, (std::vector<std::string>{"V1 PWL W9", "P1 PULSE VIN", "D1 STIM W9"}));
  // The command writes the answer word after the series.
  std::string lines;
  for (const std::string& line : recorded) lines += line + "\n";
  library.clearStimuli();
  SetUp();
  Lines(lines + "OK\n");
  renameStimDialog dialog;
  dialog.setStimulus(nullptr, &library);
  EXPECT_EQ(dialog.run(nullptr), IDOK);
  EXPECT_EQ(dialog.renameCount(), 3);
  EXPECT_EQ(Names(), shownNames);
  EXPECT_EQ(Names(), (std::vector<std::string>{"VIN", "W9", "W9"}));
  EXPECT_EQ(Find("VIN", 1)->kind, kStimPulse);
}

TEST_F(RenameStimulus, PlaybackRefusesANameOverTheFieldsLimit) {
  const std::string longName(kRenameNameRoom, 'N');
  td::QueueMessageBoxAnswer(IDCANCEL);
  Lines("V1 PWL " + longName + "\nOK\n");
  renameStimDialog dialog;
  dialog.setStimulus(Find("V1", 1), &library);
  dialog.run(nullptr);
  EXPECT_EQ(dialog.renameCount(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"D1", "P1", "V1", "VIN"}));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Command file has gotten out of sync on:\nV1 PWL NNN"), std::string::npos) << boxes[0];
}

}  // namespace rename_dialog_test
}  // namespace
