// The part, parameter and trace dialogs: shown (driven through their
// windows) and replayed from command-file lines. Expected values are the
// dialogs' documented tables and messages, worked out by hand per case.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "parts/dialogs/part_dialogs.h"
#include "parts/dialogs/tests/support/dialog_lines.h"
#include "parts/library/device_kinds.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/modelfiles/model_library.h"

namespace {
namespace part_dialogs_test {

namespace td = kstv::testdriver;
using partdialogtest::DialogLines;

// Ends the warning a replayed dialog gives when it refuses a line. Boxes are logged as caption,
// bar and text, so the replay tests compare the whole of "Warning!|" + message + this, while boxes
// of shown dialogs are mostly compared by their end.
constexpr char kWarnEnd[] = "\nTry to continue processing it?";

// Cuts at 255 characters plus the NUL, so a longer field needs its own buffer, as the 700-letter
// part name below has.
std::string ItemText(HWND dlg, int id) {
  char text[256] = "";
  GetWindowText(GetDlgItem(dlg, id), text, sizeof text);
  return text;
}
void SetText(HWND dlg, int id, const char* text) { SetWindowText(GetDlgItem(dlg, id), text); }
// SendMessage returns after the dialog has handled the click, so the next line of a script already
// sees its outcome.
void Press(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
// A list line chosen as a click would: selected, then the owner told.
void Choose(HWND dlg, int list, int line, WORD code = LBN_SELCHANGE) {
  // LB_SETCURSEL sends no notification to the owner, so the WM_COMMAND that a real click causes is
  // sent by hand afterwards. The selection must come first, because the handler reads it.
  HWND box = GetDlgItem(dlg, list);
  SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  // The notification code goes in the high word and the control id in the low one: LBN_DBLCLK (2)
  // on list 401 gives 0x20191.
  SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>((code << 16) | list), reinterpret_cast<LPARAM>(box));
}
std::vector<std::string> ListLines(HWND dlg, int list) {
  HWND box = GetDlgItem(dlg, list);
  std::vector<std::string> lines;
  // An empty list, or an LB_ERR of -1, runs no pass of the loop and gives an empty vector.
  const LRESULT n = SendMessage(box, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = "";
    // LB_GETTEXT takes no buffer size, so lists read through here must hold lines shorter than 256
    // characters. The case with the 700-letter name chooses its line without listing it.
    SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}
// Whether a box's text ends with the message.
bool EndsWith(const std::string& box, const std::string& text) {
  // The size test must come first: the sizes are unsigned, and a box shorter than the text would
  // make the subtraction wrap to a huge offset.
  return box.size() >= text.size() && box.compare(box.size() - text.size(), text.size(), text) == 0;
}

// Polarity tells apart the kinds that come in an N and a P form (2, 3, 4 and 6). Kinds 0 and 11
// lie just outside the known range of 1 to 10 and give the fallback words.
TEST(PartTypeWords, BothWays) {
  struct Case {
    int kind, polarity;
    const char* word;
  } written[] = {{1, 1, "DIODE"},  {2, 1, "NPN"},   {2, -1, "PNP"},   {3, 1, "NJF"},   {3, -1, "PJF"},
                 {4, 1, "NMOS"},   {4, -1, "PMOS"}, {5, 1, "CORE"},   {6, 1, "NIGBT"}, {6, -1, "PIGBT"},
                 {7, 1, "OPAMP"},  {8, 1, "VCOMP"}, {9, 1, "VREG"},   {10, 1, "VREF"}, {11, 1, "type unknown"},
                 {0, 1, "type unknown"}};
  for (const Case& c : written) EXPECT_STREQ(partTypeWord(c.kind, c.polarity), c.word) << c.kind;
  // Reading ignores case and outer blanks, but it is not the full inverse of writing: PIGBT is
  // written for kind 6, polarity -1, and yet is not known when read.
  struct Read {
    const char* word;
    bool known;
    int kind, polarity;
  } read[] = {{"pnp", true, 2, -1}, {" Njf ", true, 3, 1}, {"pmos", true, 4, -1}, {"vref", true, 10, 1},
              {"nigbt", true, 6, 1}, {"PIGBT", false, 0, 0}, {"BJT", false, 0, 0}, {"", false, 0, 0}};
  for (const Read& r : read) {
    int kind = 0, polarity = 0;
    EXPECT_EQ(partTypeOfWord(r.word, &kind, &polarity), r.known) << r.word;
    // For an unknown word only the false result is promised, so the two outputs are not looked at.
    if (r.known) {
      EXPECT_EQ(kind, r.kind) << r.word;
      EXPECT_EQ(polarity, r.polarity) << r.word;
    }
  }
  // The list's thirteen lines, first and last, and the P types.
  EXPECT_STREQ(kPartTypeTable[0].text, "DIODE");
  // Index 12 is the last of the thirteen lines. The list texts are not the type words: the line of
  // kind 10 reads "VOLT. REFERENCE" while its word is VREF.
  EXPECT_STREQ(kPartTypeTable[12].text, "VOLT. REFERENCE");
  EXPECT_EQ(kPartTypeTable[12].kind, 10);
  EXPECT_EQ(kPartTypeTable[6].polarity, -1);
  EXPECT_STREQ(kPartTypeTable[6].text, "POWER MOSFET (PMOS)");
}

// Plays command lines into the dialog with no window. Each case follows four things: what the
// dialog took, what it logged, whether it warned, and which line it left for the next command.
TEST_F(DialogLines, NewPartReplay) {
  struct Case {
    const char* lines;
    // 1 is IDOK and 2 is IDCANCEL; 0 means that the replay stopped at a line it could not take.
    int result;
    const char* name;
    int kind, polarity;
    const char* recorded;  // null: nothing
    const char* next;
  } cases[] = {
      {"x pnp\nOK\nview fit", 1, "x", 2, -1, "x PNP", "view fit"},
      {"Q1 NPN\nok", 1, "Q1", 2, 1, "Q1 NPN", "<end>"},
      // Blanks of a typed name stay; the type word is the last word.
      {"my part njf\nOK", 1, "my part", 3, 1, "my part NJF", "<end>"},
      // The name field holds 12 characters.
      {"abcdefghijklmnop Diode\nOK", 1, "abcdefghijkl", 1, 1, "abcdefghijkl DIODE", "<end>"},
      {"d1 diode\nCancel\nview fit", 2, "d1", 1, 1, nullptr, "view fit"},
      // A name alone: reported, and continuing reads the line again.
      {"x\nOK", 0, "", 0, 1, nullptr, "x"},
      {"x PIGBT\nOK", 0, "", 0, 1, nullptr, "x PIGBT"},
  };
  for (const Case& c : cases) {
    StartLog();
    Lines(c.lines);
    // A fresh dialog for each case, so a refused line shows the starting values: empty name, kind
    // 0, polarity 1.
    NewPartDialog dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.lines;
    EXPECT_EQ(dialog.name(), c.name) << c.lines;
    EXPECT_EQ(dialog.kind(), c.kind) << c.lines;
    EXPECT_EQ(dialog.polarity(), c.polarity) << c.lines;
    // Asked while the playback is still active, since the line comes from what the dialog left
    // unread.
    EXPECT_EQ(Next(), c.next) << c.lines;
    g_playback.active = nullptr;
    const std::vector<std::string> recorded = Recorded();
    // The log gets the type word in capitals whatever the case played, "x pnp" becoming "x PNP".
    // Cancelled and refused runs log nothing.
    EXPECT_EQ(recorded, c.recorded ? std::vector<std::string>{c.recorded} : std::vector<std::string>{}) << c.lines;
    const std::vector<std::string> boxes = Boxes();
    if (c.result == 0) {
      // A fatal check, so that boxes[0] is not read from an empty vector.
      ASSERT_EQ(boxes.size(), 1u) << c.lines;
      EXPECT_EQ(boxes[0], std::string("Warning!|Unknown device type") + kWarnEnd);
    } else {
      // The streamed text is evaluated only when the check fails, which is when there is a box for
      // front() to return.
      EXPECT_TRUE(boxes.empty()) << c.lines << ": " << boxes.front();
    }
  }
}

TEST_F(DialogLines, NewPartShownRefusesABlankNameAndTakesTheListedType) {
  StartLog();
  std::vector<std::string> seen;
  // The script must be queued before DoModal, which runs it while the dialog is open and returns
  // after the dialog has closed. It holds references to locals, so these have to outlive that
  // call.
  td::QueueDialogScript([&](HWND dlg) {
    char caption[64] = "";
    GetWindowText(dlg, caption, sizeof caption);
    seen.push_back(caption);
    seen.push_back(ItemText(dlg, 301));
    const std::vector<std::string> lines = ListLines(dlg, 401);
    seen.push_back(std::to_string(lines.size()) + " " + lines.front() + " .. " + lines.back());
    // The first line is already selected at opening; LB_GETCURSEL would give -1 for no selection.
    seen.push_back(std::to_string(SendMessage(GetDlgItem(dlg, 401), LB_GETCURSEL, 0, 0)));
    SetText(dlg, 301, "");
    Press(dlg, IDOK);  // refused: the dialog stays
    SetText(dlg, 301, "Q9");
    Choose(dlg, 401, 2, LBN_DBLCLK);  // "BJT (PNP)", accepted as OK is
  });
  NewPartDialog dialog("Q2N2222");
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"Create New Part", "Q2N2222", "13 DIODE .. VOLT. REFERENCE", "0"}));
  EXPECT_EQ(dialog.name(), "Q9");
  EXPECT_EQ(dialog.kind(), 2);
  EXPECT_EQ(dialog.polarity(), -1);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(EndsWith(boxes[0], "|Part name must not be blank")) << boxes[0];
  // The refused OK leaves no trace in the log. The accepted one writes name and type word on one
  // line, the same form NewPartReplay plays back.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Q9 PNP"}));
}

