// The New Stimulus and Change Stimulus Type dialogs, shown (driven through
// their windows) and replayed from command-file lines, over a library that
// holds a PULSE P1, a BUS DATA of 4 bits and a STIM S1. Expected templates,
// buttons, answers and objects follow the dialogs' rules case by case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "tivak/dialogs/new_stimulus_dialog.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_pwl.h"

namespace {
namespace new_stimulus_dialog_test {

namespace td = kstv::testdriver;

// What a shown dialog offered: the enabled kind buttons, the checked one,
// the name field's text and whether it could be edited.
struct Offer {
  // In ascending order of button id, since Read walks the ids upwards; the expected lists must be
  // written in that order to compare equal.
  std::vector<int> enabled;
  // Stays 0 when no button is checked. If several were, the highest id would be kept, because Read
  // overwrites it on each hit.
  int checked = 0;
  std::string name;
  bool nameEnabled = false;
};

// Takes its snapshot through the dialog's controls, not its C++ object, so it must run inside a
// dialog script while the window exists. A kind button the template lacks is skipped, which lets
// one loop over 101..108 serve the full, analog and digital templates.
Offer Read(HWND dlg) {
  Offer offer;
  for (int id = 101; id <= 108; ++id) {
    HWND button = GetDlgItem(dlg, id);
    if (!button) continue;
    if (IsWindowEnabled(button)) offer.enabled.push_back(id);
    if (SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED) offer.checked = id;
  }
  char text[200] = "";
  GetWindowText(GetDlgItem(dlg, 301), text, sizeof text);
  offer.name = text;
  offer.nameEnabled = IsWindowEnabled(GetDlgItem(dlg, 301)) != 0;
  return offer;
}

// BM_CLICK is sent, not posted, so the dialog has handled the click by the time Press returns and
// the next script line sees its effect.
void Press(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
// Sets the state of each kind button itself, because BM_SETCHECK does not clear the other buttons
// of a group. It also sends the dialog no click notice, so the choice counts only when the dialog
// reads its buttons at OK.
void Check(HWND dlg, int id) {
  for (int b = 101; b <= 108; ++b)
    if (HWND button = GetDlgItem(dlg, b)) SendMessage(button, BM_SETCHECK, b == id ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Each test gets a library of its own with the same three entries, so names such as X1 or Q7 are
// free while P1, DATA and S1 are taken.
class NewStimulus : public partdialogtest::DialogLines {
 protected:
  void SetUp() override {
    DialogLines::SetUp();
    Add(std::make_unique<stimAnalog>("P1", kStimPulse));
    Add(std::make_unique<stimDigital>("DATA", kStimBus, 4));
    Add(std::make_unique<stimDigital>("S1", kStimStim, 1));
  }
  // An answer of 0 means the entry went in. A failing ASSERT leaves only Add, so SetUp would still
  // go on to the next entry.
  void Add(std::unique_ptr<stimBase> entry) {
    stimBase* existing = nullptr;
    ASSERT_EQ(library.addStimulus(entry, &existing, false), 0);
  }
  stimLibrary library;
};

// The dialogs are built but never run: template and preliminary kind are already settled by the
// constructor. A restriction of 1 or 2 wins over the setting, so kAllowDigital with 1 still gives
// DLGNEWSTIMANA and kStimSin. With 0 or no restriction the setting decides.
TEST_F(NewStimulus, TheTemplateFollowsTheRestrictionAndTheFamiliesSetting) {
  struct Case {
    int allow;
    // The dialog takes a pointer, so -1 is turned into nullptr below; 0 is passed as a real value
    // and must act the same.
    int restriction;  // -1: none given
    const char* templ;
    int kind;
  } cases[] = {
      {kAllowBoth, -1, "DLGNEWSTIM", kStimSin},        {kAllowBoth, 0, "DLGNEWSTIM", kStimSin},
      {kAllowBoth, 1, "DLGNEWSTIMANA", kStimSin},      {kAllowBoth, 2, "DLGNEWSTIMDIG", kStimClock},
      {kAllowDigital, 0, "DLGNEWSTIMDIG", kStimClock}, {kAllowDigital, 1, "DLGNEWSTIMANA", kStimSin},
      {kAllowAnalog, 0, "DLGNEWSTIMANA", kStimSin},    {kAllowAnalog, 2, "DLGNEWSTIMDIG", kStimClock},
  };
  stimOptions options;
  setStimEditorOptions(&options);
  for (const Case& c : cases) {
    // Set before the dialog is built, as the constructor is what reads it.
    options.allowAD.m_value = c.allow;
    newStimulusDialog dialog(library, c.restriction < 0 ? nullptr : &c.restriction, nullptr, true, nullptr);
    EXPECT_STREQ(dialog.templateName(), c.templ) << c.allow << " " << c.restriction;
    EXPECT_EQ(dialog.kind(), c.kind) << c.allow << " " << c.restriction;
  }
  // The editor's options point at a local of this test, so they are cleared before it goes out of
  // scope. The loop uses only EXPECT, which never returns early past this line.
  setStimEditorOptions(nullptr);
}

// The initial text has the form of a command line: name, optional width in brackets, kind.
// "DATA[4] BUS" therefore shows the name DATA without its width and checks button 108.
TEST_F(NewStimulus, ShownItOffersTheKindsOfItsFamilyAndPreselectsTheLinesKind) {
  struct Case {
    int restriction;
    const char* initial;
    std::vector<int> enabled;
    int checked;
    const char* name;
  } cases[] = {
      // A digital kind under the analog restriction: the first button, EXP.
      {1, "X1 CLOCK", {101, 102, 103, 104, 105}, 101, "X1"},
      // An analog kind under the digital restriction: Clock.
      {2, "X1 SIN", {106, 107, 108}, 106, "X1"},
      {0, "X1 PWL", {101, 102, 103, 104, 105, 106, 107, 108}, 103, "X1"},
      {0, "DATA[4] BUS", {101, 102, 103, 104, 105, 106, 107, 108}, 108, "DATA"},
      // No initial text: the preliminary kind.
      {0, nullptr, {101, 102, 103, 104, 105, 106, 107, 108}, 105, ""},
  };
  for (const Case& c : cases) {
    newStimulusDialog dialog(library, &c.restriction, c.initial, true, nullptr);
    Offer offer;
    // Queued before run, because run is modal and returns only once the script has ended the
    // dialog. Cancel is pressed so that the case with an empty name can close too.
    td::QueueDialogScript([&](HWND dlg) {
      offer = Read(dlg);
      Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.run(nullptr), IDCANCEL) << (c.initial ? c.initial : "-");
    EXPECT_EQ(offer.enabled, c.enabled) << (c.initial ? c.initial : "-");
    EXPECT_EQ(offer.checked, c.checked) << (c.initial ? c.initial : "-");
    EXPECT_EQ(offer.name, c.name) << (c.initial ? c.initial : "-");
    EXPECT_TRUE(offer.nameEnabled);
  }
}

TEST_F(NewStimulus, OkAnswersTheFirstWordAndTheCheckedKind) {
  newStimulusDialog dialog(library, nullptr, nullptr, true, "Make One");
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {
    char text[100] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    // An empty name is refused and the dialog stays.
    SetWindowText(GetDlgItem(dlg, 301), "   ");
    Press(dlg, IDOK);
    // Leading blanks are skipped and the first word is split: "Q7[8]" gives the name Q7 and the
    // width 8, and "second" is dropped.
    SetWindowText(GetDlgItem(dlg, 301), "  Q7[8]  second ");
    Check(dlg, 108);
    Press(dlg, IDOK);
  });
  EXPECT_EQ(dialog.run(nullptr), IDOK);
  EXPECT_EQ(caption, "Make One");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error|Please give the stimulus a name."}));
  EXPECT_EQ(dialog.name(), "Q7");
  EXPECT_EQ(dialog.kind(), kStimBus);
  EXPECT_EQ(dialog.busWidth(), 8);
  // The library holds no Q7, so there is no stimulus to report; the replay test below has the
  // opposite case with DATA.
  EXPECT_EQ(dialog.existing(), nullptr);
  std::unique_ptr<stimBase> made = dialog.createStimulus();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, kStimBus);
  EXPECT_EQ(static_cast<stimDigital&>(*made).width(), 8);
}

// The name field is filled but disabled, and button 102 is checked from the pulse's own kind.
// Choosing 103 changes only the answered kind: name and existing() still refer to the pulse.
TEST_F(NewStimulus, ChangeTypeKeepsTheNameAndPreselectsTheStimulussKind) {
  stimBase* pulse = library.findStimulus("P1", 1, kStimLiveFlags);
  changeTypeDialog dialog(library, nullptr, pulse, nullptr);
  Offer offer;
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {
    offer = Read(dlg);
    char text[100] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    Check(dlg, 103);
    Press(dlg, IDOK);
  });
  EXPECT_EQ(dialog.run(nullptr), IDOK);
  EXPECT_EQ(caption, "Change Stimulus Type");
  EXPECT_EQ(offer.checked, 102);
  EXPECT_EQ(offer.name, "P1");
  EXPECT_FALSE(offer.nameEnabled);
  EXPECT_EQ(dialog.name(), "P1");
  EXPECT_EQ(dialog.kind(), kStimPwl);
  EXPECT_EQ(dialog.existing(), pulse);
}

// No dialog script is queued here; run gets its answer from the lines. It must consume them up to
// and including OK or Cancel and no further, so "File Save" is still there for the next command
// reader.
TEST_F(NewStimulus, ReplayReadsOneStimulusLineAndTheAnswer) {
  struct Case {
    const char* lines;
    int result;
    const char* name;
    int kind;
    // The number in brackets, 0 when the line gives none: "DATA[4]=0 BUS" answers 4, and the value
    // after the equals sign does not touch it.
    int width;
    const char* next;  // what a command reader gets after the dialog
    bool outOfSync;
  } cases[] = {
      {"CLK CLOCK\nOK\n", IDOK, "CLK", kStimClock, 0, "<end>", false},
      {"DATA[4]=0 BUS\nOK\nFile Save\n", IDOK, "DATA", kStimBus, 4, "File Save", false},
      {"S1 STIM\nCancel\n", IDCANCEL, "S1", kStimStim, 0, "<end>", false},
      {"OK\n", IDOK, "", kStimSin, 0, "<end>", false},
      // A family word alone answers the family (the command then asks
      // again within it), whatever the template offers.
      {"N1 ANALOG\nOK\n", IDOK, "N1", kStimAnalogKind, 0, "<end>", false},
      {"N2 digital\nOK\n", IDOK, "N2", kStimDigitalKind, 0, "<end>", false},
      // A second stimulus line is out of sync (the box's OK puts it back).
      {"A1 SIN\nA2 SIN\nOK\n", 0, "A1", kStimSin, 0, "A2 SIN", true},
  };
  for (const Case& c : cases) {
    Lines(c.lines);
    newStimulusDialog dialog(library, nullptr, nullptr, true, nullptr);
    EXPECT_EQ(dialog.run(nullptr), c.result) << c.lines;
    EXPECT_EQ(dialog.name(), c.name) << c.lines;
    EXPECT_EQ(dialog.kind(), c.kind) << c.lines;
    EXPECT_EQ(dialog.busWidth(), c.width) << c.lines;
    EXPECT_EQ(Next(), c.next) << c.lines;
    const std::vector<std::string> boxes = Boxes();
    if (c.outOfSync) {
      // An ASSERT, since the next line indexes the first box and must not run on an empty list.
      ASSERT_EQ(boxes.size(), 1u) << c.lines;
      EXPECT_NE(boxes[0].find("Command file has gotten out of sync on:\nA2 SIN"), std::string::npos) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty()) << c.lines;
    }
  }
  // The existing stimulus of the name comes with the answer.
  Lines("DATA[4] BUS\nOK\n");
  newStimulusDialog dialog(library, nullptr, nullptr, true, nullptr);
  EXPECT_EQ(dialog.run(nullptr), IDOK);
  // Compared by address: existing() has to be the library's own entry, not an equal copy.
  EXPECT_EQ(dialog.existing(), library.findStimulus("DATA", 2, kStimLiveFlags));
}

// A refused line answers 0, which is neither IDOK nor IDCANCEL, and leaves the name empty. The
// caller can thus tell a broken replay from a user's Cancel.
TEST_F(NewStimulus, ReplayRefusesWhatTheDialogCouldNotAnswer) {
  const int analogOnly = 1;
  // One letter past kNewStimNameMost. SIN is allowed under the analog restriction, so only the
  // length can get this line refused.
  const std::string longName(kNewStimNameMost + 1, 'N');
  const std::string lines[] = {"X1 CLOCK\nOK\n", "=1 STIM\nOK\n", longName + " SIN\nOK\n"};
  for (const std::string& text : lines) {
    // Must be queued before run, which raises the box. Cancel is the other answer to the out of
    // sync box, whose OK is covered in the test above.
    td::QueueMessageBoxAnswer(IDCANCEL);
    Lines(text);
    newStimulusDialog dialog(library, &analogOnly, nullptr, true, nullptr);
    EXPECT_EQ(dialog.run(nullptr), 0) << text;
    EXPECT_EQ(dialog.name(), "") << text;
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << text;
    EXPECT_NE(boxes[0].find("Command file has gotten out of sync on:\n"), std::string::npos) << boxes[0];
  }
  // Change Stimulus Type presets OK, yet a line out of step answers
  // nothing: the caller must not remake the stimulus.
  stimBase* pulse = library.findStimulus("P1", 1, kStimLiveFlags);
  // The first text fails on a digital kind under the analog restriction. The second starts with an
  // acceptable line and fails on the one after it, so even a kind already taken must not lead to
  // an OK.
  for (const char* text : {"P1 CLOCK\nOK\n", "P1 PWL\nP1 SIN\nOK\n"}) {
    td::QueueMessageBoxAnswer(IDCANCEL);
    Lines(text);
    changeTypeDialog change(library, &analogOnly, pulse, nullptr);
    EXPECT_EQ(change.run(nullptr), 0) << text;
    EXPECT_EQ(Boxes().size(), 1u) << text;
  }
}

TEST_F(NewStimulus, ChangeTypeReplayOfAPulseToPwlKeepsTheName) {
  stimBase* pulse = library.findStimulus("P1", 1, kStimLiveFlags);
  Lines("P1 PWL\nOK\n");
  changeTypeDialog dialog(library, nullptr, pulse, nullptr);
  EXPECT_EQ(dialog.run(nullptr), IDOK);
  EXPECT_EQ(dialog.name(), "P1");
  EXPECT_EQ(dialog.kind(), kStimPwl);
  // Makes a separate object owned by the caller. The pulse in the library is untouched, which is
  // why the second dialog below can still start from kStimPulse.
  std::unique_ptr<stimBase> made = dialog.createStimulus();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name, "P1");
  EXPECT_EQ(made->kind, kStimPwl);
  // Only "OK": the stimulus's own kind, answered OK.
  Lines("OK\n");
  changeTypeDialog again(library, nullptr, pulse, nullptr);
  EXPECT_EQ(again.run(nullptr), IDOK);
  EXPECT_EQ(again.kind(), kStimPulse);
}

TEST_F(NewStimulus, TheAnsweredKindMakesItsObject) {
  struct Case {
    const char* line;
    int kind;
    int width;     // digital kinds
    // For "B2[3]=5 BUS" the value 5 is 101 in binary, so bit 0 is 1 and BIT_1 is expected; without
    // a value the bit is BIT_0.
    int firstBit;  // the state of bit 0 at time 0 (digital kinds)
  } cases[] = {
      {"E1 EXP", kStimExp, 0, 0},       {"U1 PULSE", kStimPulse, 0, 0}, {"W1 PWL", kStimPwl, 0, 0},
      {"F1 SFFM", kStimSffm, 0, 0},     {"N1 SIN", kStimSin, 0, 0},     {"C1 CLOCK", kStimClock, 1, BIT_0},
      {"G1=1 STIM", kStimStim, 1, BIT_1}, {"B1 BUS", kStimBus, 1, BIT_0},  // width 0 becomes 1
      {"B2[3]=5 BUS", kStimBus, 3, BIT_1},
  };
  for (const Case& c : cases) {
    Lines(std::string(c.line) + "\nOK\n");
    newStimulusDialog dialog(library, nullptr, nullptr, true, nullptr);
    ASSERT_EQ(dialog.run(nullptr), IDOK) << c.line;
    std::unique_ptr<stimBase> made = dialog.createStimulus();
    ASSERT_NE(made, nullptr) << c.line;
    EXPECT_EQ(made->kind, c.kind) << c.line;
    // The cast sorts the made objects into families. A digital kind that came out as an analog
    // object would land in the else branch, where its expected width of 1 or 3 fails against 0.
    if (auto* digital = dynamic_cast<stimDigital*>(made.get())) {
      EXPECT_EQ(digital->width(), c.width) << c.line;
      const stimElement* first = digital->tree.nonEmptyChildAfter(nullptr);
      // Has to hold before the static_cast below, which is valid only for a transition.
      ASSERT_TRUE(first && first->isTransition()) << c.line;
      EXPECT_EQ(static_cast<const stimTransition*>(first)->value.get(0), c.firstBit) << c.line;
    } else {
      EXPECT_EQ(c.width, 0) << c.line;
    }
  }
  // A refused OK leaves kind 0, which makes nothing.
  newStimulusDialog refused(library, nullptr, nullptr, true, nullptr);
  // With no initial text the name is empty, so OK is refused and the dialog stays up for Cancel to
  // end it. A new dialog of this sort starts at kStimSin, so the 0 checked below is set during the
  // run.
  td::QueueDialogScript([](HWND dlg) {
    Press(dlg, IDOK);
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(refused.run(nullptr), IDCANCEL);
  EXPECT_EQ(refused.kind(), 0);
  EXPECT_EQ(refused.createStimulus(), nullptr);
  Boxes();
}

}  // namespace new_stimulus_dialog_test
}  // namespace
