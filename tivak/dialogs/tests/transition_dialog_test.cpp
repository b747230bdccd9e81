// The transition and state dialog of a digital stimulus, shown through the
// test driver's dialog scripts. The stimulus is a 4-bit bus without a time
// step: 0 at 0, 0101 10ns later, 1111 10ns after that. Expected times and
// messages are worked by hand from the dialog's rules (offsets from the
// previous transition, the state's duration, the smallest step 1e-15).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/util/engineering_text.h"
#include "tivak/dialogs/digital_dialogs.h"
#include "tivak/dialogs/tests/digital_dialogs_fixture.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_tree.h"

namespace {
namespace transition_dialog_test {

using digital_dialogs_fixture::DigitalDialogs;
using Lines = std::vector<std::string>;
namespace td = kstv::testdriver;

struct Bus {
  Bus() : stimulus("DATA", kStimBus, 4) {
    initial = const_cast<stimTransition*>(stimulus.tree.firstTransition());
    middle = stimrows::addTransition(stimulus.tree, 10e-9, "0101");
    last = stimrows::addTransition(stimulus.tree, 10e-9, "1111");
    stimulus.displayRadix = RADIX_HEX;
  }
  stimDigital stimulus;
  stimTransition* initial = nullptr;
  stimTransition* middle = nullptr;
  stimTransition* last = nullptr;
};

Lines messages() {
  Lines tails;
  for (const std::string& box : td::MessageBoxLog()) tails.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return tails;
}

std::string e(double v, char unit) { return EngToText(v, unit, 13); }

TEST_F(DigitalDialogs, TransitionDialogShowsAStateTheFirstTransitionAndTheLastOne) {
  Bus bus;
  struct Shown {
    std::string summary, start, duration, label, value;
    bool startEnabled = false, incrementEnabled = false;
  };
  auto show = [&](stimTransition* t, const char* tmpl) {
    digTransitionDialog dialog(bus.stimulus, t, 0);
    EXPECT_TRUE(dialog.canOpen());
    EXPECT_EQ(dialog.editsState(), std::string(tmpl) == "DLGDIGSTATE");
    Shown s;
    td::QueueDialogScript([&](HWND dlg) {
      s.summary = text(dlg, digTransitionDialog::kSummary);
      s.start = text(dlg, digTransitionDialog::kStart);
      s.duration = text(dlg, digTransitionDialog::kDuration);
      s.label = text(dlg, digTransitionDialog::kValueLabel);
      s.value = text(dlg, digTransitionDialog::kValue);
      s.startEnabled = enabled(dlg, digTransitionDialog::kStart);
      s.incrementEnabled = enabled(dlg, digTransitionDialog::kIncrement);
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    return s;
  };
  // The middle one starts a state that the last one ends.
  const Shown state = show(bus.middle, "DLGDIGSTATE");
  EXPECT_EQ(state.summary, " " + e(10e-9, 's') + " (+" + e(10e-9, 's') + " after prev.)");
  EXPECT_EQ(state.start, "+" + e(10e-9, 's'));
  EXPECT_EQ(state.duration, e(10e-9, 's'));
  EXPECT_EQ(state.label, "&Value:");
  EXPECT_EQ(state.value, "5;H");  // 0101 in the bus's hexadecimal
  EXPECT_TRUE(state.startEnabled);
  EXPECT_TRUE(state.incrementEnabled);
  // The first transition: its start and increments are not offered.
  const Shown first = show(bus.initial, "DLGDIGSTATE");
  EXPECT_EQ(first.summary, " Initial Transition");
  EXPECT_FALSE(first.startEnabled);
  EXPECT_FALSE(first.incrementEnabled);
  EXPECT_EQ(first.value, "0");
  // The last one has no state to end.
  const Shown last = show(bus.last, "DLGDIGTRANS");
  EXPECT_EQ(last.value, "All bits 1");
  // One bit at 1 shows the one-bit list's "1".
  stimDigital bit("S1", kStimStim, 1);
  stimTransition* high = stimrows::addTransition(bit.tree, 10e-9, "1");
  {
    digTransitionDialog dialog(bit, high, 0);
    std::string value;
    td::QueueDialogScript([&](HWND dlg) {
      value = text(dlg, digTransitionDialog::kValue);
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(value, "1");
  }
  // An element that is no transition cannot be edited.
  digTransitionDialog none(bus.stimulus, nullptr, 0);
  EXPECT_FALSE(none.canOpen());
}

TEST_F(DigitalDialogs, TransitionDialogTellsALoopsTransitionsFromTheStimulusEnds) {
  // 0 at 0, then a loop of 3 holding 0101 5ns in and 1111 5ns later. The
  // loop's first transition follows the stimulus's first one: its start
  // and increments are offered. Its last one ends the loop: later
  // transitions move with it, so the shift switch is on and fixed.
  stimDigital stimulus("DATA", kStimBus, 4);
  auto* loop = new stimRepeat(4, 3);
  stimulus.tree.insert(loop, nullptr);
  stimTransition* inFirst = stimrows::addTransition(*loop, 5e-9, "0101");
  stimTransition* inLast = stimrows::addTransition(*loop, 5e-9, "1111");
  stimulus.displayRadix = RADIX_HEX;
  struct Case {
    stimTransition* transition;
    bool state;
    bool startEnabled, incrementEnabled, shiftChecked;
  };
  const Case cases[] = {
      {inFirst, true, true, true, false},
      {inLast, false, true, true, true},
  };
  for (const Case& c : cases) {
    digTransitionDialog dialog(stimulus, c.transition, 0);
    ASSERT_TRUE(dialog.canOpen());
    EXPECT_EQ(dialog.editsState(), c.state);
    std::string summary;
    bool startEnabled = false, incrementEnabled = false, shiftChecked = false;
    td::QueueDialogScript([&](HWND dlg) {
      summary = text(dlg, digTransitionDialog::kSummary);
      startEnabled = enabled(dlg, digTransitionDialog::kStart);
      incrementEnabled = enabled(dlg, digTransitionDialog::kIncrement);
      shiftChecked = IsDlgButtonChecked(dlg, digTransitionDialog::kShift) == BST_CHECKED;
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_NE(summary, " Initial Transition") << summary;
    EXPECT_EQ(startEnabled, c.startEnabled) << summary;
    EXPECT_EQ(incrementEnabled, c.incrementEnabled) << summary;
    EXPECT_EQ(shiftChecked, c.shiftChecked) << summary;
  }
}

TEST_F(DigitalDialogs, TransitionDialogOkChecksTimesAndValuesBeforeWritingThem) {
  struct Case {
    const char* start;
    const char* duration;
    const char* value;
    int button;
    Lines messages;  // refused: the dialog stays open (Cancel then)
    double middleDelta, lastDelta;
    const char* middleBits;  // most significant first
  };
  const std::string one = e(1e-15, 's');
  // The previous transition is at 0: the lowest start is 1e-15 after it,
  // the same as an offset and as a time.
  const std::string atLeast = "The start time must be at least +" + one + " (" + one + ").";
  const Case cases[] = {
      // A later start keeps the state's duration: the last one moves too.
      {"+15n", "10n", "5;H", 101, {}, 15e-9, 10e-9, "0101"},
      // An absolute start: the offset is the time less the previous one's.
      {"12n", "3n", "3;H", 101, {}, 12e-9, 3e-9, "0011"},
      {"+1010;B", "10n", "1010;B", 101, {"'+1010;B' is not a valid start time."}, 10e-9, 10e-9, "0101"},
      {"+5c", "10n", "5;H", 101, {"There is no time step defined for this stimulus, so times may not be specified in cycles."},
       10e-9, 10e-9, "0101"},
      {"+10n", "x", "5;H", 101, {"'x' is not a valid duration."}, 10e-9, 10e-9, "0101"},
      {"+10n", "0", "5;H", 101, {"The duration must be at least " + one + "."}, 10e-9, 10e-9, "0101"},
      {"+0", "10n", "5;H", 101, {atLeast}, 10e-9, 10e-9, "0101"},
      // Digits outside the radix are said, not read as X.
      {"+10n", "10n", "G;H", 101, {"'G;H' is not a value this stimulus can take."}, 10e-9, 10e-9, "0101"},
      {"+10n", "10n", "102;B", 101, {"'102;B' is not a value this stimulus can take."}, 10e-9, 10e-9, "0101"},
      {"+10n", "10n", "X (Unknown)", 102, {"An increment or decrement transition must have a numeric value."},
       10e-9, 10e-9, "0101"},
      {"+10n", "10n", "Z (High Impedance)", 101, {}, 10e-9, 10e-9, "ZZZZ"},
  };
  for (const Case& c : cases) {
    Bus bus;
    const bool refused = !c.messages.empty();
    {
      digTransitionDialog dialog(bus.stimulus, bus.middle, 0);
      td::QueueDialogScript([&](HWND dlg) {
        SetDlgItemText(dlg, digTransitionDialog::kStart, c.start);
        SetDlgItemText(dlg, digTransitionDialog::kDuration, c.duration);
        SetDlgItemText(dlg, digTransitionDialog::kValue, c.value);
        click(dlg, c.button);
        click(dlg, IDOK);
        if (refused) click(dlg, IDCANCEL);
      });
      EXPECT_EQ(dialog.DoModal(nullptr), refused ? IDCANCEL : IDOK) << c.start << " " << c.value;
    }
    EXPECT_EQ(messages(), c.messages) << c.start << " " << c.value;
    EXPECT_NEAR(bus.middle->delta, c.middleDelta, 1e-21) << c.start;
    EXPECT_NEAR(bus.last->delta, c.lastDelta, 1e-21) << c.start;
    char bits[8] = "";
    bus.middle->value.format(bits, sizeof bits, RADIX_BIN);
    EXPECT_STREQ(bits, c.middleBits) << c.start << " " << c.value;
  }
}

TEST_F(DigitalDialogs, TransitionDialogSaysAPlayingFileCannotDriveIt) {
  Bus bus;
  td::QueueMessageBoxAnswer(IDCANCEL);
  play("+15n\nOK\n");
  digTransitionDialog dialog(bus.stimulus, bus.middle, 0);
  EXPECT_EQ(dialog.DoModal(nullptr), 0);
  const Lines shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("STIM Trans editing not implemented yet for ipc"), std::string::npos) << shown[0];
  EXPECT_NEAR(bus.middle->delta, 10e-9, 1e-21);
}

}  // namespace transition_dialog_test
}  // namespace