// A library of the given ".model" lines.
std::unique_ptr<modLib> Library(kstv::testing::TestDir& dir, const char* name, const char* text) {
  // The file is written before the modLib is made from its path. The caller owns the library and
  // must keep it alive while a dialog holds the raw pointer.
  dir.write(name, text);
  return std::make_unique<modLib>(CPathName(dir.win(name).c_str()));
}

// Calls accept() directly, without a window. The two libraries share no part, so the outcome tells
// which one was searched: D7 is found in the source alone, and q1 clashes with the target alone.
// Both look-ups ignore case.
TEST_F(DialogLines, CopyPartDecisionOrder) {
  auto target = Library(dir, "target.lib", ".model D1 D(IS=1e-14)\n.model Q1 NPN(BF=100)\n");
  auto source = Library(dir, "source.lib", ".model D7 D(IS=2e-14)\n.model Q7 PNP(BF=80)\n");
  const std::string again = ".  Change new name or press OK in dialog to continue.";
  struct Case {
    const char* existing;
    const char* name;
    const char* message;  // null: accepted
  } cases[] = {
      {"", "X", "No such part number"},
      {"  ", "X", "No such part number"},  // cut at the first blank: empty
      {"D9", "X", "Part not in selected library"},
      {"d7", "", "Part name not specified"},
      {"d7 old", "q1", "This part name appears previously in the current library"},
      {"d7", "d8 new", nullptr},
  };
  for (const Case& c : cases) {
    // A new dialog each time, because a warning that invites a second OK lets the next acceptance
    // through and would carry over into the following case.
    CopyPartDialog dialog(target.get(), source.get());
    EXPECT_EQ(dialog.accept(c.existing, c.name), c.message == nullptr) << c.existing << "/" << c.name;
    // Boxes() hands over what was shown since its last call, so one call per case makes the
    // expected count 1 for that case.
    const std::vector<std::string> boxes = Boxes();
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u) << c.existing;
      // These two messages can be overridden by pressing OK again and so end with that advice. The
      // messages about an empty name are plain refusals.
      const bool warnsOnce = std::strcmp(c.message, "Part not in selected library") == 0 ||
                             std::strcmp(c.message, "This part name appears previously in the current library") == 0;
      EXPECT_TRUE(EndsWith(boxes[0], std::string(c.message) + (warnsOnce ? again : ""))) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
      // Names are cut at the first blank and turned to upper case: "d8 new" is kept as D8.
      EXPECT_EQ(dialog.existingName(), "D7");
      EXPECT_EQ(dialog.newName(), "D8");
    }
  }
}

