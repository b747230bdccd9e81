// "Attributes" over the example board (components R1, R2, R3; nets IN,
// OUT, GND) and a working list REFDES=R1, NETNAME=IN, NOTE=x: the lines,
// the refusals of a changed value and of a new attribute (messages worked
// from the designators and nets of the file), the marks an edit leaves,
// Delete, and New disabled in the footprint editor.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/attribute_dialog.h"
#include "board/dialogs/attribute_display_dialog.h"
#include "board/model/attribute_display.h"
#include "board/model/layer.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/library_file.h"

namespace attribute_dialog_test {

namespace td = kstv::testdriver;
using D = AttributeDialog;
using N = NewAttributeDialog;

void Press(HWND window, int id) { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
bool Enabled(HWND window, int id) { return IsWindowEnabled(GetDlgItem(window, id)) != FALSE; }
std::string ItemText(HWND window, int id) {
  char text[256] = "";
  GetDlgItemText(window, id, text, sizeof text);
  return text;
}
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  return texts;
}
// The new attribute dialog's script: name and value typed, then OK.
std::function<void(HWND)> Type(const char* name, const char* value) {
  return [=](HWND window) {
    SetDlgItemText(window, N::kNameId, name);
    SetDlgItemText(window, N::kValueId, value);
    Press(window, IDOK);
  };
}

class Attributes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    dir.write("board.tza", text.str());
    ASSERT_EQ(Read("board.tza", &design), 0);
    Add(PCBKey::REFDES, nullptr, "R1");
    Add(PCBKey::NETNAME, nullptr, "IN");
    Add(0, "NOTE", "x");
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override { td::ClearDialogScripts(); }

  // Reads the test directory's board file name into a design: the
  // reader's answer.
  int Read(const char* name, PCBDesign* into) {
    PCBItemContext ctx;
    ctx.design = into;
    ctx.layers = into->GetLayerTable();
    CManagedFile file(CPathName(dir.host(name).c_str()), "rb");
    return into->ReadBoardFile(&ctx, &file);
  }

  void Add(int key, const char* name, const char* value) {
    auto* attr = new PCBAttribute(key);
    if (name != nullptr) attr->SetName(name);
    attr->SetValue(value);
    edited.Append(attr);
  }
  PCBAttribute* At(PCBAttributeList& list, int index) { return AttributeIter(&list).At(index); }
  // Runs the dialog: script, then the scripts of the dialogs it opens;
  // the answer.
  int Run(const std::function<void(HWND)>& script, std::vector<std::function<void(HWND)>> nested = {}) {
    D dialog(&edited, &removed, &design);
    bool ran = false;
    td::QueueDialogScript([&](HWND window) {
      ran = true;
      script(window);
    });
    for (auto& s : nested) td::QueueDialogScript(s);
    const int answer = dialog.DoModal(nullptr);
    EXPECT_TRUE(ran) << "the template was not found";
    return answer;
  }

  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBAttributeList edited;
  PCBAttributeList removed;
};

