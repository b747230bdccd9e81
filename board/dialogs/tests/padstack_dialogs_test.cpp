// The padstack dialogs driven through their controls, in mils (1 inch is
// 1000 mil, so 0.04 inch shows as "40mil"): the definition dialog's layer
// lines and fields, what an apply stores (blanks out of the name, Round
// height following the width, the spoke width cut to half the smaller
// size), Match Template, the Replace question; the list dialog's lines,
// New, Edit and Delete; the pin style choice.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/padstack_dialogs.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/style_lists.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace padstack_dialogs_test {

namespace td = kstv::testdriver;
using D = PadstackDialog;
using L = PadstackListDialog;

std::unique_ptr<PCBPadShape> Pad(const char* layer, std::int32_t kind, std::int32_t shape, double w, double h) {
  auto pad = std::make_unique<PCBPadShape>();
  pad->SetLayerName(layer);
  pad->layerKind.Set(kind);
  pad->shape.Set(shape);
  pad->width = w;
  pad->height = h;
  pad->clearance = 0.01;
  pad->spokeWidth = 0.01;
  pad->orientation = 45.0;
  return pad;
}

// A definition with pads on Top (rectangular 60 by 50 mil), the top paste
// layer (left out of the list) and Bottom (round 40 mil).
std::unique_ptr<PCBPadstack> Fixture(const char* name, const char* description = "") {
  auto padstack = std::make_unique<PCBPadstack>(name);
  padstack->SetDescription(description);
  padstack->AddPad(Pad("Top", PCB_KIND_TOP, PCB_PAD_RECTANGULAR, 0.06, 0.05));
  padstack->AddPad(Pad("PasteTop", PCB_KIND_PASTE_TOP, PCB_PAD_ROUND, 0.04, 0.04));
  padstack->AddPad(Pad("Bottom", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.04, 0.04));
  return padstack;
}