// Field 301 holds the new name and 302 the existing one; 604 shows the library's file name and 401
// lists its parts.
TEST_F(DialogLines, CopyPartShownTakesTheSecondOk) {
  auto library = Library(dir, "parts.lib", ".model D1 D(IS=1e-14)\n.model Q1 NPN(BF=100)\n");
  std::vector<std::string> seen;
  td::QueueDialogScript([&](HWND dlg) {
    seen.push_back(ItemText(dlg, 604));
    const std::vector<std::string> lines = ListLines(dlg, 401);
    seen.insert(seen.end(), lines.begin(), lines.end());
    Choose(dlg, 401, 1);  // both names become Q1
    seen.push_back(ItemText(dlg, 301) + "/" + ItemText(dlg, 302));
    SetText(dlg, 301, "d");  // typing selects the line that starts with it
    seen.push_back(std::to_string(SendMessage(GetDlgItem(dlg, 401), LB_GETCURSEL, 0, 0)));
    SetText(dlg, 301, "q1");
    SetText(dlg, 302, "zz9");
    Press(dlg, IDOK);  // "Part not in selected library": stays
    Press(dlg, IDOK);  // accepted as they are
  });
  // Source and target are the same library here, so the new name Q1 is taken as well. There is
  // still a single box: once warned, the second OK passes both the missing source part and the
  // name already in use.
  CopyPartDialog dialog(library.get(), library.get());
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"parts.lib", "D1", "Q1", "Q1/Q1", "0"}));
  EXPECT_EQ(dialog.existingName(), "ZZ9");
  EXPECT_EQ(dialog.newName(), "Q1");
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(EndsWith(boxes[0], "Part not in selected library.  Change new name or press OK in dialog to continue."))
      << boxes[0];

  // Select Lib ends the dialog with 501; without a source it says so.
  td::QueueDialogScript([&](HWND dlg) {
    seen.assign(1, ItemText(dlg, 604));
    Press(dlg, kCopySelectLibrary);
  });
  // A null source is allowed: the dialog opens, shows "no library" and can still ask for another
  // one.
  CopyPartDialog choose(library.get(), nullptr);
  EXPECT_EQ(choose.DoModal(nullptr), kCopySelectLibrary);
  EXPECT_EQ(seen, (std::vector<std::string>{"no library"}));

  // A library line may name a part of hundreds of characters: choosing it
  // puts the whole name in both fields.
  const std::string longName(700, 'L');
  auto wide = Library(dir, "wide.lib", (".model " + longName + " D(IS=1e-14)\n").c_str());
  td::QueueDialogScript([&](HWND dlg) {
    Choose(dlg, 401, 0);
    // ItemText would stop at 255 characters and hide whether the dialog cut the name; 1024 leaves
    // room for the 700 letters and the NUL.
    char field[1024] = "";
    GetWindowText(GetDlgItem(dlg, 301), field, sizeof field);
    seen.assign(1, field);
    GetWindowText(GetDlgItem(dlg, 302), field, sizeof field);
    seen.emplace_back(field);
    Press(dlg, IDCANCEL);
  });
  CopyPartDialog pick(library.get(), wide.get());
  EXPECT_EQ(pick.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{longName, longName}));
}

