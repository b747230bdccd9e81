// The clock's attributes dialog, shown through the test driver's dialog
// scripts and replayed from command-file lines. Expected texts and numbers
// are worked by hand from the dialog's rules (a duty cycle of 1 or more is
// a percentage, comparisons between fields, the form switch's 1/x); the
// messages are the program's own words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulator/util/engineering_text.h"
#include "tivak/dialogs/clock_dialog.h"
#include "tivak/dialogs/stim_edit_dialog.h"
#include "tivak/dialogs/tests/digital_dialogs_fixture.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"

namespace {
namespace clock_dialog_test {

using digital_dialogs_fixture::DigitalDialogs;
using Lines = std::vector<std::string>;
namespace td = kstv::testdriver;

// CLK in period form: period 20n, on time 10n, initial value 0, no delay.
void makeClock(stimDigital& clock, int variant, const char* p0, const char* p1) {
  clock.clockVariant = variant;
  const char* texts[] = {p0, p1, "0", "0"};
  for (int i = 0; i < 4; ++i) clock.setParam(i, texts[i]);
  clock.buildClock();
}

std::string param(const stimDigital& clock, int n) {
  const char* text = clock.paramText(n);
  return text ? text : "";
}

Lines messages() {
  Lines tails;
  for (const std::string& box : td::MessageBoxLog()) tails.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return tails;
}

TEST_F(DigitalDialogs, ClockOkChecksEachFieldAndStoresWhatChanged) {
  struct Case {
    int variant;
    int field;
    const char* typed;
    Lines messages;        // a refused field leaves the dialog open: Cancel then
    const char* stored;    // the parameter's text afterwards
    Lines recorded;
  };
  const char* onTimeEqual = "'On time (sec)' must be less than 'Period (sec)'";
  const Case cases[] = {
      // The on time equal to the period.
      {kClockPeriodForm, 1, "20n", {onTimeEqual}, "10n", {"Cancel"}},
      // Within 1e-12 of the period counts as equal.
      {kClockPeriodForm, 1, "20.0000000000001n", {onTimeEqual}, "10n", {"Cancel"}},
      {kClockPeriodForm, 0, "", {"Stimulus 'CLK' is missing a value for 'Period (sec)'"}, "20n", {"Cancel"}},
      {kClockPeriodForm, 0, "x%y", {"Unable to evaluate 'Period (sec)'."}, "20n", {"Cancel"}},
      {kClockPeriodForm, 0, "-5n", {"'Period (sec)' must be non-negative."}, "20n", {"Cancel"}},
      // Blanks inside a field go too.
      {kClockPeriodForm, 1, "5 n", {}, "5n", {"<ontime> 5n", "OK"}},
      // A duty cycle of 50 is 50 %.
      {kClockFrequencyForm, 1, "50", {}, "0.5", {"<dutycycle> 0.5", "OK"}},
      {kClockFrequencyForm, 1, "0.25", {}, "0.25", {"OK"}},
      // The initial value's list: the parameter follows its selection.
      {kClockPeriodForm, 2, "1", {}, "1", {"<iv> 1", "OK"}},
  };
  for (const Case& c : cases) {
    stimDigital clock("CLK", kStimClock, 1);
    makeClock(clock, c.variant, c.variant == kClockPeriodForm ? "20n" : "50meg",
              c.variant == kClockPeriodForm ? "10n" : "0.25");
    state->setModified(false);
    const bool refused = !c.messages.empty();
    {
      clockDialog dialog(clock, 0);
      td::QueueDialogScript([&](HWND dlg) {
        if (c.field == 2)
          SendDlgItemMessage(dlg, clockDialog::kInitialValue, CB_SETCURSEL, 1, 0);
        else
          SetDlgItemText(dlg, stimEditDialog::kFirstField + c.field, c.typed);
        click(dlg, IDOK);
        if (refused) click(dlg, IDCANCEL);
      });
      EXPECT_EQ(dialog.DoModal(nullptr), refused ? IDCANCEL : IDOK) << c.typed;
    }
    EXPECT_EQ(messages(), c.messages) << c.typed;
    EXPECT_EQ(param(clock, c.field), c.stored) << c.typed;
    EXPECT_EQ(recorded(), c.recorded) << c.typed;
    EXPECT_EQ(state->isModified(), c.recorded.size() > 1) << c.typed;
  }
}

TEST_F(DigitalDialogs, ClockTakesAtMost498CharactersOfAField) {
  // 499 zeros typed as the delay: a valid 0, of which 498 characters are
  // read.
  stimDigital clock("CLK", kStimClock, 1);
  makeClock(clock, kClockPeriodForm, "20n", "10n");
  const std::string typed(499, '0');
  {
    clockDialog dialog(clock, 0);
    td::QueueDialogScript([&](HWND dlg) {
      SetDlgItemText(dlg, stimEditDialog::kFirstField + 3, typed.c_str());
      click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(param(clock, 3), std::string(498, '0'));
}

TEST_F(DigitalDialogs, ClockFormSwitchConvertsPeriodAndOnTimeToFrequencyAndDutyCycle) {
  stimDigital clock("CLK", kStimClock, 1);
  makeClock(clock, kClockPeriodForm, "20n", "5n");
  std::string freq, duty, label0, label1;
  bool frequencyChecked = false;
  {
    clockDialog dialog(clock, 0);
    td::QueueDialogScript([&](HWND dlg) {
      click(dlg, clockDialog::kFrequencyForm);
      freq = text(dlg, 301);
      duty = text(dlg, 302);
      label0 = text(dlg, 603);
      label1 = text(dlg, 604);
      frequencyChecked = IsDlgButtonChecked(dlg, clockDialog::kFrequencyForm) == BST_CHECKED;
      click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  // 1/20n = 50 MHz; 5n of 20n is a quarter.
  double f = 0;
  ASSERT_TRUE(evaluateParamText(stimWithoutBlanks(freq), &f)) << freq;
  EXPECT_NEAR(f, 5e7, 1e-3);
  EXPECT_NE(freq.find('H'), std::string::npos) << freq;
  EXPECT_EQ(stimWithoutBlanks(duty), "0.25");
  EXPECT_EQ(label0, "Frequency (Hz)");
  EXPECT_EQ(label1, "Duty cycle (%)");
  EXPECT_TRUE(frequencyChecked);
  EXPECT_EQ(clock.clockVariant, kClockFrequencyForm);
  const std::string freqText = stimWithoutBlanks(EngToText(5e7, 'H', 13));
  EXPECT_EQ(recorded(), (Lines{"<freq> " + freqText, "<dutycycle> 0.25", "OK"}));
  EXPECT_TRUE(state->isModified());
}

TEST_F(DigitalDialogs, ClockRecordedLinesReplayToTheSameClock) {
  // Shown: the form switched to frequency and a duty cycle of 50 typed;
  // the recorded lines then played to a fresh 20n/10n clock.
  stimDigital clock("CLK", kStimClock, 1);
  makeClock(clock, kClockPeriodForm, "20n", "10n");
  {
    clockDialog dialog(clock, 0);
    td::QueueDialogScript([&](HWND dlg) {
      click(dlg, clockDialog::kFrequencyForm);
      SetDlgItemText(dlg, 302, "50");
      click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  const Lines lines = recorded();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "<dutycycle> 0.5");
  stimDigital again("CLK", kStimClock, 1);
  makeClock(again, kClockPeriodForm, "20n", "10n");
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  play(text);
  {
    clockDialog dialog(again, 0);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(again.clockVariant, kClockFrequencyForm);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(param(again, n), param(clock, n)) << n;
  EXPECT_EQ(recorded(), lines);
}

TEST_F(DigitalDialogs, ClockApplyThenCancelPutsTheClockBackUnmodified) {
  stimDigital clock("CLK", kStimClock, 1);
  makeClock(clock, kClockPeriodForm, "20n", "10n");
  std::string afterApply;
  {
    clockDialog dialog(clock, 0);
    td::QueueDialogScript([&](HWND dlg) {
      SetDlgItemText(dlg, 301, "40n");
      click(dlg, clockDialog::kApply);
      afterApply = param(clock, 0);
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  }
  EXPECT_EQ(afterApply, "40n");
  EXPECT_EQ(param(clock, 0), "20n");
  EXPECT_EQ(recorded(), (Lines{"Cancel"}));
  EXPECT_FALSE(state->isModified());
}

TEST_F(DigitalDialogs, ClockReplayTakesItsLinesAndRefusesAClockWithoutPeriodOrOnTime) {
  struct Case {
    const char* lines;
    int variant;
    const char* p0;
    const char* p1;
    Lines recorded;
    Lines messages;
  };
  const Case cases[] = {
      {"<period> 40n\n<ontime> 10n\nOK\n", kClockPeriodForm, "40n", "10n", {"<period> 40n", "OK"}, {}},
      // The same text in another letter case is no change.
      {"<ontime> 10N\nOK\n", kClockPeriodForm, "20n", "10n", {"OK"}, {}},
      {"<freq> 1meg\n<dutycycle> 50\nOK\n", kClockFrequencyForm, "1meg", "0.5",
       {"<freq> 1meg", "<dutycycle> 0.5", "OK"}, {}},
      {"<period> 30n\nCancel\n", kClockPeriodForm, "20n", "10n", {"Cancel"}, {}},
      // Refused before the clock is made again: it keeps what it had.
      {"<ontime> 0\nOK\n", kClockPeriodForm, "20n", "10n", {"Cancel"}, {"'On time (sec)' must be positive."}},
      {"<period> 0\nOK\n", kClockPeriodForm, "20n", "10n", {"Cancel"}, {"'Period (sec)' must be positive."}},
      {"<period> -1n\nOK\n", kClockPeriodForm, "20n", "10n", {"Cancel"}, {"'Period (sec)' must be non-negative."}},
      {"<ontime> 30n\nOK\n", kClockPeriodForm, "20n", "10n", {"Cancel"},
       {"'On time (sec)' must be less than 'Period (sec)'"}},
      {"<freq> 0\nOK\n", kClockPeriodForm, "20n", "10n", {"Cancel"}, {"'Frequency (Hz)' must be positive."}},
  };
  for (const Case& c : cases) {
    stimDigital clock("CLK", kStimClock, 1);
    makeClock(clock, kClockPeriodForm, "20n", "10n");
    state->setModified(false);
    play(c.lines);
    {
      clockDialog dialog(clock, 0);
      dialog.DoModal(nullptr);
    }
    EXPECT_EQ(clock.clockVariant, c.variant) << c.lines;
    EXPECT_EQ(param(clock, 0), c.p0) << c.lines;
    EXPECT_EQ(param(clock, 1), c.p1) << c.lines;
    EXPECT_EQ(recorded(), c.recorded) << c.lines;
    EXPECT_EQ(messages(), c.messages) << c.lines;
    EXPECT_EQ(state->isModified(), c.recorded.size() > 1) << c.lines;
  }
}

TEST_F(DigitalDialogs, ClockReplayOnANewClockSetsItsFormAndTwoParameters) {
  // A clock as New makes it: frequency form, no texts. The command file's
  // lines after "CLK CLOCK" / "OK".
  stimDigital clock("CLK", kStimClock, 1);
  play("<period> 20n\n<ontime> 10n\nOK\n");
  {
    clockDialog dialog(clock, 0);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(clock.clockVariant, kClockPeriodForm);
  EXPECT_EQ(param(clock, 0), "20n");
  EXPECT_EQ(param(clock, 1), "10n");
  EXPECT_EQ(messages(), Lines{});
  EXPECT_EQ(recorded(), (Lines{"<period> 20n", "<ontime> 10n", "OK"}));
  EXPECT_TRUE(state->isModified());
}

}  // namespace clock_dialog_test
}  // namespace
