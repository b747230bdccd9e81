// The repeat loop and digital row dialogs, shown through the test driver's
// dialog scripts and replayed from command-file lines. Expected values are
// the dialogs' rules worked by hand: the radices a width offers, the counts
// a loop keeps, the lines each answer records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "simulator/util/engineering_text.h"
#include "tivak/dialogs/digital_dialogs.h"
#include "tivak/dialogs/tests/digital_dialogs_fixture.h"
#include "tivak/dialogs/tests/digital_dialogs_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/stim_document.h"

namespace {
namespace digital_dialogs_test {

using digital_dialogs_fixture::DigitalDialogs;
using Lines = std::vector<std::string>;
namespace td = kstv::testdriver;

const std::string kWidthMessage8 = "Bus width for STIM 'DATA' must be between 1 & 255.  Value set to 8.";

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(DigitalDialogs, BusAttributesOffersTheRadicesOfTheWidthAndTakesTheWidthOnOk) {
  stimDigital bus("DATA", kStimBus, 8);
  addRow(bus, kRadixHex, 0);
  busAttributesDialog dialog(0, 0, nullptr);
  ASSERT_TRUE(dialog.hasRow());
  Lines at8, at40, at1;
  std::string name, shownWidth, after256;
  td::QueueDialogScript([&](HWND dlg) {
    name = text(dlg, busAttributesDialog::kName);
    shownWidth = text(dlg, busAttributesDialog::kWidth);
    at8 = comboLines(dlg, busAttributesDialog::kRadix);
    SetDlgItemText(dlg, busAttributesDialog::kWidth, "1");
    at1 = comboLines(dlg, busAttributesDialog::kRadix);
    SetDlgItemText(dlg, busAttributesDialog::kWidth, "40");
    at40 = comboLines(dlg, busAttributesDialog::kRadix);
    // A width outside 1..255 is put back at once to the width taken last.
    SetDlgItemText(dlg, busAttributesDialog::kWidth, "256");
    after256 = text(dlg, busAttributesDialog::kWidth);
    click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(name, "DATA");
  EXPECT_EQ(shownWidth, "8");
  EXPECT_EQ(at8, (Lines{"Decimal", "Hexadecimal", "Octal", "Binary"}));
  EXPECT_EQ(at1, (Lines{"Binary", "Display as Signal"}));
  EXPECT_EQ(at40, (Lines{"Hexadecimal", "Octal", "Binary"}));
  EXPECT_EQ(after256, "40");
  EXPECT_EQ(dialog.width(), 40);
}

TEST_F(DigitalDialogs, BusAttributesReplaysItsLinesAndRecordsWhatChanged) {
  struct Case {
    const char* lines;
    int width, radix;  // the row's radix after
    bool bars;
    Lines recorded;
    Lines messages;
    bool modified;
  };
  // Start: a bus of 8 bits shown in hexadecimal, no repeat bars.
  // "Decimal" at width 40 is no radix of the width: the preferred radix
  // (hexadecimal) stays. A width line without its number, or with one out
  // of range, is reported and passed over.
  const Case cases[] = {
      {"Width 40\nDecimal\nOK\n", 40, kRadixHex, false, {"Width 40", "OK"}, {}, true},
      {"Binary\nRepeat\nOK\n", 8, kRadixBin, true, {"Binary", "Repeat", "OK"}, {}, true},
      {"Width 256\nOK\n", 8, kRadixHex, false, {"OK"}, {kWidthMessage8}, false},
      {"Width x\nOK\n", 8, kRadixHex, false, {"OK"}, {"Missing arguments in command: Width x"}, false},
      {"width 1\nSignal\nOK\n", 1, 0, false, {"Signal", "Width 1", "OK"}, {}, true},
      {"Octal\nWidth 16\nCancel\n", 8, kRadixHex, false, {"Cancel"}, {}, false},
  };
  for (const Case& c : cases) {
    stimDigital bus("DATA", kStimBus, 8);
    state->plot(0).digital[0] = stimRowEntry{&bus, kRadixHex, 0};
    area().traceCount = 1;
    state->setModified(false);
    play(c.lines);
    {
      busAttributesDialog dialog(0, 0, nullptr);
      dialog.DoModal(nullptr);
    }
    const stimRowEntry& row = state->plot(0).digital[0];
    EXPECT_EQ(bus.width(), c.width) << c.lines;
    EXPECT_EQ(row.radix, c.radix) << c.lines;
    EXPECT_EQ((row.flags & kStimRowShowRepeats) != 0, c.bars) << c.lines;
    EXPECT_EQ(recorded(), c.recorded) << c.lines;
    Lines tails;
    for (const std::string& box : boxes()) tails.push_back(box.substr(box.find('|') + 1));
    EXPECT_EQ(tails, c.messages) << c.lines;
    EXPECT_EQ(state->isModified(), c.modified) << c.lines;
    state->plot(0).digital[0] = stimRowEntry{};
    area().traceCount = 0;
  }
}

TEST_F(DigitalDialogs, BusAttributesRecordedLinesReplayToTheSameRow) {
  // Shown: a width typed, a radix row chosen, perhaps the repeat bars
  // clicked; the recorded lines then played to a fresh row of the same bus.
  // The radix is recorded before the width: from 40 bits to 8 in Decimal,
  // "Decimal" comes while the played bus is still 40 bits wide, where
  // Decimal is not offered, and must still be the radix once it is 8.
  struct Case {
    int width, radix;  // the row at the start
    const char* typed;
    int radixRow;      // in the list of the typed width
    bool clickBars;
    Lines recorded;
    int radixAfter;
  };
  const Case cases[] = {
      // Hexadecimal, Octal, Binary at 40 bits.
      {8, kRadixHex, "40", 1, true, {"Octal", "Width 40", "Repeat", "OK"}, kRadixOct},
      // Decimal, Hexadecimal, Octal, Binary at 8 bits.
      {40, kRadixHex, "8", 0, false, {"Decimal", "Width 8", "OK"}, kRadixDec},
      // Binary, Display as Signal at 1 bit; then 8 bits in Decimal.
      {1, kRadixSignal, "8", 0, false, {"Decimal", "Width 8", "OK"}, kRadixDec},
  };
  for (const Case& c : cases) {
    stimDigital bus("DATA", kStimBus, c.width);
    addRow(bus, c.radix, 0);
    {
      busAttributesDialog dialog(0, 0, nullptr);
      td::QueueDialogScript([&](HWND dlg) {
        SetDlgItemText(dlg, busAttributesDialog::kWidth, c.typed);
        SendDlgItemMessage(dlg, busAttributesDialog::kRadix, CB_SETCURSEL, static_cast<WPARAM>(c.radixRow), 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(busAttributesDialog::kRadix, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dlg, busAttributesDialog::kRadix)));
        if (c.clickBars) click(dlg, busAttributesDialog::kRepeatBars);
        click(dlg, IDOK);
      });
      EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    }
    const Lines lines = recorded();
    EXPECT_EQ(lines, c.recorded) << c.typed;
    stimDigital again("DATA", kStimBus, c.width);
    state->plot(0).digital[0] = stimRowEntry{&again, c.radix, 0};
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    play(text);
    {
      busAttributesDialog dialog(0, 0, nullptr);
      EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    }
    EXPECT_EQ(again.width(), std::atoi(c.typed)) << c.typed;
    EXPECT_EQ(state->plot(0).digital[0].radix, c.radixAfter) << c.typed;
    EXPECT_EQ((state->plot(0).digital[0].flags & kStimRowShowRepeats) != 0, c.clickBars) << c.typed;
    EXPECT_EQ(recorded(), lines) << c.typed;
    state->plot(0).digital[0] = stimRowEntry{};
    area().traceCount = 0;
  }
}

// A stimulus whose tree is: 0 at time 0, then a loop of count 3 holding
// one transition 5 after the loop's start.
struct LoopStimulus {
  LoopStimulus() : stimulus("S1", kStimStim, 1) {
    loop = new stimRepeat(1, 3);
    stimulus.tree.insert(loop, nullptr);
    stimrows::addTransition(*loop, 5, "1");
  }
  stimDigital stimulus;
  stimRepeat* loop = nullptr;
};

TEST_F(DigitalDialogs, RepeatLoopShowsTheLoopAndTakesItsNewCount) {
  LoopStimulus s;
  std::string name, start, level, current, field;
  {
    repeatLoopDialog dialog(s.stimulus, *s.loop, nullptr);
    td::QueueDialogScript([&](HWND dlg) {
      name = text(dlg, repeatLoopDialog::kName);
      start = text(dlg, repeatLoopDialog::kStart);
      level = text(dlg, repeatLoopDialog::kLevel);
      current = text(dlg, repeatLoopDialog::kCurrent);
      field = text(dlg, repeatLoopDialog::kNewCount);
      SetDlgItemText(dlg, repeatLoopDialog::kNewCount, " -5 ");
      click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(name, "S1");
  // Measured from its first transition (syntacticRepeats off): 0 + 5.
  EXPECT_EQ(start, std::string(EngToText(5, 's', 13)));
  EXPECT_EQ(level, "1");
  EXPECT_EQ(current, "3");
  EXPECT_EQ(field, "3");
  EXPECT_EQ(s.loop->count, -1);
  EXPECT_EQ(recorded(), (Lines{"-1", "OK"}));
  EXPECT_TRUE(state->isModified());
}

TEST_F(DigitalDialogs, RepeatLoopReplayKeepsTheCountForZeroAndCancel) {
  struct Case {
    const char* lines;
    double count;
    Lines recorded;
    bool modified;
  };
  const Case cases[] = {
      {"-5\nOK\n", -1, {"-1", "OK"}, true},
      {"0\nOK\n", 3, {"3", "OK"}, false},
      {"7\nCancel\n", 3, {"3", "Cancel"}, false},
      {"2\n12\nOK\n", 12, {"12", "OK"}, true},
      {"3\nOK\n", 3, {"3", "OK"}, false},
  };
  for (const Case& c : cases) {
    LoopStimulus s;
    state->setModified(false);
    play(c.lines);
    {
      repeatLoopDialog dialog(s.stimulus, *s.loop, nullptr);
      dialog.DoModal(nullptr);
    }
    EXPECT_EQ(s.loop->count, c.count) << c.lines;
    EXPECT_EQ(recorded(), c.recorded) << c.lines;
    EXPECT_EQ(state->isModified(), c.modified) << c.lines;
  }
}

}  // namespace digital_dialogs_test
}  // namespace

namespace {
namespace digital_dialogs_fuzz_test {

// As the fuzzer runs it: no plot window, only the editor's state.
TEST(DigitalDialogsFuzz, EveryReplayKeepsWidthRadixCountAndClockInRange) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  stimOptions options;
  setStimEditorOptions(&options);
  kstv::testing::ReplayFuzzCorpus("tivak/dialogs/tests/digital_dialogs_corpus", 11, DigitalDialogsFuzzOne);
  setStimEditorOptions(nullptr);
  DesktopReset();
}

}  // namespace digital_dialogs_fuzz_test
}  // namespace