// Kinds the program cannot edit are listed all the same, as "unknown", and are refused when OK is
// pressed. That refusal, like an OK with nothing selected, ends the dialog with IDCANCEL instead
// of keeping it open.
TEST_F(DialogLines, GetPartShownRefusesAKindTheProgramCannotEdit) {
  auto library = Library(dir, "get.lib", ".model D1 D(IS=1e-14)\n.model R1 RES(R=2)\n.model Q1 NPN(BF=100)\n");
  struct Case {
    int line;  // -1: none selected
    int result;
    const char* chosen;
    const char* box;  // null: none
  } cases[] = {{2, IDOK, "Q1", nullptr}, {1, IDCANCEL, "", "|Model R1 not supported by Varad"}, {-1, IDCANCEL, "", nullptr}};
  for (const Case& c : cases) {
    StartLog();
    std::vector<std::string> seen;
    td::QueueDialogScript([&](HWND dlg) {
      char caption[64] = "";
      GetWindowText(dlg, caption, sizeof caption);
      seen.push_back(caption);
      const std::vector<std::string> lines = ListLines(dlg, 401);
      seen.insert(seen.end(), lines.begin(), lines.end());
      // A line of -1 clears the selection. No notification is sent here, so the dialog has to read
      // the choice from the list when OK comes.
      SendMessage(GetDlgItem(dlg, 401), LB_SETCURSEL, static_cast<WPARAM>(c.line), 0);
      Press(dlg, IDOK);
    });
    GetPartDialog dialog(library.get());
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.line;
    EXPECT_EQ(seen, (std::vector<std::string>{"Get part from get.lib", "D1\tD", "R1\tunknown", "Q1\tQ"}));
    // The name stays empty unless the part was accepted, so a caller sees no trace of the refused
    // R1.
    EXPECT_EQ(dialog.chosenName(), c.chosen);
    const std::vector<std::string> boxes = Boxes();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(EndsWith(boxes[0], c.box)) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
    EXPECT_EQ(Recorded(), c.result == IDOK ? std::vector<std::string>{"Q1"} : std::vector<std::string>{});
  }
  // Without a library: the other title, an empty list.
  GetPartDialog none(nullptr);
  // These checks run inside the script because the window is gone once DoModal returns. A fatal
  // check would leave the script before Cancel is pressed, so they are non-fatal ones.
  td::QueueDialogScript([&](HWND dlg) {
    char caption[64] = "";
    GetWindowText(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "Get part from library");
    EXPECT_TRUE(ListLines(dlg, 401).empty());
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(none.DoModal(nullptr), IDCANCEL);
}

// The replayed part name is taken without a library to look it up in. For the op amp the input
// word also settles the technology: NPN and PNP (2, 3) give 0, NJF and PJF (4, 5) give 1. INT is 6
// and EXT is 7.
TEST_F(DialogLines, GetPartAndOpampReplay) {
  struct Case {
    const char* lines;
    int result;
    const char* chosen;
    const char* next;
  } gets[] = {{"Q2N2222\nOK\nview fit", 1, "Q2N2222", "view fit"},
              {"A\nB\nok", 1, "B", "<end>"},  // the last name line wins
              {"OK", 2, "", "<end>"},         // OK without a name chooses nothing
              {"Cancel\nQ1", 2, "", "Q1"}};
  for (const Case& c : gets) {
    StartLog();
    Lines(c.lines);
    GetPartDialog dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.lines;
    EXPECT_EQ(dialog.chosenName(), c.chosen) << c.lines;
    EXPECT_EQ(Next(), c.next) << c.lines;
    g_playback.active = nullptr;
    EXPECT_EQ(Recorded(), c.result == 1 ? std::vector<std::string>{c.chosen} : std::vector<std::string>{});
  }
  struct Opamp {
    const char* lines;
    int technology, input, compensation;
    const char* recorded;
  } opamps[] = {{"NJF,EXT\nOK", 1, 4, 7, "NJF,EXT"},
                {"pnp , int\nOK", 0, 3, 6, "PNP,INT"},
                {"XYZ,EXT\nOK", 0, 2, 7, "NPN,EXT"},  // an unknown word leaves its value
                {"PJF\nOK", 1, 5, 6, "PJF,INT"},      // a missing word too
                {"OK", 0, 2, 6, "NPN,INT"}};
  for (const Opamp& c : opamps) {
    StartLog();
    Lines(c.lines);
    // Made anew for each case, since a missing or unknown word must show the starting value: NPN
    // for the input, INT for the compensation.
    OpampTypeDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), 1) << c.lines;
    EXPECT_EQ(dialog.technology(), c.technology) << c.lines;
    EXPECT_EQ(dialog.inputType(), c.input) << c.lines;
    EXPECT_EQ(dialog.compensation(), c.compensation) << c.lines;
    g_playback.active = nullptr;
    // The logged line names both words even when the played one did not: "PJF" is logged as
    // "PJF,INT".
    EXPECT_EQ(Recorded(), (std::vector<std::string>{c.recorded})) << c.lines;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DialogLines, OpampShownFollowsTheTechnologyAndHasNoCancel) {
  StartLog();
  std::vector<std::string> seen;
  td::QueueDialogScript([&](HWND dlg) {
    // The captions of the two input buttons are joined, so "NPNPNP" is NPN followed by PNP.
    seen.push_back(ItemText(dlg, 103) + ItemText(dlg, 104));
    Press(dlg, 102);  // JFET: the input becomes NJF
    seen.push_back(ItemText(dlg, 103) + ItemText(dlg, 104));
    // Button 104 now stands for PJF. It has to be pressed after the technology, which puts the
    // input back to NJF.
    Press(dlg, 104);
    Press(dlg, 106);
    // Sent straight to the dialog, as there is no Cancel button to press. If it closed the dialog,
    // DoModal would not give IDOK.
    SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);  // Escape does nothing
    Press(dlg, IDOK);
  });
  OpampTypeDialog dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"NPNPNP", "NJFPJF"}));
  EXPECT_EQ(dialog.inputType(), 5);
  EXPECT_EQ(dialog.compensation(), 7);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"PJF,EXT"}));
}

