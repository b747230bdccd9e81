// The part name, symbol setup and comparator dialogs driven headless: shown
// through the test driver's dialog scripts, and replayed from lines played
// as a received text is. Expected values are the dialogs' rules worked by
// hand (the name's blanks and case, the stages' words, which settings an OK
// may change); the warnings are the program's own words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "parts/app/parts_program.h"
#include "parts/app/pt_menu.h"
#include "parts/app/parts_startup.h"
#include "parts/dialogs/comparator_dialog.h"
#include "parts/dialogs/part_name_dialog.h"
#include "parts/dialogs/symbol_setup_dialog.h"
#include "parts/dialogs/tests/part_name_dialogs_fuzz.h"
#include "parts/kinds/vcomp.h"
#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/files.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "winlayer/wl_app.h"
#include "zovad/commands/command_language.h"

namespace {
namespace part_name_dialogs_test {

namespace td = kstv::testdriver;

// Gives each test a headless desktop in its own directory, an application object and the five
// symbol settings in a known state. Settings, playback, command log and test driver queues are
// shared by the whole process, so they are put back for each test.
class PartDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    app = std::make_unique<wlApp>(nullptr, nullptr, SW_SHOWNORMAL);
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
    partsSymbolKeys& keys = partsSymbolSettings();
    keys.alwaysCreateSymbol.m_value = 1;
    keys.symbolPathAsModel.m_value = 1;
    keys.useInternalBaseSymbol.m_value = 1;
    keys.userSymLibPath.Set("(none)");
    keys.baseSymLibPath.Set("(none)");
    // Comes after the values, since Set() marks a key as changed. The tests then start from the
    // state "10 10 (none)0 10 (none)0".
    for (CSettingKey* key : allKeys()) key->m_changed = 0;
  }
  void TearDown() override {
    // The playback holds a raw pointer to the source member, so it is cleared before the fixture
    // goes away.
    g_playback.active = nullptr;
    StopCommandLog();
    td::ClearDialogScripts();
    td::ClearMessageBoxAnswers();
    app.reset();
    DesktopReset();
  }
  static std::vector<CSettingKey*> allKeys() {
    partsSymbolKeys& k = partsSymbolSettings();
    return {&k.alwaysCreateSymbol, &k.symbolPathAsModel, &k.userSymLibPath, &k.useInternalBaseSymbol,
            &k.baseSymLibPath};
  }
  // Every key's value and change mark, to compare before and after.
  static std::string keysState() {
    // Writes value and mark side by side for each key, in the order always create, path as model,
    // user library, internal base symbol, base library. "01" is thus a value of 0 with its mark
    // set.
    const partsSymbolKeys& k = partsSymbolSettings();
    char text[1400];
    std::snprintf(text, sizeof text, "%d%d %d%d %s%d %d%d %s%d", k.alwaysCreateSymbol.m_value,
                  k.alwaysCreateSymbol.m_changed, k.symbolPathAsModel.m_value, k.symbolPathAsModel.m_changed,
                  k.userSymLibPath.m_value, k.userSymLibPath.m_changed, k.useInternalBaseSymbol.m_value,
                  k.useInternalBaseSymbol.m_changed, k.baseSymLibPath.m_value, k.baseSymLibPath.m_changed);
    return text;
  }
  void play(const std::string& text) {
    // The source is a member because it has to live as long as it is played. A second play()
    // replaces the first and starts at the new text's first line.
    source = std::make_unique<CIpcTextSource>(text.c_str());
    g_playback.active = source.get();
  }
  void startLog() { ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1); }
  // The lines recorded (the log's header line left out).
  std::vector<std::string> recorded() {
    // Playback and log are closed before the file is read, so this ends the recording: call it
    // once for each startLog(), after the dialog has returned.
    g_playback.active = nullptr;
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
  static std::string text(HWND dlg, int id) {
    char buffer[600] = "";
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
  }
  static void click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
  static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
  static bool shown(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
  static int height(HWND dlg) {
    RECT r{};
    GetWindowRect(dlg, &r);
    return r.bottom - r.top;
  }
  // How many boxes shown so far end with this text.
  static int boxes(const std::string& tail) {
    // Counts over the whole log and removes nothing, so a test that counts case by case has to
    // clear the log between them.
    int n = 0;
    for (const std::string& box : td::MessageBoxLog())
      if (box.size() >= tail.size() && box.compare(box.size() - tail.size(), tail.size(), tail) == 0) ++n;
    return n;
  }

  kstv::testing::TestDir dir;
  std::unique_ptr<wlApp> app;
  std::unique_ptr<CIpcTextSource> source;
};

// --- the new part name ---

TEST_F(PartDialogs, SaveAsTakesTheNameWithoutLeadingBlanksInUpperCase) {
  struct Case {
    std::string typed;
    std::string name;
  };
  // Leading blanks and tabs go, trailing ones stay; letters turn upper case.
  // A field past its room is read as its first 128 characters: the two
  // blanks, then 126 letters.
  const Case cases[] = {{"  abc", "ABC"},
                        {"\tq2n2222 ", "Q2N2222 "},
                        {"Mixed1", "MIXED1"},
                        {"  " + std::string(140, 'b'), std::string(126, 'B')}};
  for (const Case& c : cases) {
    saveAsDialog dialog;
    dialog.setName("OLD");
    std::string shownName;
    td::QueueDialogScript([&](HWND dlg) {
      // Read before anything is typed, to show that the name given to setName() is what the field
      // opens with.
      shownName = text(dlg, saveAsDialog::kNameEdit);
      SetDlgItemText(dlg, saveAsDialog::kNameEdit, c.typed.c_str());
      click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK) << c.typed;
    EXPECT_EQ(shownName, "OLD");
    EXPECT_EQ(dialog.name(), c.name) << c.typed;
  }
}

TEST_F(PartDialogs, SaveAsRefusesABlankNameAndCancelKeepsTheNameSet) {
  saveAsDialog dialog;
  dialog.setName("D1N4148");
  bool openAfterWarning = false;
  td::QueueDialogScript([&](HWND dlg) {
    // Blanks and tabs alone count as no name, because the leading ones are dropped before the test
    // for blank.
    SetDlgItemText(dlg, saveAsDialog::kNameEdit, " \t ");
    click(dlg, IDOK);
    openAfterWarning = IsWindow(dlg) && IsWindowVisible(dlg);
    // The refused OK leaves the dialog open, so the script has to end it.
    click(dlg, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_TRUE(openAfterWarning);
  EXPECT_EQ(boxes("Part name must not be blank"), 1);
  char buffer[4];
  // The result is the room the whole name needs, not what was copied: "D1N4148" has 7 characters
  // and needs 8, though the buffer holds 4. A result above the buffer's size therefore tells of a
  // cut.
  EXPECT_EQ(dialog.getName(buffer, sizeof buffer), 8);  // length plus one
  EXPECT_STREQ(buffer, "D1N");                           // cut to the buffer, ended
  EXPECT_EQ(dialog.name(), "D1N4148");
}

// Of several name lines the last one counts and is the one logged, and the answer is logged as
// "OK" even when played as "ok".
TEST_F(PartDialogs, SaveAsReplaysItsLinesAndRecordsTheNameAndTheWord) {
  struct Case {
    const char* lines;
    int result;
    const char* name;
    std::vector<std::string> recorded;
  };
  // A replayed name keeps its case; Cancel records no name.
  const Case cases[] = {{"NEWNAME\nOK\n", IDOK, "NEWNAME", {"NEWNAME", "OK"}},
                        {"NEWNAME\nCancel\n", IDCANCEL, "NEWNAME", {"Cancel"}},
                        {"newName\nok\n", IDOK, "newName", {"newName", "OK"}},
                        {"first\nsecond\nOK\n", IDOK, "second", {"second", "OK"}}};
  for (const Case& c : cases) {
    startLog();
    play(c.lines);
    std::string name;
    // The name is filled in even when the answer is Cancel, so a caller must look at the result
    // before using it.
    EXPECT_EQ(askNewPartName("OLD", &name, nullptr), c.result) << c.lines;
    EXPECT_EQ(name, c.name) << c.lines;
    EXPECT_EQ(recorded(), c.recorded) << c.lines;
  }
}

// --- the comparator's stages ---

TEST_F(PartDialogs, ComparatorReplaySplitsAtTheFirstCommaAndTakesExactWords) {
  // For the input 0 is NPN and 1 is PNP; for the output 2 is GND and 3 is FLT. The two halves are
  // judged apart, so ",FLT" changes the output and leaves the input at 0.
  struct Case {
    const char* lines;
    int result, input, output;
  };
  const Case cases[] = {
      {"PNP,FLT\nOK\n", IDOK, 1, 3},
      {"pnp,flt\nOK\n", IDOK, 0, 2},  // the words in lower case change nothing
      {"PNP\nOK\n", IDOK, 1, 2},      // no comma: the connection stays
      {",FLT\nOK\n", IDOK, 0, 3},
      {"PNP,FLT,GND\nOK\n", IDOK, 1, 2},  // "FLT,GND" is no connection word
      {"PNP,FLT\nNPN,GND\nCancel\n", IDCANCEL, 0, 2},
  };
  for (const Case& c : cases) {
    play(c.lines);
    vcompDialog dialog;
    dialog.inputStage = 1;  // a replay starts from NPN and GND
    dialog.outputStage = 3;
    // Each line is applied as it is read, and Cancel takes nothing back: after "PNP,FLT" and
    // "NPN,GND" the stages are those of the second line.
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.lines;
    EXPECT_EQ(dialog.inputStage, c.input) << c.lines;
    EXPECT_EQ(dialog.outputStage, c.output) << c.lines;
  }
}

TEST_F(PartDialogs, ComparatorClosesOnlyThroughOkAndRecordsItsStages) {
  startLog();
  bool npnChecked = false, supplyChecked = false, openAfterCancel = false;
  td::QueueDialogScript([&](HWND dlg) {
    // Buttons 101 and 102 choose NPN or PNP, 103 and 104 the supply or the ground pin. The first
    // of each pair is checked at opening.
    npnChecked = checked(dlg, 101);
    supplyChecked = checked(dlg, 103);
    click(dlg, 102);
    click(dlg, 104);
    SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);  // what Escape sends
    openAfterCancel = IsWindow(dlg) && IsWindowVisible(dlg);
    click(dlg, IDOK);
  });
  // -1 is no stage, so the values checked below must have been written by the call.
  int input = -1, output = -1;
  EXPECT_EQ(askComparatorStages(&input, &output, nullptr), IDOK);
  EXPECT_TRUE(npnChecked);
  EXPECT_TRUE(supplyChecked);
  EXPECT_TRUE(openAfterCancel);
  EXPECT_EQ(input, 1);
  EXPECT_EQ(output, 3);
  EXPECT_EQ(recorded(), (std::vector<std::string>{"PNP,FLT", "OK"}));
}

TEST_F(PartDialogs, ANewComparatorTakesTheStagesTheQuestionGave) {
  registerPartsKinds();
  RecordingWindows windows;
  deviceMgr manager(windows, dir.win("windows/kstv.ini"));
  // Puts the dialog behind the question the manager asks when it makes a comparator; the stages
  // reach the new part through these two pointers.
  manager.m_chooseComparator = [](int* input, int* output) { askComparatorStages(input, output, nullptr); };
  struct Case {
    const char* lines;
    int input, output, code;
  };
  // The device code follows the output connection: 12 on the supply, 22
  // on its own pin.
  const Case cases[] = {{"PNP,FLT\nOK\n", kVcompPnpInput, kVcompOutputGroundPin, 22},
                        {"OK\n", kVcompNpnInput, kVcompOutputToSupply, 12}};
  for (const Case& c : cases) {
    startLog();
    // The answers must be playing before loadDev(), because the question is asked inside it.
    play(c.lines);
    ASSERT_EQ(manager.loadDev("LM311", kKindComparator, 1, 0), 0) << c.lines;
    // The cast gives null for any other kind of part as well as for no part, so one check covers
    // both.
    const vcomp* part = dynamic_cast<const vcomp*>(manager.currentDevice());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->inputType, c.input) << c.lines;
    EXPECT_EQ(part->outputType, c.output) << c.lines;
    EXPECT_EQ(part->deviceCode, c.code) << c.lines;
    const std::vector<std::string> lines = recorded();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OK");  // the answer word after the stages
    // Clears the mark so that the next pass starts with an unmodified current part.
    manager.currentDevice()->setModified(0);
  }
}

TEST_F(PartDialogs, TheProgramAsksTheComparatorDialog) {
  CDisplayOptions display;
  ptProgram program(dir.host("kstv.ini"), display, "");
  // Nothing was installed by hand here: the program itself has to set the hook, which is checked
  // before it is called.
  ASSERT_TRUE(program.manager().m_chooseComparator);
  play("PNP,GND\nOK\n");
  int input = 0, output = 0;
  program.manager().m_chooseComparator(&input, &output);
  EXPECT_EQ(input, kVcompPnpInput);
  EXPECT_EQ(output, kVcompOutputToSupply);
}

TEST_F(PartDialogs, OptionsSymbolCreationSetupRunsTheSetup) {
  CDisplayOptions display;
  ptProgram program(dir.host("kstv.ini"), display, "");
  ptMenu menu(program);
  // The symbol setup is reached through the menu, so the menu is attached to the program first.
  program.attach(nullptr, nullptr, &menu);
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {
    char title[80] = "";
    GetWindowText(dlg, title, sizeof title);
    caption = title;
    click(dlg, 106);
  });
  menu.dispatchCommand(kCmdSymbolOptions);
  EXPECT_EQ(caption, "Symbol Creation Setup");
  // The menu was declared after the program and is destroyed before it, so it is detached while it
  // still exists.
  program.attach(nullptr, nullptr, nullptr);
}

// --- the symbol creation setup ---

TEST_F(PartDialogs, SymbolSetupOpensShortAndAdvancedShowsTheBaseSymbols) {
  partsSymbolSettings().userSymLibPath.Set("user.slb");
  partsSymbolSettings().userSymLibPath.m_changed = 0;
  const std::string before = keysState();
  // A snapshot of the controls, taken inside the script because the window no longer exists when
  // the checks below run.
  struct Look {
    bool always, same, editOn, browseOn, baseShown, shortOkShown, longOkShown, internal;
    std::string user, base;
    int height;
  } first{}, advanced{};
  // 201 is the always-create box; 202 and 203 choose between the model library's path and the
  // user's library, with field 301 and Browse 101. 204 and 205 choose between internal and library
  // base symbols, with field 302 and Browse 102. 104 opens the long form; 105 and 106 are the
  // short form's OK and Cancel.
  const auto look = [&](HWND dlg, Look* l) {
    l->always = checked(dlg, 201);
    l->same = checked(dlg, 202);
    l->editOn = enabled(dlg, 301);
    l->browseOn = enabled(dlg, 101);
    l->baseShown = shown(dlg, 604);
    l->shortOkShown = shown(dlg, 105);
    l->longOkShown = shown(dlg, IDOK);
    l->internal = checked(dlg, 204);
    l->user = text(dlg, 301);
    l->base = text(dlg, 302);
    l->height = height(dlg);
  };
  td::QueueDialogScript([&](HWND dlg) {
    look(dlg, &first);
    click(dlg, 104);
    look(dlg, &advanced);
    click(dlg, 203);
    // Overwrites this one entry of the snapshot, so editOn tells of the state after 203 was chosen
    // while the rest tells of the state before.
    advanced.editOn = enabled(dlg, 301);
    // The short form's Cancel still answers after the switch to the long form.
    click(dlg, 106);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), IDCANCEL);
  EXPECT_TRUE(first.always);
  EXPECT_TRUE(first.same);
  EXPECT_FALSE(first.editOn);  // the model library's path: no name to enter
  EXPECT_FALSE(first.browseOn);
  EXPECT_FALSE(first.baseShown);
  EXPECT_TRUE(first.shortOkShown);
  EXPECT_FALSE(first.longOkShown);
  EXPECT_TRUE(first.internal);
  EXPECT_EQ(first.user, "user.slb");
  EXPECT_EQ(first.base, "(none)");
  EXPECT_EQ(first.height, symbolSetupDialog::kShortHeight);
  EXPECT_TRUE(advanced.baseShown);
  EXPECT_FALSE(advanced.shortOkShown);
  EXPECT_TRUE(advanced.longOkShown);
  EXPECT_EQ(advanced.height, symbolSetupDialog::kAdvancedHeight);
  EXPECT_TRUE(advanced.editOn);  // the user's library chosen
  EXPECT_EQ(keysState(), before);  // Cancel changes nothing
}

TEST_F(PartDialogs, AlwaysCreateOffGreysTheChoicesAndOnRefillsTheNames) {
  partsSymbolKeys& keys = partsSymbolSettings();
  keys.alwaysCreateSymbol.m_value = 0;
  keys.symbolPathAsModel.m_value = 0;
  keys.userSymLibPath.Set("user.slb");
  keys.baseSymLibPath.Set("base.slb");
  keys.useInternalBaseSymbol.m_value = 0;
  // Set() has marked two keys, so the marks are cleared before the state to compare with is taken.
  for (CSettingKey* key : allKeys()) key->m_changed = 0;
  const std::string before = keysState();
  std::string atOpen, userAtOpen;
  // Despite its name, this collects the controls still enabled after the box is switched off
  // again, so it is expected to stay empty.
  std::vector<int> offAfterOn;
  std::string userOn, baseOn;
  bool userEditOn = false;
  td::QueueDialogScript([&](HWND dlg) {
    // Open with creation off: the user's choice shown but greyed, no name.
    for (int id : {202, 203, 601, 602, 301, 101, 104}) atOpen += enabled(dlg, id) ? '1' : '0';
    // Adds the chosen button to the seven enabled digits: "0000000u" means that all seven are
    // greyed and the user's library is checked.
    atOpen += checked(dlg, 203) ? 'u' : 's';
    userAtOpen = text(dlg, 301);
    SetDlgItemText(dlg, 301, "typed.slb");
    // Switching on loads both fields from the keys again, so "typed.slb" is lost and "user.slb"
    // returns.
    click(dlg, 201);  // on: the keys' names come back
    userOn = text(dlg, 301);
    baseOn = text(dlg, 302);
    userEditOn = enabled(dlg, 301);
    click(dlg, 201);  // off again: every choice greyed
    for (int id : {104, 601, 202, 203, 602, 301, 101, 604, 204, 205, 302, 102, 605})
      if (enabled(dlg, id)) offAfterOn.push_back(id);
    click(dlg, 106);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), IDCANCEL);
  EXPECT_EQ(atOpen, "0000000u");
  EXPECT_EQ(userAtOpen, "");
  EXPECT_EQ(userOn, "user.slb");
  EXPECT_EQ(baseOn, "base.slb");
  EXPECT_TRUE(userEditOn);
  EXPECT_EQ(offAfterOn, std::vector<int>{});
  EXPECT_EQ(keysState(), before);
}

TEST_F(PartDialogs, BrowsePutsTheChosenLibraryIntoItsFieldAndRecordsNothing) {
  struct Case {
    std::vector<int> before;  // clicked before the Browse button
    int browse, edit;
    // The dialog greys its buttons while the chooser is open, so each of these must be usable
    // again afterwards.
    std::vector<int> back;  // enabled again after the chooser
    int cancel;
  };
  // The user's library in the short form; the base library in the long
  // one, whose OK, Cancel and Help come back.
  const Case cases[] = {{{203}, 101, 301, {105, 106, 101}, 106}, {{104, 205}, 102, 302, {1, 2, 103}, 2}};
  const std::string chosen = dir.win("work/picked.slb");
  dir.write("work/picked.slb", "");
  for (const Case& c : cases) {
    startLog();
    td::CommonDialogAnswer answer;
    answer.files = {chosen};
    // Queued before the dialog runs, since the chooser opens in the middle of the script and takes
    // its answer from there.
    td::QueueCommonDialogAnswer(answer);
    std::string field;
    bool okBack = true;
    td::QueueDialogScript([&](HWND dlg) {
      // The field and its Browse button are greyed until their library choice is made, and the
      // base library's choice is in the long form.
      for (int id : c.before) click(dlg, id);
      click(dlg, c.browse);
      field = text(dlg, c.edit);
      for (int id : c.back) okBack = okBack && enabled(dlg, id);
      click(dlg, c.cancel);
    });
    EXPECT_EQ(runSymbolSetup(nullptr), IDCANCEL) << c.browse;
    EXPECT_EQ(field, chosen) << c.browse;
    EXPECT_TRUE(okBack) << c.browse;
    // Neither the choice nor the final Cancel reaches the command log.
    EXPECT_EQ(recorded(), std::vector<std::string>{}) << c.browse;
  }
}

TEST_F(PartDialogs, UncheckingAlwaysCreateChangesOnlyThatKey) {
  td::QueueDialogScript([&](HWND dlg) {
    // With creation switched off, OK asks for no library and leaves the other choices as stored.
    click(dlg, 201);
    click(dlg, 105);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), IDOK);
  // Value 0, mark flipped; every other key as it was.
  EXPECT_EQ(keysState(), "01 10 (none)0 10 (none)0");
}

TEST_F(PartDialogs, ARefusedOkAndTheCancelAfterItLeaveEveryKeyAsItWas) {
  // The user's library is sound, the base library is not: nothing may be
  // half changed, neither by the refused OK nor by the Cancel after it.
  const std::string user = dir.win("work/mine.slb");
  dir.write("work/mine.slb", "");
  const std::string before = keysState();
  std::string afterRefusal;
  td::QueueDialogScript([&](HWND dlg) {
    click(dlg, 104);
    click(dlg, 203);
    SetDlgItemText(dlg, 301, user.c_str());
    click(dlg, 205);
    // "(none)" stands for no library, so it is refused once 205 says that a library is to be used.
    SetDlgItemText(dlg, 302, "(none)");
    click(dlg, IDOK);
    // Taken between the refused OK and the Cancel. A look after DoModal could not tell a half-done
    // OK that Cancel undid from one that wrote nothing.
    afterRefusal = keysState();
    click(dlg, IDCANCEL);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), IDCANCEL);
  EXPECT_EQ(boxes("An invalid symbol library name for base symbols is detected in the edit box"), 1);
  EXPECT_EQ(afterRefusal, before);
  EXPECT_EQ(keysState(), before);
}

TEST_F(PartDialogs, TheUsersLibraryIsCheckedBeforeItIsTaken) {
  dir.write("work/locked.slb", "");
  const std::string locked = dir.win("work/locked.slb");
  ASSERT_TRUE(SetFileAttributes(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  // A path whose folders do not exist, so the library could not be made there. It has its own
  // warning, different from the one for an existing read-only file.
  const std::string nowhere = dir.win("work/no/such/dir/lib.slb");
  struct Case {
    std::string typed;
    std::string warning;
  };
  const Case cases[] = {
      {"(none)", "An invalid symbol library name for new symbols is detected in the edit box"},
      {"", "An invalid symbol library name for new symbols is detected in the edit box"},
      {nowhere, "Cannot create symbol library \"" + nowhere +
                    "\". Directory may not exist, or it is Write-Protected, or disk is full."},
      {locked, "Library \"" + locked + "\" is write-protected. The file attribute may be set to Read-Only or the disk is full."},
  };
  const std::string before = keysState();
  for (const Case& c : cases) {
    // boxes() counts the whole log, so without this the two cases that share a warning would give
    // 2 for the second.
    td::ClearMessageBoxLog();
    td::QueueDialogScript([&](HWND dlg) {
      click(dlg, 203);
      SetDlgItemText(dlg, 301, c.typed.c_str());
      click(dlg, 105);
      // The refused OK keeps the dialog open; this Cancel ends it and gives the result checked
      // below.
      click(dlg, 106);
    });
    EXPECT_EQ(runSymbolSetup(nullptr), IDCANCEL) << c.typed;
    EXPECT_EQ(boxes(c.warning), 1) << c.typed;
    EXPECT_EQ(keysState(), before) << c.typed;
  }
  // The attribute is lifted again so that the test leaves a writable file behind.
  SetFileAttributes(locked.c_str(), 0);
}

TEST_F(PartDialogs, ANewUserLibraryIsAskedAboutOnceAndNotMade) {
  // "(none)" in capitals is a file name like any other.
  const std::string path = dir.win("work/(NONE)");
  const std::string question =
      "Warning|Symbol library \"" + path + "\" does not exist, it will be created when a model is saved.";
  // Answers are used in the order queued: Cancel to the first question returns to the dialog, OK
  // to the second accepts the same path.
  td::QueueMessageBoxAnswer(IDCANCEL);  // the first OK: kept open
  td::QueueMessageBoxAnswer(IDOK);
  td::QueueDialogScript([&](HWND dlg) {
    click(dlg, 203);
    SetDlgItemText(dlg, 301, path.c_str());
    click(dlg, 105);
    click(dlg, 105);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), IDOK);
  // The Cancel is not remembered as an answer, so the second OK asks again.
  EXPECT_EQ(boxes(question), 2);
  // Accepting stores the name and creates no file.
  EXPECT_FALSE(dir.exists("work/(NONE)"));
  // SymbolPathAsModel 0 (mark flipped), UserSymLibPath set (marked).
  EXPECT_EQ(keysState(), "10 01 " + path + "1 10 (none)0");
}

TEST_F(PartDialogs, ABaseLibraryMustExistAndCannotBeReadHere) {
  dir.write("work/base.slb", "*version 8.0 0\n");
  const std::string base = dir.win("work/base.slb");
  const std::string missing = dir.win("work/gone.slb");
  // The missing library is refused and the dialog stays. The existing one brings a message too,
  // yet it is accepted, so the second OK ends the script.
  td::QueueDialogScript([&](HWND dlg) {
    click(dlg, 104);
    click(dlg, 205);
    SetDlgItemText(dlg, 302, missing.c_str());
    click(dlg, IDOK);
    SetDlgItemText(dlg, 302, base.c_str());
    click(dlg, IDOK);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), IDOK);
  EXPECT_EQ(boxes("The base symbol library \"" + missing + "\" does not exist."), 1);
  EXPECT_EQ(boxes("The base symbol library \"" + base +
                  "\" cannot be read: this program has no symbol library reader."),
            1);
  // The internal-symbol key goes from 1 to 0 with its mark set, and the base path is stored and
  // marked; the user's half is untouched.
  EXPECT_EQ(keysState(), "10 10 (none)0 01 " + base + "1");
}

TEST_F(PartDialogs, ALibraryFieldIsReadAsItsFirst260Characters) {
  // A base library whose whole path is 260 characters long, typed with more
  // behind it: the field's first 260 characters name it, so OK takes it.
  const std::string folder = dir.win("work") + "\\";
  // Keeps the subtraction below from wrapping, since both sizes are unsigned. A folder of 60
  // characters, for example, leaves 200 for the file name.
  ASSERT_LT(folder.size(), 200u);
  const std::string name(260 - folder.size(), 'b');
  dir.write("work/" + name, "*version 8.0 0\n");
  const std::string base = folder + name;
  ASSERT_EQ(base.size(), 260u);
  td::QueueDialogScript([&](HWND dlg) {
    click(dlg, 104);
    click(dlg, 205);
    // Of the 263 characters typed the last three are dropped. If they were kept, the path would
    // name no existing file and OK would be refused.
    SetDlgItemText(dlg, 302, (base + "xyz").c_str());
    click(dlg, IDOK);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), IDOK);
  EXPECT_STREQ(partsSymbolSettings().baseSymLibPath.m_value, base.c_str());
}

TEST_F(PartDialogs, SymbolSetupIsNeitherShownNorReadWhileAFilePlays) {
  play("203\nOK\n");
  const std::string before = keysState();
  bool shownAtAll = false;
  // Expected not to run. Should the dialog open after all, the script closes it, so the test fails
  // instead of waiting; left unused, it is dropped in TearDown().
  td::QueueDialogScript([&](HWND dlg) {
    shownAtAll = true;
    click(dlg, 106);
  });
  EXPECT_EQ(runSymbolSetup(nullptr), 0);
  EXPECT_FALSE(shownAtAll);
  EXPECT_EQ(keysState(), before);
  char line[kCommandLineRoom];
  // Null means that no line is left, so it is checked before the text is compared.
  ASSERT_NE(ReadArgumentLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "203");  // its lines are left to the commands
}

// Checks the fuzz entry's promises on stored inputs within the ordinary test run.
TEST_F(PartDialogs, ReplayFuzzCorpus) {
  kstv::testing::ReplayFuzzCorpus("parts/dialogs/tests/part_name_dialogs_corpus", 6, PartNameDialogsFuzzOne);
}

}  // namespace part_name_dialogs_test
}  // namespace