std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
std::vector<std::string> ListLines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
std::vector<std::string> ComboLines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = "";
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// Types text into an edit and moves the focus away from it.
void Type(HWND dialog, int id, const char* text) {
  SetDlgItemText(dialog, id, text);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
}
void ChooseLine(HWND dialog, int id, int line) {
  SendDlgItemMessage(dialog, id, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
void ChooseShape(HWND dialog, int line) {
  SendDlgItemMessage(dialog, D::kShapeId, CB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kShapeId, CBN_SELCHANGE), 0);
}
std::vector<std::string> Boxes() { return td::MessageBoxLog(); }

class PadstackDialogs : public testing::Test {
 protected:
  void SetUp() override {
    units.SetUnits(1);
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
  }
  void TearDown() override { td::ClearMessageBoxAnswers(); }

  // Runs the definition dialog on padstack with script; answers its result.
  int RunDefinition(PCBPadstack* padstack, const std::function<void(HWND)>& script, PCBPadstackTable* list = nullptr) {
    PadstackDialog dialog(&units, padstack, list);
    td::QueueDialogScript(script);
    return dialog.DoModal(nullptr);
  }

  PCBEnvironment units;
};

// The caption and help topic; the layer lines leave the paste pad out;
// line 1 (Top, rectangular) is shown; on Bottom (round) the height shows
// the width and is disabled, both spoke radios enabled and "45" checked;
// the template line disables Match Template. Cancel answers 2.
TEST_F(PadstackDialogs, DefinitionShowsLayerLinesAndThePadOfTheSelectedLine) {
  auto padstack = Fixture("P1", "through");
  std::string caption;
  EXPECT_EQ(RunDefinition(padstack.get(),
                          [&](HWND hwnd) {
                            char text[100] = "";
                            GetWindowText(hwnd, text, sizeof text);
                            caption = text;
                            EXPECT_EQ(ListLines(hwnd, D::kLayersId),
                                      (std::vector<std::string>{"<Template>", "Top", "Bottom"}));
                            EXPECT_EQ(ComboLines(hwnd, D::kShapeId),
                                      (std::vector<std::string>{"Round", "Oval", "Square", "Rectangular"}));
                            EXPECT_EQ(Text(hwnd, D::kNameId), "P1");
                            EXPECT_EQ(Text(hwnd, D::kDescriptionId), "through");
                            EXPECT_EQ(Text(hwnd, D::kShapeId), "Rectangular");
                            EXPECT_EQ(Text(hwnd, D::kWidthId), "60mil");
                            EXPECT_EQ(Text(hwnd, D::kHeightId), "50mil");
                            EXPECT_TRUE(Enabled(hwnd, D::kHeightId));
                            EXPECT_FALSE(Enabled(hwnd, D::kSpokes45Id));
                            EXPECT_TRUE(Checked(hwnd, D::kSpokes90Id));
                            EXPECT_TRUE(Enabled(hwnd, D::kMatchTemplateId));
                            // The definition's defaults: drill 5 mil, clearance 5 mil.
                            EXPECT_EQ(Text(hwnd, D::kDrillDiameterId), "5mil");
                            EXPECT_TRUE(Checked(hwnd, D::kAlwaysThroughId));
                            EXPECT_TRUE(Checked(hwnd, D::kRemoveInnerId));

                            ChooseLine(hwnd, D::kLayersId, 2);
                            EXPECT_EQ(Text(hwnd, D::kShapeId), "Round");
                            EXPECT_EQ(Text(hwnd, D::kHeightId), "40mil");
                            EXPECT_FALSE(Enabled(hwnd, D::kHeightId));
                            EXPECT_TRUE(Enabled(hwnd, D::kSpokes45Id));
                            EXPECT_TRUE(Checked(hwnd, D::kSpokes45Id));

                            // The template: round 40 mil, clearance 15, spokes 10.
                            ChooseLine(hwnd, D::kLayersId, 0);
                            EXPECT_FALSE(Enabled(hwnd, D::kMatchTemplateId));
                            EXPECT_EQ(Text(hwnd, D::kClearanceId), "15mil");
                            EXPECT_EQ(Text(hwnd, D::kSpokeWidthId), "10mil");
                            PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
                          }),
            IDCANCEL);
  EXPECT_EQ(caption, "PadStack Definition");
  PadstackDialog probe(&units, padstack.get(), nullptr);
  EXPECT_EQ(probe.m_helpId, 4138);
  // Without a definition the dialog cannot start.
  PadstackDialog none(&units, nullptr, nullptr);
  EXPECT_EQ(none.OnInitDialog(), -1);
}

// Applies store into the definition: the name without its blanks (an all
// blank name is "unnamed"), a Rectangular pad made Round takes its width
// as height on the next apply, and a spoke wider than half the smaller
// size (30 mil on 40 by 50: half is 20) is cut to it with the warning.
TEST_F(PadstackDialogs, ApplyingTheFieldsStoresWhatTheRulesAllow) {
  auto padstack = Fixture("P1");
  PCBPadShape* top = padstack->GetPads()->At(0);
  PCBPadShape* bottom = padstack->GetPads()->At(2);
  bottom->height = 0.05;
  EXPECT_EQ(RunDefinition(padstack.get(),
                          [&](HWND hwnd) {
                            Type(hwnd, D::kNameId, " my  pad 2 ");
                            EXPECT_EQ(padstack->GetName(), "mypad2");
                            EXPECT_EQ(Text(hwnd, D::kNameId), "mypad2");
                            Type(hwnd, D::kDrillDiameterId, "12mil");
                            EXPECT_NEAR(0.012, [&] {
                              PCBPadstackRecord r;
                              padstack->GetRecord(&r);
                              return r.drillDiameter;
                            }(), 1e-9);

                            ChooseShape(hwnd, 0);  // Round: 302 still holds the old 50 mil
                            EXPECT_EQ(top->shape.Get(), PCB_PAD_ROUND);
                            EXPECT_EQ(Text(hwnd, D::kHeightId), "60mil");
                            Type(hwnd, D::kWidthId, "40mil");
                            EXPECT_NEAR(top->height, 0.06, 1e-9);  // what 302 showed
                            Type(hwnd, D::kClearanceId, "10mil");
                            EXPECT_NEAR(top->height, 0.04, 1e-9);  // now the width

                            ChooseShape(hwnd, 3);  // Rectangular again, 40 by 50
                            SetDlgItemText(hwnd, D::kHeightId, "50mil");
                            EXPECT_TRUE(Boxes().empty());
                            Type(hwnd, D::kSpokeWidthId, "30mil");
                            EXPECT_NEAR(top->spokeWidth, 0.02, 1e-9);
                            EXPECT_EQ(Text(hwnd, D::kSpokeWidthId), "20mil");
                            // A Round pad read as 40 by 50: 302 shows and gives the width, so half is 20.
                            ChooseLine(hwnd, D::kLayersId, 2);
                            Type(hwnd, D::kSpokeWidthId, "30mil");
                            EXPECT_NEAR(bottom->spokeWidth, 0.02, 1e-9);
                            Type(hwnd, D::kNameId, "   ");
                            PostMessage(hwnd, WM_COMMAND, IDOK, 0);
                          }),
            IDOK);
  const std::string reset = "Warning|Spoke Width was reset to be 1/2 * smallest pad dimension.";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{reset, reset}));
  EXPECT_EQ(padstack->GetName(), "unnamed");
  EXPECT_NEAR(top->width, 0.04, 1e-9);
  EXPECT_NEAR(top->height, 0.05, 1e-9);
}