// Each field is judged alone: a refused one keeps its old number while the others are taken, and
// OK closes the dialog either way. Suffixes scale the number: 1f is 1e-15, 2n is 2e-9 and 2p is
// 2e-12.
TEST_F(DialogLines, ParamShownKeepsWhatAnEmptyFieldHeld) {
  modelParam is{"IS", 1e-14, 1e-14, 1e-18, 1e-9, 0, 0};
  struct Case {
    const char* value;
    const char* lower;
    const char* upper;
    bool freeze;
    double wantValue, wantLower, wantUpper;
    // Speaks of the value alone. The first case moves both bounds and freezes the parameter, yet
    // expects false; typing 1e-14 over 1e-14 is no change either.
    bool changed;
    std::vector<std::string> boxes;  // the texts, in order
    const char* recorded;
  } cases[] = {
      {"", "1f", "2n", true, 1e-14, 1e-15, 2e-9, false, {"Current value field is empty - value not changed"},
       "_IS=1e-14 (1e-15,2e-09,1)"},
      {"3.5e-14", "", "", false, 3.5e-14, 1e-18, 1e-9, true,
       {"Lower bound field is empty - value not changed", "Upper bound field is empty - value not changed"},
       "_IS=3.5e-14 (1e-18,1e-09,0)"},
      {"1e-14", "1e-18", "1e-9", false, 1e-14, 1e-18, 1e-9, false, {}, "_IS=1e-14 (1e-18,1e-09,0)"},
      {"2p", "a1", "1e-9", false, 2e-12, 1e-18, 1e-9, true, {"Lower bound field is not a number - value not changed"},
       "_IS=2e-12 (1e-18,1e-09,0)"},
      {"abc", "1e-18", "1e-9", false, 1e-14, 1e-18, 1e-9, false,
       {"Current value field is not a number - value not changed"}, "_IS=1e-14 (1e-18,1e-09,0)"},
  };
  for (const Case& c : cases) {
    // The dialog writes into the parameter it was given, so each case edits its own copy.
    modelParam p = is;
    StartLog();
    std::vector<std::string> shown;
    td::QueueDialogScript([&](HWND dlg) {
      char caption[64] = "";
      GetWindowText(dlg, caption, sizeof caption);
      shown = {caption, ItemText(dlg, 301), ItemText(dlg, 302), ItemText(dlg, 303)};
      SetText(dlg, 301, c.value);
      SetText(dlg, 302, c.lower);
      SetText(dlg, 303, c.upper);
      if (c.freeze) Press(dlg, 201);
      Press(dlg, IDOK);
    });
    ParamDialog dialog(p);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    // 1e-14 with 5 digits is 1.00000e-14; the exponent made a multiple of 3
    // moves the point one place: 10.0000E-15. A text ending in an exponent
    // keeps its zeros.
    EXPECT_EQ(shown, (std::vector<std::string>{"Edit Parameter IS", "10.0000E-15", "1.00000E-18", "1.00000E-9"}));
    EXPECT_DOUBLE_EQ(p.value, c.wantValue) << c.value;
    EXPECT_DOUBLE_EQ(p.lowerBound, c.wantLower) << c.value;
    EXPECT_DOUBLE_EQ(p.upperBound, c.wantUpper) << c.value;
    EXPECT_EQ(p.fixed, c.freeze ? 1 : 0);
    EXPECT_EQ(dialog.changed(), c.changed) << c.value;
    std::vector<std::string> texts;
    // Drops the caption up to the bar. For a text without a bar, npos + 1 wraps to 0 and the whole
    // text is kept.
    for (const std::string& b : Boxes()) texts.push_back(b.substr(b.find('|') + 1));
    EXPECT_EQ(texts, c.boxes) << c.value;
    // The record holds the parameter as it stands after the edit, not what was typed; its last
    // number is the freeze mark.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Parameter", c.recorded})) << c.value;
  }
}

