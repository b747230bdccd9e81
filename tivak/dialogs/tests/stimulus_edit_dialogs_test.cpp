// The Stimulus Attributes, Get Stimulus and Parameters dialogs, shown
// through the test driver's dialog scripts and replayed from command-file
// lines. Expected values are the dialogs' rules worked by hand: the checks
// a field fails and their texts, the pairs an answer holds, the lines a
// list shows after each button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "tivak/dialogs/attributes_dialog.h"
#include "tivak/dialogs/get_stimulus_dialog.h"
#include "tivak/dialogs/parameters_dialog.h"
#include "tivak/dialogs/tests/digital_dialogs_fixture.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_param.h"
#include "tivak/view/stim_document.h"

namespace {
namespace stimulus_edit_dialogs_test {

using Dialogs = digital_dialogs_fixture::DigitalDialogs;
using Lines = std::vector<std::string>;
namespace td = kstv::testdriver;

// Runs the edit dialogs against small stimuli and libraries, either by a script queued before
// DoModal that types and clicks while the dialog is open, or by command-file lines handed to
// play(). Scripts copy what they see into locals, and the checks follow once DoModal has returned.
// The fixture's recorded() and boxes() give what came since their last call, so each test reads
// them once per dialog, and sometimes just to empty them. Model texts are compared after the
// dialog has closed, to tell what an answer stored from what was only shown.
std::string param(const stimAnalog& s, int n) {
  const char* t = s.paramText(n);
  return t ? t : "";
}

// Reads a list box as the user sees it, asking for the count and then each line by index. An empty
// list gives an empty vector, and an error count of -1 does the same, since the loop then has no
// turn.
Lines listLines(HWND dlg, int id) {
  Lines lines;
  const LRESULT n = SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // LB_GETTEXTLEN leaves out the terminating NUL that LB_GETTEXT writes, so the buffer is one
    // character longer: "A = 1" needs 6.
    std::string line(static_cast<std::size_t>(
                         SendDlgItemMessage(dlg, id, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
                     '\0');
    SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
    // Going through c_str() drops that NUL again. Kept in the string, it would make each
    // comparison with a literal fail.
    lines.emplace_back(line.c_str());
  }
  return lines;
}

// LB_SETCURSEL does not notify the parent window, so the LBN_SELCHANGE a user's click would send
// is sent by hand. Without it the dialog would not learn of the new selection. This suits a
// single-selection list; the Get list is picked with LB_SETSEL instead.
void selectLine(HWND dlg, int id, int index) {
  SendDlgItemMessage(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The message texts shown (caption taken off).
Lines tails(const Lines& boxes) {
  // A logged box reads "caption|text". Without a bar, find() gives npos, npos + 1 wraps to 0, and
  // the whole string is kept.
  Lines out;
  for (const std::string& box : boxes) out.push_back(box.substr(box.find('|') + 1));
  return out;
}

// An EXP stimulus: <v1> 0, <v2> 5, <td1> 1u, <tc1> 1u, <td2> 2u, <tc2> 1u.
std::unique_ptr<stimAnalog> expStimulus() {
  auto s = std::make_unique<stimAnalog>("V1", kStimExp);
  // The position here is the parameter number used throughout: 1 is <v2> and 4 is <td2>. The
  // dialog's edit field for number n has the control id 301 + n, so these two are 302 and 305.
  const char* texts[] = {"0", "5", "1u", "1u", "2u", "1u"};
  for (int n = 0; n < 6; ++n) s->setParamText(n, std::string(texts[n]));
  return s;
}

// One script makes two attempts. The first OK is refused and leaves the dialog open, so the second
// can correct the field and close it. The boxes are read between the two, which ties the message
// to the first attempt.
TEST_F(Dialogs, AttributesChecksEveryFieldAndStoresTheTextsWithoutBlanks) {
  auto s = expStimulus();
  stimAttributesDialog dialog(*s, 0, nullptr);
  ASSERT_TRUE(dialog.hasTemplate());
  std::string caption, name, label0, shown4;
  Lines firstTry;
  td::QueueDialogScript([&](HWND dlg) {
    char text[200] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    name = digital_dialogs_fixture::DigitalDialogs::text(dlg, 601);
    label0 = digital_dialogs_fixture::DigitalDialogs::text(dlg, 603);
    shown4 = digital_dialogs_fixture::DigitalDialogs::text(dlg, 305);
    // The fall delay 1e-19 above the rise delay of 1u is 1e-13 relative,
    // below the 1e-12 the comparison asks: not greater.
    SetDlgItemText(dlg, 305, "1.0000000000001e-6");
    click(dlg, IDOK);
    firstTry = tails(boxes());
    SetDlgItemText(dlg, 305, "3u");
    // The blank inside the number is dropped when the text is stored: "1 0" becomes "10", not 1.
    SetDlgItemText(dlg, 302, "1 0");
    click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(caption, "EXP Attributes");
  EXPECT_EQ(name, "V1");
  EXPECT_EQ(label0, stimText(8047));
  EXPECT_EQ(shown4, "2u");
  EXPECT_EQ(firstTry, (Lines{"'Fall (rise) delay (sec)' must be greater than 'Rise (fall) delay (sec)'"}));
  EXPECT_EQ(param(*s, 1), "10");
  EXPECT_EQ(param(*s, 4), "3u");
  // Only the two changed parameters are recorded, in parameter order although <td2> was typed
  // first, with the answer word last.
  EXPECT_EQ(recorded(), (Lines{"<v2> 10", "<td2> 3u", "OK"}));
}

// Each case spoils one field of a fresh stimulus, presses OK and expects exactly one message.
// Cancel must then close the dialog with the stimulus as it was and nothing but the answer word
// recorded.
TEST_F(Dialogs, AttributesFieldChecksGiveTheirTexts) {
  struct Case {
    int field;
    const char* text;
    std::string message;
  };
  const std::string tc1 = stimText(8181);
  // The first number is the parameter number. 1e-21 is above zero but still counts as not
  // positive, a <td1> below zero gets the non-negative text, and a field of blanks gets the
  // missing-value text rather than the one for a text that cannot be evaluated.
  const Case cases[] = {
      {3, "0", "'" + tc1 + "' must be positive."},
      {3, "1e-21", "'" + tc1 + "' must be positive."},
      {2, "-1u", "'" + std::string(stimText(8180)) + "' must be non-negative."},
      {1, "abc", "Unable to evaluate '" + std::string(stimText(8152)) + "'."},
      {1, "  ", "Stimulus 'V1' is missing a value for '" + std::string(stimText(8152)) + "'"},
  };
  for (const Case& c : cases) {
    auto s = expStimulus();
    Lines shown;
    // The lambda captures by reference, so everything it fills must outlive DoModal, which runs
    // it.
    td::QueueDialogScript([&](HWND dlg) {
      SetDlgItemText(dlg, 301 + c.field, c.text);
      click(dlg, IDOK);
      shown = tails(boxes());
      click(dlg, IDCANCEL);
    });
    stimAttributesDialog dialog(*s, 0, nullptr);
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL) << c.text;
    EXPECT_EQ(shown, (Lines{c.message})) << c.text;
    EXPECT_EQ(param(*s, 1), "5") << c.text;
    EXPECT_EQ(recorded(), (Lines{"Cancel"})) << c.text;
  }
}

// Apply writes to the stimulus while the dialog is still open, so Cancel has to restore the
// earlier texts rather than just drop the edits. The value is sampled inside the script because by
// the time DoModal returns it is "5" again.
TEST_F(Dialogs, AttributesApplyThenCancelPutsTheStimulusBackAndLeavesTheLibraryUnmodified) {
  auto s = expStimulus();
  bool appliedSeen = false;
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 302, "7");
    click(dlg, stimAttributesDialog::kApply);
    appliedSeen = param(*s, 1) == "7";
    click(dlg, IDCANCEL);
  });
  {
    stimAttributesDialog dialog(*s, 0, nullptr);
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    // The change state is asked while the dialog still exists; the stimulus and the library state
    // are checked after its destructor has run.
    EXPECT_EQ(dialog.changeState(), stimEditDialog::kUnchanged);
  }
  EXPECT_TRUE(appliedSeen);
  EXPECT_EQ(param(*s, 1), "5");
  EXPECT_FALSE(state->isModified());
  // The Apply leaves no line behind: a replay of this session needs only the Cancel.
  EXPECT_EQ(recorded(), (Lines{"Cancel"}));

  // OK without a change records only the answer word and modifies nothing.
  td::QueueDialogScript([&](HWND dlg) { click(dlg, IDOK); });
  {
    stimAttributesDialog dialog(*s, 0, nullptr);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(recorded(), (Lines{"OK"}));
  EXPECT_FALSE(state->isModified());
}

// No script is queued here: the played lines do the typing and the answering. The last case shows
// that a refused OK ends as a recorded "Cancel", with the stimulus unchanged.
TEST_F(Dialogs, AttributesReplaysKeywordLinesAndRecordsWhatChanged) {
  struct Case {
    const char* lines;
    std::string v2, td2;
    Lines recorded, messages;
    bool modified;
  };
  // Only differences count: "<v2> 5" repeats the value already held, so it is neither recorded nor
  // a modification, while "<v2> 12" is both.
  const Case cases[] = {
      // Keywords match in any letter case; the value is trimmed.
      {"<V2>   12 \n<td2> 4u\nOK\n", "12", "4u", {"<v2> 12", "<td2> 4u", "OK"}, {}, true},
      {"<v2> 5\nOK\n", "5", "2u", {"OK"}, {}, false},
      {"<v2> 12\nCancel\n", "5", "2u", {"Cancel"}, {}, false},
      // A line naming no parameter is passed over; reading goes on to OK.
      {"<vx> 9\n<v2> 12\nOK\n", "12", "2u", {"<v2> 12", "OK"}, {}, true},
      // The source ends before an answer word: nothing read is taken.
      {"<v2> 12\n", "5", "2u", {}, {}, false},
      // A replayed fall delay below the rise delay is refused as a typed one.
      {"<td2> 0.5u\nOK\n",
       "5",
       "2u",
       {"Cancel"},
       {"'Fall (rise) delay (sec)' must be greater than 'Rise (fall) delay (sec)'"},
       false},
  };
  for (const Case& c : cases) {
    auto s = expStimulus();
    // Some cases leave the modified flag set, so it is cleared each time; otherwise a later case
    // expecting false would fail for an earlier one's change.
    state->setModified(false);
    play(c.lines);
    {
      stimAttributesDialog dialog(*s, 0, nullptr);
      dialog.DoModal(nullptr);
    }
    EXPECT_EQ(param(*s, 1), c.v2) << c.lines;
    EXPECT_EQ(param(*s, 4), c.td2) << c.lines;
    EXPECT_EQ(recorded(), c.recorded) << c.lines;
    EXPECT_EQ(tails(boxes()), c.messages) << c.lines;
    EXPECT_EQ(state->isModified(), c.modified) << c.lines;
  }
}

// A library of two analog and two digital stimuli.
std::shared_ptr<stimLibrary> mixedLibrary(bool withAnalog) {
  auto library = std::make_shared<stimLibrary>();
  std::vector<std::unique_ptr<stimBase>> made;
  // Leaving out the analog pair gives a library of one family, for which the Get dialog shows no
  // family boxes.
  if (withAnalog) {
    made.push_back(std::make_unique<stimAnalog>("VIN", kStimPulse));
    made.push_back(std::make_unique<stimAnalog>("AREF", kStimSin));
  }
  // The stimuli go in as VIN, AREF, DATA, CLK, which is not name order. A list showing AREF, CLK,
  // DATA, VIN therefore proves the ordering and does not just echo the insertion.
  made.push_back(std::make_unique<stimDigital>("DATA", kStimBus, 8));
  made.push_back(std::make_unique<stimDigital>("CLK", kStimClock, 1));
  for (auto& entry : made) library->addStimulus(entry, nullptr, false);
  return library;
}

// What a shown dialog records, played back to a fresh dialog, gives the
// same state: the attributes' changed texts, the Get answer.
TEST_F(Dialogs, RecordedLinesReplayToTheSameState) {
  struct Typed {
    int field;
    const char* text;
  };
  // "4 u" has a blank that storing removes, so the replay must reach the stored text rather than
  // the typed one. The empty case records "OK" alone and must replay as no change.
  const std::vector<std::vector<Typed>> cases = {
      {{1, "12"}, {4, "4 u"}},
      {{0, "-1"}},
      {},
  };
  for (const auto& typed : cases) {
    auto shown = expStimulus();
    td::QueueDialogScript([&](HWND dlg) {
      for (const Typed& t : typed) SetDlgItemText(dlg, 301 + t.field, t.text);
      click(dlg, IDOK);
    });
    {
      stimAttributesDialog dialog(*shown, 0, nullptr);
      EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    }
    const Lines lines = recorded();
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    auto replayed = expStimulus();
    play(text);
    {
      stimAttributesDialog dialog(*replayed, 0, nullptr);
      EXPECT_EQ(dialog.DoModal(nullptr), IDOK) << text;
    }
    for (int n = 0; n < 6; ++n) EXPECT_EQ(param(*replayed, n), param(*shown, n)) << text;
    // The replay records its own lines too, and they must equal the ones it was given, so a
    // recording can be replayed and recorded again without drifting.
    EXPECT_EQ(recorded(), lines) << text;
  }

  auto library = mixedLibrary(true);
  int filter = kGetAnalog | kGetDigital;
  td::QueueDialogScript([&](HWND dlg) {
    SendDlgItemMessage(dlg, getStimulusDialog::kList, LB_SETSEL, TRUE, 0);
    SendDlgItemMessage(dlg, getStimulusDialog::kList, LB_SETSEL, TRUE, 3);
    click(dlg, IDOK);
  });
  std::string shownAnswer;
  {
    getStimulusDialog dialog(&filter, nullptr, library.get(), nullptr, 0);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    dialog.takeAnswer(&shownAnswer);
  }
  EXPECT_EQ(shownAnswer, "AREF SIN VIN PULSE");
  const Lines lines = recorded();
  // The first recorded line is the answer and the second the closing word. at() throws if either
  // was not recorded, which fails the test instead of reading past the end.
  play(lines.at(0) + "\n" + lines.at(1) + "\n");
  std::string replayedAnswer;
  {
    getStimulusDialog dialog(&filter, nullptr, library.get(), nullptr, 0);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    dialog.takeAnswer(&replayedAnswer);
  }
  EXPECT_EQ(replayedAnswer, shownAnswer);
  EXPECT_EQ(recorded(), lines);
}

TEST_F(Dialogs, GetListsKindAndNameAndNarrowsByFamily) {
  auto library = mixedLibrary(true);
  // The extra bit 0x100 is there to show that writing the choice back changes only the family
  // bits.
  int filter = kGetAnalog | kGetDigital | 0x100;
  getStimulusDialog dialog(&filter, nullptr, library.get(), "Add Traces", 0);
  // Nothing is excluded because the library holds both families; a missing one would be reported
  // here even before the dialog is shown.
  EXPECT_EQ(dialog.excluded(), 0);
  Lines both, digitalOnly;
  bool analogChecked = false;
  td::QueueDialogScript([&](HWND dlg) {
    both = listLines(dlg, getStimulusDialog::kList);
    analogChecked = IsDlgButtonChecked(dlg, getStimulusDialog::kAnalogBox) == BST_CHECKED;
    // Clicking the checked box turns the analog family off and the list is refilled at once. The
    // indices used next count in the shorter list: 0 is CLK and 1 is DATA, where before they were
    // AREF and CLK.
    click(dlg, getStimulusDialog::kAnalogBox);
    digitalOnly = listLines(dlg, getStimulusDialog::kList);
    // CLK and DATA, in list order, whatever order they are picked in.
    SendDlgItemMessage(dlg, getStimulusDialog::kList, LB_SETSEL, TRUE, 1);
    SendDlgItemMessage(dlg, getStimulusDialog::kList, LB_SETSEL, TRUE, 0);
    click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_TRUE(analogChecked);
  // The library's name order.
  EXPECT_EQ(both, (Lines{"SIN\tAREF", "CLOCK\tCLK", "BUS\tDATA", "PULSE\tVIN"}));
  EXPECT_EQ(digitalOnly, (Lines{"CLOCK\tCLK", "BUS\tDATA"}));
  // The caller's filter keeps the choice and its other bits.
  EXPECT_EQ(filter, kGetDigital | 0x100);
  std::string answer;
  dialog.takeAnswer(&answer);
  // The list shows kind, tab, name, but the answer turns each pair round to name, blank, kind.
  EXPECT_EQ(answer, "CLK CLOCK DATA BUS");
  EXPECT_EQ(recorded(), (Lines{"CLK CLOCK DATA BUS", "OK"}));
}

// With one family there is nothing to narrow, so the box does not exist at all, and the absent
// family is reported as excluded. OK with no line picked keeps the text the caller passed in.
TEST_F(Dialogs, GetOfAOneFamilyLibraryHasNoBoxesAndAnEmptyOneListsABlank) {
  auto digital = mixedLibrary(false);
  int filter = kGetAnalog | kGetDigital;
  Lines listed;
  bool hasBox = true;
  td::QueueDialogScript([&](HWND dlg) {
    listed = listLines(dlg, getStimulusDialog::kList);
    hasBox = GetDlgItem(dlg, getStimulusDialog::kAnalogBox) != nullptr;
    click(dlg, IDOK);
  });
  getStimulusDialog dialog(&filter, "preset", digital.get(), nullptr, 0);
  EXPECT_EQ(dialog.excluded(), kGetAnalog);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(listed, (Lines{"CLOCK\tCLK", "BUS\tDATA"}));
  EXPECT_FALSE(hasBox);
  EXPECT_EQ(dialog.answer(), "preset");  // nothing picked

  stimLibrary empty;
  // An empty library still gives one line, a single blank. Picking it answers that blank, not a
  // pair of name and kind.
  EXPECT_EQ(getStimulusEntries(kGetAnalog | kGetDigital, &empty), (Lines{" "}));
  EXPECT_EQ(getStimulusAnswer({" "}, {0}, ""), " ");
}

TEST_F(Dialogs, GetAnswerIsCutAtItsRoom) {
  // 300 entries "PULSE\tNAMEnnn" give pairs "NAMEnnn PULSE" of 13 characters
  // and a blank: 2000 characters are reached inside the 143rd pair.
  Lines items;
  std::vector<int> all;
  for (int i = 0; i < 300; ++i) {
    items.push_back("PULSE\tNAME" + std::to_string(100 + i));
    all.push_back(i);
  }
  const std::string answer = getStimulusAnswer(items, all, "");
  EXPECT_EQ(answer.size(), kGetAnswerSize);
  EXPECT_EQ(answer.substr(0, 28), "NAME100 PULSE NAME101 PULSE ");
  // The 142 whole pairs take 142 * 14 = 1988 characters and leave 12. The next pair, "NAME242
  // PULSE", has 13, so it ends as "NAME242 PULS": the cut is by characters, not by pairs.
  EXPECT_EQ(answer.substr(142 * 14), std::string("NAME242 PULSE").substr(0, 2000 - 142 * 14));
}

// The first line is taken as the answer and the next must be an answer word. Cancel changes the
// result but the answer read before it stays. Any other second line raises the out-of-sync box,
// and answering that with Cancel makes DoModal return 0.
TEST_F(Dialogs, GetReplaysItsAnswerLineWithoutAWindow) {
  struct Case {
    const char* lines;
    int result;
    std::string answer;
    bool outOfSync;
  };
  const Case cases[] = {
      {"VIN PULSE DATA BUS\nOK\n", IDOK, "VIN PULSE DATA BUS", false},
      {"VIN PULSE\nCancel\n", IDCANCEL, "VIN PULSE", false},
      {"VIN PULSE\nDATA BUS\nOK\n", 0, "VIN PULSE", true},
  };
  auto library = mixedLibrary(true);
  for (const Case& c : cases) {
    int filter = kGetAnalog | kGetDigital;
    play(c.lines);
    // Answers are emptied and queued per case, so one left unused cannot answer another case's
    // box.
    td::ClearMessageBoxAnswers();
    if (c.outOfSync) td::QueueMessageBoxAnswer(IDCANCEL);
    getStimulusDialog dialog(&filter, nullptr, library.get(), nullptr, 0);
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.lines;
    EXPECT_EQ(dialog.answer(), c.answer) << c.lines;
    const Lines shown = boxes();
    EXPECT_EQ(shown.size(), c.outOfSync ? 1u : 0u) << c.lines;
    if (c.outOfSync && !shown.empty())
      EXPECT_NE(shown[0].find("Command file has gotten out of sync on:\nDATA BUS"), std::string::npos);
    // Detaches the source, so a dialog opened later does not go on reading from this case's lines.
    g_playback.active = nullptr;
  }
}

// A library holding parameters A = 1 and B = 2.
std::shared_ptr<stimLibrary> paramLibrary() {
  auto library = std::make_shared<stimLibrary>();
  library->parseParameter("A=1", false, nullptr);
  library->parseParameter("B=2", false, nullptr);
  // Clears the flag after filling, so that modified() afterwards tells only of what the dialog
  // did.
  library->setModified(false);
  return library;
}

// Save looks at the name: "X=1" adds a third line, and "X=2" replaces it instead of adding a
// fourth. The lines come back with blanks around the equals sign, whatever was typed.
TEST_F(Dialogs, ParametersSaveAddsThenReplacesAndBadTextsWarn) {
  auto library = paramLibrary();
  state->setLibrary(library);
  Lines opened, afterX1, afterX2, warnings;
  td::QueueDialogScript([&](HWND dlg) {
    opened = listLines(dlg, stimParamDialog::kList);
    SetDlgItemText(dlg, stimParamDialog::kDefinition, "X=1");
    click(dlg, stimParamDialog::kSave);
    afterX1 = listLines(dlg, stimParamDialog::kList);
    SetDlgItemText(dlg, stimParamDialog::kDefinition, "X=2");
    click(dlg, stimParamDialog::kSave);
    afterX2 = listLines(dlg, stimParamDialog::kList);
    // Empties the box log, so that the warnings collected below come from the four bad texts
    // alone.
    boxes();
    for (const char* bad : {"", ".5", "X", "=5"}) {
      SetDlgItemText(dlg, stimParamDialog::kDefinition, bad);
      click(dlg, stimParamDialog::kSave);
    }
    warnings = tails(boxes());
    // OK first saves a text left in the field. The last bad one, "=5", would be refused and keep
    // the dialog open, so the field is cleared.
    SetDlgItemText(dlg, stimParamDialog::kDefinition, "");
    click(dlg, IDOK);
  });
  {
    stimParamDialog dialog(*library);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(opened, (Lines{"A = 1", "B = 2"}));
  EXPECT_EQ(afterX1, (Lines{"A = 1", "B = 2", "X = 1"}));
  EXPECT_EQ(afterX2, (Lines{"A = 1", "B = 2", "X = 2"}));
  EXPECT_EQ(warnings, (Lines{"You must specify a parameter to save", "Invalid parameter name", "Syntax error",
                             "Syntax error"}));
  ASSERT_NE(library->findParameter("X", kStimLiveFlags), nullptr);
  EXPECT_EQ(static_cast<stimParam*>(library->findParameter("X", kStimLiveFlags))->paramLine(), "X = 2");
  EXPECT_TRUE(library->modified());
  EXPECT_EQ(recorded(), Lines{});  // the dialog records nothing
}

// After a delete the next line is selected and shown in the field, so the second delete works
// without a new selection. When the last line goes, the field is emptied and the selection becomes
// -1, and OK then has no text to save.
TEST_F(Dialogs, ParametersDeleteSelectsTheNextLineAndTheLastLeavesNone) {
  auto library = paramLibrary();
  state->setLibrary(library);
  Lines warned, afterFirst, afterLast;
  std::string fieldAfterFirst, fieldAfterLast;
  int selectedAfterLast = 0;
  td::QueueDialogScript([&](HWND dlg) {
    click(dlg, stimParamDialog::kDelete);
    warned = tails(boxes());
    selectLine(dlg, stimParamDialog::kList, 0);
    click(dlg, stimParamDialog::kDelete);
    afterFirst = listLines(dlg, stimParamDialog::kList);
    fieldAfterFirst = text(dlg, stimParamDialog::kDefinition);
    click(dlg, stimParamDialog::kDelete);
    afterLast = listLines(dlg, stimParamDialog::kList);
    fieldAfterLast = text(dlg, stimParamDialog::kDefinition);
    selectedAfterLast = static_cast<int>(SendDlgItemMessage(dlg, stimParamDialog::kList, LB_GETCURSEL, 0, 0));
    click(dlg, IDOK);
  });
  {
    stimParamDialog dialog(*library);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(dialog.selectedIndex(), -1);
  }
  EXPECT_EQ(warned, (Lines{"You must select a parameter to delete"}));
  EXPECT_EQ(afterFirst, (Lines{"B = 2"}));
  EXPECT_EQ(fieldAfterFirst, "B = 2");
  EXPECT_EQ(afterLast, Lines{});
  EXPECT_EQ(fieldAfterLast, "");
  EXPECT_EQ(selectedAfterLast, -1);
  EXPECT_EQ(library->countParameters(kStimLiveFlags), 0);
}

TEST_F(Dialogs, ParametersLineLongerThanADefinitionIsShownAndDeletedWhole) {
  // A parameter read from a file may hold a value far longer than the
  // field's 127 characters: its line is "L = " and the 400 letters.
  auto library = paramLibrary();
  const std::string value(400, 'v');
  ASSERT_EQ(library->parseParameter(("L=" + value).c_str(), false, nullptr), 0);
  state->setLibrary(library);
  const std::string line = "L = " + value;
  Lines opened, afterDelete;
  std::string field;
  td::QueueDialogScript([&](HWND dlg) {
    opened = listLines(dlg, stimParamDialog::kList);
    selectLine(dlg, stimParamDialog::kList, 2);
    field = text(dlg, stimParamDialog::kDefinition);
    click(dlg, stimParamDialog::kDelete);
    afterDelete = listLines(dlg, stimParamDialog::kList);
    // The field is cleared so that OK closes the dialog without saving a definition left there.
    SetDlgItemText(dlg, stimParamDialog::kDefinition, "");
    click(dlg, IDOK);
  });
  {
    stimParamDialog dialog(*library);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(opened, (Lines{"A = 1", "B = 2", line}));
  EXPECT_EQ(field, line);
  EXPECT_EQ(afterDelete, (Lines{"A = 1", "B = 2"}));
  EXPECT_EQ(library->findParameter("L", kStimLiveFlags), nullptr);
}

// Apply has already changed the library and the delete comes after it, so Cancel must undo both
// steps, not only those since the Apply.
TEST_F(Dialogs, ParametersApplyThenCancelUndoesEverything) {
  auto library = paramLibrary();
  state->setLibrary(library);
  const std::uint16_t before = library->m_changeCounter;
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, stimParamDialog::kDefinition, "A=5");
    click(dlg, stimParamDialog::kApply);
    selectLine(dlg, stimParamDialog::kList, 0);  // B = 2
    click(dlg, stimParamDialog::kDelete);
    click(dlg, IDCANCEL);
  });
  {
    stimParamDialog dialog(*library);
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  }
  Lines left;
  // Walks the library's own name chain rather than the dialog's list, skipping entries with a flag
  // outside kStimLiveFlags, so an entry that is still chained but not live is not counted as left.
  for (stimBase* e = library->parameters(); e; e = e->nameNext)
    if ((e->flags & ~kStimLiveFlags) == 0) left.push_back(static_cast<stimParam*>(e)->paramLine());
  EXPECT_EQ(left, (Lines{"A = 1", "B = 2"}));
  EXPECT_FALSE(library->modified());
  // The views notice: the counter moved on.
  EXPECT_NE(library->m_changeCounter, before);

  // OK with a bad text left in the field saves it first and stays open.
  Lines shown;
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, stimParamDialog::kDefinition, "X");
    click(dlg, IDOK);
    shown = tails(boxes());
    SetDlgItemText(dlg, stimParamDialog::kDefinition, "Y=3");
    click(dlg, IDOK);
  });
  {
    stimParamDialog dialog(*library);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(shown, (Lines{"Syntax error"}));
  EXPECT_NE(library->findParameter("Y", kStimLiveFlags), nullptr);
  // The cancelled dialog left this flag false, so it is the saved "Y=3" that set it.
  EXPECT_TRUE(library->modified());
}

}  // namespace stimulus_edit_dialogs_test
}  // namespace