// A length text of 100 characters or more reads 0; one of 99 still reads
// (95 zeros and "5mil" is 5 mil, one zero more is 100 characters).
TEST_F(PadstackDialogs, ALengthTextTooLongToBeALengthReadsZero) {
  auto padstack = Fixture("P1");
  PCBPadstackRecord record;
  RunDefinition(padstack.get(), [&](HWND hwnd) {
    Type(hwnd, D::kDrillDiameterId, (std::string(95, '0') + "5mil").c_str());
    padstack->GetRecord(&record);
    EXPECT_NEAR(record.drillDiameter, 0.005, 1e-9);
    Type(hwnd, D::kDrillDiameterId, (std::string(96, '0') + "5mil").c_str());
    padstack->GetRecord(&record);
    EXPECT_EQ(record.drillDiameter, 0.0);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
}

// Names and descriptions hold 199 characters: longer texts are cut there.
TEST_F(PadstackDialogs, ANameOrDescriptionOver199CharactersIsCut) {
  auto padstack = Fixture("P1");
  RunDefinition(padstack.get(), [&](HWND hwnd) {
    Type(hwnd, D::kNameId, std::string(250, 'n').c_str());
    Type(hwnd, D::kDescriptionId, std::string(250, 'd').c_str());
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(padstack->GetName(), std::string(199, 'n'));
  EXPECT_EQ(padstack->GetDescription(), std::string(199, 'd'));
}

// The template edited to 70 by 30 mil Oval; Match Template on Bottom
// copies those to its pad, its layer name staying.
TEST_F(PadstackDialogs, MatchTemplateCopiesTheEditedTemplate) {
  auto padstack = Fixture("P1");
  PCBPadShape* bottom = padstack->GetPads()->At(2);
  RunDefinition(padstack.get(), [&](HWND hwnd) {
    ChooseLine(hwnd, D::kLayersId, 0);
    ChooseShape(hwnd, 1);
    SetDlgItemText(hwnd, D::kHeightId, "30mil");
    Type(hwnd, D::kWidthId, "70mil");
    ChooseLine(hwnd, D::kLayersId, 2);
    EXPECT_EQ(Text(hwnd, D::kWidthId), "40mil");
    Press(hwnd, D::kMatchTemplateId);
    EXPECT_EQ(Text(hwnd, D::kShapeId), "Oval");
    EXPECT_EQ(Text(hwnd, D::kWidthId), "70mil");
    EXPECT_EQ(Text(hwnd, D::kHeightId), "30mil");
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(bottom->GetLayerName(), "Bottom");
  EXPECT_EQ(bottom->shape.Get(), PCB_PAD_OVAL);
  EXPECT_NEAR(bottom->width, 0.07, 1e-9);
  EXPECT_NEAR(bottom->height, 0.03, 1e-9);
}

// OK with a name the working list holds (case aside) asks to replace it;
// Cancel keeps the dialog open, OK ends it with 1.
TEST_F(PadstackDialogs, ANameTheListHoldsNeedsTheReplaceConfirmation) {
  PCBPadstackTable list;
  list.Append(Fixture("VIA20"));
  auto padstack = Fixture("P1");
  bool stayedOpen = false;
  EXPECT_EQ(RunDefinition(
                padstack.get(),
                [&](HWND hwnd) {
                  Type(hwnd, D::kNameId, "via20");
                  td::QueueMessageBoxAnswer(MSGBOX_CANCEL);
                  SendMessage(hwnd, WM_COMMAND, IDOK, 0);
                  stayedOpen = IsWindow(hwnd) && IsWindowVisible(hwnd);
                  td::QueueMessageBoxAnswer(MSGBOX_OK);
                  SendMessage(hwnd, WM_COMMAND, IDOK, 0);
                },
                &list),
            IDOK);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Warning|Replace via20 with this padStack definition?",
                                               "Warning|Replace via20 with this padStack definition?"}));
}

class PadstackList : public PadstackDialogs {
 protected:
  void SetUp() override {
    PadstackDialogs::SetUp();
    list.Append(Fixture("b2", "second"));
    list.Append(Fixture("A1_LONG_NAME_OVER_EIGHTEEN", "first"));
    list.Append(Fixture("c3", "third"));
  }
  // Runs the list dialog with script, then OK.
  void Run(const std::function<void(HWND)>& script) {
    PadstackListDialog dialog(&units, &list);
    td::QueueDialogScript([&](HWND hwnd) {
      script(hwnd);
      PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.At(i)->GetName());
    return names;
  }
  PCBPadstackTable list;
};

// Sorted lines, the name cut to 18 characters before the tab; deleting the
// last line selects the new last one; deleting the only one disables Edit
// and Delete (New stays).
TEST_F(PadstackList, LinesAreSortedAndDeleteKeepsASelection) {
  Run([&](HWND hwnd) {
    EXPECT_EQ(ListLines(hwnd, L::kListId), (std::vector<std::string>{"A1_LONG_NAME_OVER_\tfirst", "b2\tsecond", "c3\tthird"}));
    EXPECT_EQ(SendDlgItemMessage(hwnd, L::kListId, LB_GETCURSEL, 0, 0), 0);
    ChooseLine(hwnd, L::kListId, 2);
    Press(hwnd, L::kDeleteId);
    EXPECT_EQ(ListLines(hwnd, L::kListId), (std::vector<std::string>{"A1_LONG_NAME_OVER_\tfirst", "b2\tsecond"}));
    EXPECT_EQ(SendDlgItemMessage(hwnd, L::kListId, LB_GETCURSEL, 0, 0), 1);
    ChooseLine(hwnd, L::kListId, 0);
    Press(hwnd, L::kDeleteId);
    EXPECT_EQ(SendDlgItemMessage(hwnd, L::kListId, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Enabled(hwnd, L::kEditId));
    Press(hwnd, L::kDeleteId);
    EXPECT_TRUE(ListLines(hwnd, L::kListId).empty());
    EXPECT_FALSE(Enabled(hwnd, L::kEditId));
    EXPECT_FALSE(Enabled(hwnd, L::kDeleteId));
    EXPECT_TRUE(Enabled(hwnd, L::kNewId));
  });
  EXPECT_TRUE(Names().empty());
}

// New from the selected b2 starts as "unnamed" without a description and
// is added on OK as the selection; Edit of c3 cancelled keeps it, Edit
// renaming it to B2 (confirmed) replaces the old b2.
TEST_F(PadstackList, NewAndEditPutTheDefinitionBackByName) {
  Run([&](HWND hwnd) {
    ChooseLine(hwnd, L::kListId, 1);
    td::QueueDialogScript([](HWND inner) {
      EXPECT_EQ(Text(inner, D::kNameId), "unnamed");
      EXPECT_EQ(Text(inner, D::kDescriptionId), "");
      EXPECT_EQ(ListLines(inner, D::kLayersId), (std::vector<std::string>{"<Template>", "Top", "Bottom"}));
      Type(inner, D::kNameId, "d 4");
      PostMessage(inner, WM_COMMAND, IDOK, 0);
    });
    Press(hwnd, L::kNewId);
    EXPECT_EQ(SendDlgItemMessage(hwnd, L::kListId, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(ListLines(hwnd, L::kListId)[3], "d4\t");

    ChooseLine(hwnd, L::kListId, 2);
    td::QueueDialogScript([](HWND inner) {
      Type(inner, D::kDescriptionId, "changed");
      PostMessage(inner, WM_COMMAND, IDCANCEL, 0);
    });
    Press(hwnd, L::kEditId);
    EXPECT_EQ(ListLines(hwnd, L::kListId)[2], "c3\tthird");

    td::QueueDialogScript([](HWND inner) {
      Type(inner, D::kNameId, "B2");
      td::QueueMessageBoxAnswer(MSGBOX_OK);
      PostMessage(inner, WM_COMMAND, IDOK, 0);
    });
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(L::kListId, LBN_DBLCLK), 0);
    EXPECT_EQ(ListLines(hwnd, L::kListId),
              (std::vector<std::string>{"A1_LONG_NAME_OVER_\tfirst", "B2\tthird", "d4\t"}));
    EXPECT_EQ(SendDlgItemMessage(hwnd, L::kListId, LB_GETCURSEL, 0, 0), 1);
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"A1_LONG_NAME_OVER_EIGHTEEN", "B2", "d4"}));
}

// An empty list offers the default padstack ("none" unless set) and OK
// means it (no definition chosen); otherwise the current one is selected
// by name and the line chosen is the definition taken.
TEST_F(PadstackDialogs, PinStyleChoosesADefinitionOrTheDefault) {
  PCBPadstackTable empty;
  PCBPadstack* chosen = nullptr;
  {
    PinStyleDialog dialog(&empty, &chosen);
    EXPECT_EQ(dialog.m_helpId, 4160);
    td::QueueDialogScript([](HWND hwnd) {
      EXPECT_EQ(ComboLines(hwnd, PinStyleDialog::kChoiceId),
                (std::vector<std::string>{std::string(g_defaultPadstack.m_value) + "<default>"}));
      PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(chosen, nullptr);
  }
  PCBPadstackTable list;
  list.Append(Fixture("P1", " top"));
  PCBPadstack* second = list.Append(Fixture("P2", "-x"));
  chosen = second;
  {
    PinStyleDialog dialog(&list, &chosen);
    td::QueueDialogScript([](HWND hwnd) {
      EXPECT_EQ(ComboLines(hwnd, PinStyleDialog::kChoiceId), (std::vector<std::string>{"P1 top", "P2-x"}));
      EXPECT_EQ(SendDlgItemMessage(hwnd, PinStyleDialog::kChoiceId, CB_GETCURSEL, 0, 0), 1);
      SendDlgItemMessage(hwnd, PinStyleDialog::kChoiceId, CB_SETCURSEL, 0, 0);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(PinStyleDialog::kChoiceId, CBN_SELCHANGE), 0);
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(chosen, second);
  }
  {
    PinStyleDialog dialog(&list, &chosen);
    td::QueueDialogScript([](HWND hwnd) {
      SendDlgItemMessage(hwnd, PinStyleDialog::kChoiceId, CB_SETCURSEL, 0, 0);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(PinStyleDialog::kChoiceId, CBN_SELCHANGE), 0);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(PinStyleDialog::kChoiceId, CBN_DBLCLK), 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(chosen, list.At(0));
  }
}

}  // namespace padstack_dialogs_test