// A line is taken whole or not at all. "_IS=2e-14 (1e-18" has a readable value, but as its bounds
// are cut short the parameter keeps 1e-14 and the line stays unread. The parameter's name is
// matched in any case.
TEST_F(DialogLines, ParamReplayReadsItsOwnRecord) {
  struct Case {
    const char* lines;
    int result;
    double value;
    int fixed;
    bool changed;
    const char* next;
  } cases[] = {
      {"_IS=2e-14 (1e-18,1e-09,1)\nOK", 1, 2e-14, 1, true, "<end>"},
      {"_is=1e-14 (1e-18,1e-09,0)\nOK", 1, 1e-14, 0, false, "<end>"},
      {"_N=2 (1,3,0)\nOK", 0, 1e-14, 0, false, "_N=2 (1,3,0)"},    // another parameter's
      {"_IS=2e-14 (1e-18\nOK", 0, 1e-14, 0, false, "_IS=2e-14 (1e-18"},  // cut short
      {"Cancel", 2, 1e-14, 0, false, "<end>"},
  };
  for (const Case& c : cases) {
    modelParam p{"IS", 1e-14, 1e-14, 1e-18, 1e-9, 0, 0};
    Lines(c.lines);
    ParamDialog dialog(p);
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.lines;
    EXPECT_DOUBLE_EQ(p.value, c.value) << c.lines;
    EXPECT_EQ(p.fixed, c.fixed) << c.lines;
    EXPECT_EQ(dialog.changed(), c.changed) << c.lines;
    EXPECT_EQ(Next(), c.next) << c.lines;
    const std::vector<std::string> boxes = Boxes();
    // A refused line brings one warning; Cancel brings none.
    EXPECT_EQ(boxes.size(), c.result == 0 ? 1u : 0u) << c.lines;
  }
}