TEST_F(Attributes, OpensOnTheFirstLineWithTheButtonsItAllows) {
  std::vector<std::string> lines;
  Run([&](HWND window) {
    char caption[64] = "";
    GetWindowText(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Attributes");
    const int count = static_cast<int>(SendDlgItemMessage(window, D::kListId, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char line[256] = "";
      SendDlgItemMessage(window, D::kListId, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      lines.push_back(line);
    }
    EXPECT_EQ(SendDlgItemMessage(window, D::kListId, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ItemText(window, D::kNameId), "REFDES");
    EXPECT_EQ(ItemText(window, D::kValueId), "R1");
    EXPECT_TRUE(Enabled(window, D::kChangeId));
    EXPECT_TRUE(Enabled(window, D::kNewId));
    // The user attribute may be deleted and shown.
    SendDlgItemMessage(window, D::kListId, LB_SETCURSEL, 2, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
    EXPECT_EQ(ItemText(window, D::kNameId), "NOTE");
    EXPECT_TRUE(Enabled(window, D::kDeleteId));
    EXPECT_TRUE(Enabled(window, D::kDisplayId));
    Press(window, IDCANCEL);
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"REFDES\t=\tR1", "NETNAME\t=\tIN", "NOTE\t=\tx"}));
}

TEST(AttributeLine, TheNameIsCutToEighteenCharacters) {
  PCBAttribute attr(0);
  attr.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  attr.SetValue("v w");
  char line[128] = "";
  D::FormatLine(attr, line, sizeof line);
  EXPECT_STREQ(line, "ABCDEFGHIJKLMNOPQR\t=\tv w");
}

// A changed value: refused (the dialog stays open, nothing stored) or
// stored with the changed mark. R4 follows R3, the highest R in use.
TEST_F(Attributes, ChangeValidatesAValueThatDiffersOtherThanInCase) {
  struct Case {
    int line;
    const char* typed;
    const char* stored;
    std::vector<std::string> boxes;
  } cases[] = {
      {0, "R2", "R1", {"R2 already in use, try R4"}},
      {0, "R 5", "R1", {"Attribute value may not have spaces."}},
      {0, "  ", "R1", {"System attribute values may not be blank."}},
      {1, "gnd", "IN", {"gnd already in use. Enter a unique name"}},
      {0, "r1", "r1", {}},  // only the case differs: no check
      {0, "R9", "R9", {}},
      {2, "a b", "a b", {}},  // a user attribute's value may hold blanks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    td::ClearMessageBoxLog();
    PCBAttribute* attr = At(edited, c.line);
    const std::string before = attr->GetValue();
    const int answer = Run([&](HWND window) {
      SendDlgItemMessage(window, D::kListId, LB_SETCURSEL, c.line, 0);
      SendMessage(window, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
      SetDlgItemText(window, D::kValueId, c.typed);
      Press(window, IDOK);
      // A refused OK leaves the dialog to Cancel.
      if (!c.boxes.empty()) Press(window, IDCANCEL);
    });
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_STREQ(attr->GetValue(), c.stored);
    EXPECT_EQ(attr->Flag(PCB_MARK_TEST, PCB_MARK_KEEP_ON_REPLACE), c.boxes.empty() ? 1 : 0);
    EXPECT_EQ(answer, c.boxes.empty() ? IDOK : IDCANCEL);
    attr->SetValue(before.c_str());
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_KEEP_ON_REPLACE);
  }
}

// The board with seven more components, U1 to U7: a REFDES changed to U1
// is refused with the next free U, one above the highest (U7).
TEST_F(Attributes, ARefdesInUseProposesTheNextFreeOfItsPrefix) {
  std::string text = dir.read("board.tza");
  std::string more;
  for (int i = 1; i <= 7; ++i)
    more += "*component RES R0805 U" + std::to_string(i) + " 1 1.8 0 Component NONE\n@attribute REFDES=U" +
            std::to_string(i) + "\n";
  const std::size_t outline = text.find("*line BoardOutline");
  ASSERT_NE(outline, std::string::npos);
  text.insert(outline, more);
  dir.write("more.tza", text);
  PCBDesign withU;
  ASSERT_EQ(Read("more.tza", &withU), 0);
  ASSERT_NE(withU.FindComponentByRefdes("U7"), nullptr);
  D dialog(&edited, &removed, &withU);
  td::QueueDialogScript([](HWND window) {
    SetDlgItemText(window, D::kValueId, "U1");
    Press(window, IDOK);
    Press(window, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"U1 already in use, try U8"});
  EXPECT_STREQ(At(edited, 0)->GetValue(), "R1");
}

// A length value (NET_CLEARANCE) is stored as the board shows lengths, in
// mil here (0.254 mm = 0.01 in = 10 mil); an empty text is no length and
// changes nothing, with no warning.
TEST_F(Attributes, ChangeNormalisesALengthValueAndKeepsOneThatIsNoLength) {
  Add(PCBKey::NET_CLEARANCE, nullptr, "8mil");
  struct Case {
    const char* typed;
    const char* stored;
    int changed;
  } cases[] = {{"0.254mm", "10mil", 1}, {"12", "12mil", 1}, {"", "8mil", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    td::ClearMessageBoxLog();
    PCBAttribute* attr = At(edited, 3);
    const int answer = Run([&](HWND window) {
      SendDlgItemMessage(window, D::kListId, LB_SETCURSEL, 3, 0);
      SendMessage(window, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
      SetDlgItemText(window, D::kValueId, c.typed);
      Press(window, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_STREQ(attr->GetValue(), c.stored);
    EXPECT_EQ(attr->Flag(PCB_MARK_TEST, PCB_MARK_KEEP_ON_REPLACE), c.changed);
    attr->SetValue("8mil");
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_KEEP_ON_REPLACE);
  }
}

// A new attribute: the small dialog opens again with the refused texts
// until they pass or it is cancelled.
TEST_F(Attributes, NewRefusesBadNamesAndStoresTheNameInCapitals) {
  struct Case {
    const char* name;
    const char* value;
    std::string box;
  } refused[] = {
      {"", "1", "The attribute name may not be blank"},
      {"my attr", "1", "Attribute names may not contain spaces"},
      {"note", "1", "Duplicate attribute names are not allowed"},
      {"refdes", "U9", "Duplicate attribute names are not allowed"},
      {"seg_width", "1", "SEG_WIDTH is a reserved attribute name"},
      {"tolerance", " ", "System attribute values may not be blank."},
      {"via_testpoint", "a b", "Attribute value may not have spaces."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    td::ClearMessageBoxLog();
    std::string reopenedName, reopenedValue;
    Run([&](HWND window) {
      Press(window, D::kNewId);
      Press(window, IDOK);
    },
        {Type(c.name, c.value), [&](HWND window) {
           reopenedName = ItemText(window, N::kNameId);
           reopenedValue = ItemText(window, N::kValueId);
           Press(window, IDCANCEL);
         }});
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    // The name comes back as checked: in capitals.
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(reopenedName, upper);
    EXPECT_EQ(reopenedValue, c.value);
    EXPECT_EQ(edited.Count(), 3);
  }
  // Accepted: a user name, and the two keys a user may add.
  td::ClearMessageBoxLog();
  int selected = -1;
  Run([&](HWND window) {
    Press(window, D::kNewId);
    Press(window, D::kNewId);
    Press(window, D::kNewId);
    selected = static_cast<int>(SendDlgItemMessage(window, D::kListId, LB_GETCURSEL, 0, 0));
    Press(window, IDOK);
  },
      {Type("part_no", "A 1"), Type("value", "10k 1%"), Type("Net_Clearance", "0.01")});
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(edited.Count(), 6);
  EXPECT_EQ(selected, 5);
  struct Want {
    const char* name;
    int key;
  } wants[] = {{"PART_NO", 0}, {"VALUE", PCBKey::VALUE}, {"NET_CLEARANCE", PCBKey::NET_CLEARANCE}};
  for (int i = 0; i < 3; ++i) {
    PCBAttribute* attr = At(edited, 3 + i);
    EXPECT_STREQ(attr->GetName(), wants[i].name);
    EXPECT_EQ(attr->GetKey(), wants[i].key);
    EXPECT_EQ(attr->Flag(PCB_MARK_TEST, PCB_MARK_FROM_FILE), 1);
  }
  EXPECT_STREQ(At(edited, 3)->GetValue(), "A 1");
  EXPECT_STREQ(At(edited, 4)->GetValue(), "10k 1%");
}

TEST_F(Attributes, DeleteMovesTheAttributeToTheRemovedListMarkedRemoved) {
  PCBAttribute* note = At(edited, 2);
  note->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
  std::string shownName;
  bool deleteEnabled = true;
  Run([&](HWND window) {
    SendDlgItemMessage(window, D::kListId, LB_SETCURSEL, 2, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
    Press(window, D::kDeleteId);
    // The selection is the last line, NETNAME: a key without mark 12
    // cannot be deleted.
    shownName = ItemText(window, D::kNameId);
    deleteEnabled = Enabled(window, D::kDeleteId);
    Press(window, IDOK);
  });
  ASSERT_EQ(edited.Count(), 2);
  ASSERT_EQ(removed.Count(), 1);
  EXPECT_EQ(At(removed, 0), note);
  EXPECT_EQ(note->GetMarks(), AttributeMarkBit(PCB_MARK_REMOVE));
  EXPECT_EQ(shownName, "NETNAME");
  EXPECT_FALSE(deleteEnabled);
}

TEST_F(Attributes, NewStaysDisabledInTheFootprintEditor) {
  CLibraryFile library;
  design.SetOpenFootprintLibrary(&library);
  bool newEnabled = true;
  Run([&](HWND window) {
    newEnabled = Enabled(window, D::kNewId);
    Press(window, D::kNewId);  // refused: no dialog opens
    Press(window, IDOK);
  });
  design.SetOpenFootprintLibrary(nullptr);
  EXPECT_FALSE(newEnabled);
  EXPECT_EQ(edited.Count(), 3);
}

// "Display Parameters" over NOTE. The board's text style text_75 reads
// height 0.075, line width 0.01, angle 0, justification 4 (centre, button
// 106) from its line "textStyle text_75 0.075 0.01 0 4 0.01".
using P = AttributeDisplayDialog;

int LineOf(HWND window, int id, const char* text) {
  return static_cast<int>(SendDlgItemMessage(window, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text)));
}
void Choose(HWND window, int id, const char* text) {
  SendDlgItemMessage(window, id, LB_SETCURSEL, LineOf(window, id, text), 0);
  SendMessage(window, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
std::vector<PCBAttributeDisplay*> Displays(PCBAttribute* attr) {
  std::vector<PCBAttributeDisplay*> out;
  if (attr->GetDisplays() == nullptr) return out;
  for (PCBAttributeDisplay* d = attr->GetDisplays()->First(); d != nullptr; d = attr->GetDisplays()->Next())
    out.push_back(d);
  return out;
}

TEST_F(Attributes, DisplayAssignsAStyleToTheChosenTextLayer) {
  PCBAttribute* note = At(edited, 2);
  bool clearEnabled = true, keepinListed = true, silkListed = false;
  std::string height = "x", name;
  bool centreChecked = false;
  // Reached from the attributes dialog's "D&isplay..." on NOTE.
  Run([&](HWND window) {
    SendDlgItemMessage(window, D::kListId, LB_SETCURSEL, 2, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
    Press(window, D::kDisplayId);
    Press(window, IDOK);
  },
      {[&](HWND window) {
        name = ItemText(window, P::kNameId);
        clearEnabled = Enabled(window, P::kClearId);
        height = ItemText(window, P::kHeightId);
        // The keep-in layer takes no text.
        keepinListed = LineOf(window, P::kLayersId, "BoardSigKeepin") >= 0;
        silkListed = LineOf(window, P::kLayersId, "SilkTop") >= 0;
        Choose(window, P::kLayersId, "SilkTop");
        Choose(window, P::kStylesId, "text_75");
        centreChecked = SendDlgItemMessage(window, 106, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Press(window, P::kAssignId);
        Press(window, IDOK);
      }});
  EXPECT_EQ(name, "NOTE");
  EXPECT_FALSE(clearEnabled);
  EXPECT_EQ(height, "");
  EXPECT_FALSE(keepinListed);
  EXPECT_TRUE(silkListed);
  EXPECT_TRUE(centreChecked);
  ASSERT_EQ(Displays(note).size(), 1u);
  PCBAttributeDisplay* shown = Displays(note)[0];
  ASSERT_NE(shown->CurrentLayer(), nullptr);
  EXPECT_STREQ(shown->CurrentLayer()->GetName(), "SilkTop");
  // On a component placed on the bottom the value goes to the mirror
  // layer, [SilkBottom], named SilkBot in the file.
  ASSERT_NE(shown->layers[1], nullptr);
  EXPECT_STREQ(shown->layers[1]->GetName(), "SilkBot");
  EXPECT_NEAR(shown->height, 0.075, 1e-6);
  EXPECT_NEAR(shown->lineWidth, 0.01, 1e-6);
  EXPECT_EQ(shown->justification, 4);
  EXPECT_EQ(note->Flag(PCB_MARK_TEST, PCB_MARK_DERIVE_VALUE), 1);
}

// Assigning twice to a layer changes its record; angles are brought into
// 0 to below 360; no checked button means justification 6.
TEST_F(Attributes, DisplayAssignsOneRecordPerLayerWithTheAngleNormalised) {
  PCBAttribute* note = At(edited, 2);
  struct Case {
    const char* angle;
    double stored;
  } cases[] = {{"370", 10.0}, {"-90", 270.0}, {"45.5", 45.5}, {"720", 0.0}, {"nan", 0.0}, {"-inf", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    P dialog(note, &design);
    td::QueueDialogScript([&](HWND window) {
      Choose(window, P::kLayersId, "Component");
      SetDlgItemText(window, P::kAngleId, "30");
      Press(window, P::kAssignId);
      for (int id : P::kJustifyIds) SendDlgItemMessage(window, id, BM_SETCHECK, BST_UNCHECKED, 0);
      SetDlgItemText(window, P::kAngleId, c.angle);
      Press(window, P::kAssignId);
      Press(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    const std::vector<PCBAttributeDisplay*> shown = Displays(note);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0]->rotation, c.stored, 1e-6);
    EXPECT_EQ(shown[0]->justification, 6);
  }
}

// The height and weight are shown again in the board's form as they are
// left (1.27 mm = 50 mil); the angle is no length.
TEST_F(Attributes, DisplayLengthsLeftShowTheirLengthInStandardForm) {
  PCBAttribute* note = At(edited, 2);
  P dialog(note, &design);
  std::vector<std::string> shown;
  td::QueueDialogScript([&](HWND window) {
    for (int id : {P::kHeightId, P::kWeightId, P::kAngleId}) {
      SetDlgItemText(window, id, "1.27mm");
      SendMessage(window, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
      shown.push_back(ItemText(window, id));
    }
    Press(window, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"50mil", "50mil", "1.27mm"}));
}

// A length text of 100 characters or more is no length: it reads 0, not
// its first part.
TEST_F(Attributes, DisplayReadsAnOverlongLengthAsZero) {
  PCBAttribute* note = At(edited, 2);
  const std::string overlong = "5mil" + std::string(120, ' ');
  P dialog(note, &design);
  td::QueueDialogScript([&](HWND window) {
    Choose(window, P::kLayersId, "Component");
    SetDlgItemText(window, P::kHeightId, overlong.c_str());
    SetDlgItemText(window, P::kWeightId, "8mil");
    Press(window, P::kAssignId);
    Press(window, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  const std::vector<PCBAttributeDisplay*> shown = Displays(note);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->height, 0.0);
  EXPECT_NEAR(shown[0]->lineWidth, 0.008, 1e-9);
}

TEST_F(Attributes, DisplayClearingTheOnlyRecordLeavesNoneAndCancelKeepsThem) {
  PCBAttribute* note = At(edited, 2);
  {
    P dialog(note, &design);
    td::QueueDialogScript([&](HWND window) {
      Choose(window, P::kLayersId, "Solder");
      Press(window, P::kAssignId);
      Press(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  ASSERT_EQ(Displays(note).size(), 1u);
  note->Flag(PCB_MARK_CLEAR, PCB_MARK_DERIVE_VALUE);
  // Cancel: the record stays, no mark.
  {
    P dialog(note, &design);
    td::QueueDialogScript([&](HWND window) {
      Press(window, P::kClearId);
      Press(window, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  }
  EXPECT_EQ(Displays(note).size(), 1u);
  EXPECT_EQ(note->Flag(PCB_MARK_TEST, PCB_MARK_DERIVE_VALUE), 0);
  // The dialog opens on the record's layer with Clear enabled.
  bool clearEnabled = false;
  std::string layerLine;
  {
    P dialog(note, &design);
    td::QueueDialogScript([&](HWND window) {
      clearEnabled = Enabled(window, P::kClearId);
      char line[64] = "";
      const LRESULT at = SendDlgItemMessage(window, P::kLayersId, LB_GETCURSEL, 0, 0);
      SendDlgItemMessage(window, P::kLayersId, LB_GETTEXT, at, reinterpret_cast<LPARAM>(line));
      layerLine = line;
      Press(window, P::kClearId);
      Press(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_TRUE(clearEnabled);
  EXPECT_EQ(layerLine, "Solder");
  EXPECT_EQ(note->GetDisplays(), nullptr);
  EXPECT_EQ(note->Flag(PCB_MARK_TEST, PCB_MARK_DERIVE_VALUE), 1);
}

}  // namespace attribute_dialog_test