TEST_F(DialogLines, APartEditsItsParameterThroughTheDialog) {
  // The kinds must be registered before findDeviceKind can return the maker that is called here.
  registerPartsKinds();
  std::unique_ptr<device> part(findDeviceKind(kKindDiode)("D1", 1));
  ASSERT_NE(part, nullptr);
  // Cleared first, so that the mark of 1 checked below can come from the edit alone.
  part->setModified(0);
  partsParamEditor editor;
  // The editor is lent by pointer and lives on this stack, so it must be taken out again before
  // the test ends. No fatal check may stand between the two calls, or the pointer would outlive
  // the editor.
  useParamEditDialog(&editor);
  StartLog();
  Lines("_N=2 (0.2,5,1)\nOK\nview fit");
  EXPECT_EQ(part->editParam("N"), IDOK);
  useParamEditDialog(nullptr);
  const int n = part->findParam("N");
  // A name that is not found gives a negative index, which must not reach params[].
  ASSERT_GE(n, 0);
  EXPECT_DOUBLE_EQ(part->params[n].value, 2.0);
  EXPECT_EQ(part->params[n].fixed, 1);
  EXPECT_EQ(part->modified, 1);
  EXPECT_EQ(Next(), "view fit");
  g_playback.active = nullptr;
  // Recorded as the dialog writes it: the replay made a log that replays.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Parameter", "_N=2 (0.2,5,1)"}));
}

// The values count up from 25, so FamilyTrace(8, -1, -1) holds 25 to 32 and the next value goes to
// index 8.
specTrace FamilyTrace(int values, int option, int param) {
  specTrace t{};
  t.title = "Forward Current";
  t.valueCount = values;
  t.traceOption = option;
  t.familyParam = param;
  for (int i = 0; i < values; ++i) t.values[i] = 25.0 + i;
  return t;
}

// Eight values are held and ten are allowed: 50 and 75 fill indexes 8 and 9, and 100 is refused.
// Values taken before the refusal stay in the trace and in the log, although the dialog ends with
// 0.
TEST_F(DialogLines, AddTracesReplayRefusesTheEleventhValue) {
  specTrace trace = FamilyTrace(8, -1, -1);
  StartLog();
  Lines("50\n75\n100\nOK\nview fit");
  AddTracesDialog dialog(&trace, nullptr, nullptr);
  EXPECT_EQ(dialog.familyLabel(), "Temperature");
  EXPECT_EQ(dialog.DoModal(nullptr), 0);
  EXPECT_EQ(trace.valueCount, 10);
  EXPECT_DOUBLE_EQ(trace.values[8], 50.0);
  EXPECT_DOUBLE_EQ(trace.values[9], 75.0);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string("Warning!|Maximum # of trace limit reached") + kWarnEnd);
  EXPECT_EQ(Next(), "100");  // continuing reads the refused line again
  g_playback.active = nullptr;
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"50", "75"}));

  // Full before it opens: said, not run, Cancel; the values and answer a
  // recording of the dialog wrote are read, so none plays as a command, and
  // a line that is neither stays for the next command.
  Lines("125\nOK\nview fit");
  AddTracesDialog full(&trace, nullptr, nullptr);
  EXPECT_EQ(full.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(trace.valueCount, 10);
  // This dialog finds "view fit" as its first line, so the Next() below also shows that a dialog
  // without a trace leaves a foreign line alone.
  AddTracesDialog none(nullptr, nullptr, nullptr);
  EXPECT_EQ(none.DoModal(nullptr), IDCANCEL);
  std::vector<std::string> texts;
  for (const std::string& b : Boxes()) texts.push_back(b.substr(b.find('|') + 1));
  // These texts match in full, without the question about continuing: they are plain messages, not
  // refused lines.
  EXPECT_EQ(texts, (std::vector<std::string>{"Maximum # of trace limit reached", "Cannot get Trace pointer"}));
  EXPECT_EQ(Next(), "view fit");

  // A line that holds no number is no value of the dialog's.
  specTrace other = FamilyTrace(1, -1, -1);
  Lines("warm\nOK");
  AddTracesDialog words(&other, nullptr, nullptr);
  EXPECT_EQ(words.DoModal(nullptr), 0);
  EXPECT_EQ(other.valueCount, 1);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(DialogLines, AddTracesShownNamesTheFamilyAndAppends) {
  // A diode: its table begins IS, N, RS (diode.cpp), fifteen parameters.
  registerPartsKinds();
  std::unique_ptr<device> part(findDeviceKind(kKindDiode)("D1", 1));
  ASSERT_NE(part, nullptr);
  // Fifteen parameters have the indexes 0 to 14, so 15 is the first one outside. If the diode's
  // table changes length, the label case for 15 has to change with it.
  ASSERT_EQ(part->paramCount, 15);
  // An option of -1 means temperature and ignores the parameter index; 0 takes the label from the
  // part's parameter table.
  struct Label {
    int option, param;
    const char* label;
  } labels[] = {{-1, 1, "Temperature"},
                {0, 1, "N"},
                {0, 2, "RS"},
                {0, 15, "paramIndex out of range"},  // past the part's table
                {0, 200, "paramIndex out of range"},
                {0, -1, "paramIndex out of range"}};
  for (const Label& l : labels) {
    specTrace t = FamilyTrace(1, l.option, l.param);
    AddTracesDialog dialog(&t, part.get(), nullptr);
    EXPECT_EQ(dialog.familyLabel(), l.label) << l.param;
  }

  // Nine values leave room for exactly one more, at index 9.
  specTrace trace = FamilyTrace(9, -1, -1);
  StartLog();
  std::vector<std::string> seen;
  td::QueueDialogScript([&](HWND dlg) {
    char caption[64] = "";
    GetWindowText(dlg, caption, sizeof caption);
    seen = {caption, ItemText(dlg, 601)};
    Press(dlg, IDOK);  // empty: stays
    // The suffix is worked out before the value is stored, so the log gets 1000 and not "1k".
    SetText(dlg, 301, "1k");
    Press(dlg, IDOK);
  });
  AddTracesDialog dialog(&trace, nullptr, "Forward Current");
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"Forward Current", "Temperature"}));
  EXPECT_EQ(trace.valueCount, 10);
  EXPECT_DOUBLE_EQ(trace.values[9], 1000.0);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(EndsWith(boxes[0], "|No entry in temperature field")) << boxes[0];
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"1000"}));
}

TEST_F(DialogLines, ExtractOptionsReplayReadsItsAnswerOnly) {
  Lines("Cancel\nview fit");
  ExtractOptionsDialog dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(Next(), "view fit");
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDOK); });
  // An active playback decides between replaying and showing. With it cleared, the same DoModal
  // opens a window and runs the queued script.
  g_playback.active = nullptr;
  ExtractOptionsDialog shown;
  EXPECT_EQ(shown.DoModal(nullptr), IDOK);
}

TEST(RenamedPartText, TheNameAfterTheKeywordInAnyCase) {
  struct Case {
    const char* text;
    const char* keyword;
    const char* expected;
  } cases[] = {
      {"*DEVICE=D1,D\n.MODEL D1 D(IS=1e-14)\n*$\n", ".model", "*DEVICE=D1,D\n.MODEL DNEW D(IS=1e-14)\n*$\n"},
      {".Model\t(d-1/a_b D)\n", ".model", ".Model\t(DNEW D)\n"},
      {"* a .subckt in words first\n.SUBCKT OP1 1 2 3\n.ENDS\n", ".subckt",
       "* a .subckt DNEW words first\n.SUBCKT OP1 1 2 3\n.ENDS\n"},  // the first occurrence, as the copy looks
      {".subckt OP1 1 2\n", ".subckt", ".subckt DNEW 1 2\n"},
      {"no keyword here\n", ".model", "no keyword here\n"},
  };
  // What follows the keyword, past blanks and an opening bracket, is replaced up to the next
  // blank, so "d-1/a_b" goes as one name. Everything else is kept as it was, including the old
  // name in the *DEVICE line, and a text without the keyword comes back unchanged.
  for (const Case& c : cases) EXPECT_EQ(renamedPartText(c.text, c.keyword, "DNEW"), c.expected) << c.text;
}

}  // namespace part_dialogs_test
}  // namespace
