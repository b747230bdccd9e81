// The layer set-up dialogs over a small stack (outline, top, one inner
// user signal layer, bottom, one user graphic layer): the layer edit
// dialog's name checks and flags, where Configure Layers puts a new layer,
// which moves it allows, deleting, and what Layer Display shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/layer_dialogs.h"
#include "board/model/layer.h"
#include "board/model/layer_pair.h"
#include "board/model/layer_table.h"
#include "platform/controls/controls.h"
#include "platform/controls/dlgids.h"
#include "platform/framework/commondlg.h"
#include "platform/gdi/gdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace layer_dialogs_test {

namespace td = kstv::testdriver;

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// Types into the name field and leaves it.
void TypeAndLeave(HWND dialog, const char* text) {
  SetDlgItemText(dialog, LayerEditDialog::kNameId, text);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(LayerEditDialog::kNameId, EN_KILLFOCUS), 0);
}
void Select(HWND dialog, int line) {
  SendDlgItemMessage(dialog, LayerListDialog::kListId, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(LayerListDialog::kListId, LBN_SELCHANGE), 0);
}

class LayerDialogs : public testing::Test {
 protected:
  void SetUp() override {
    td::ClearDialogScripts();
    td::ResetMessageBeepCount();
    layers.push_back(NewFixedLayer(PCB_KIND_BOARD_OUTLINE, 1));
    layers.push_back(NewFixedLayer(PCB_KIND_TOP, 2));
    layers.push_back(new PCBUserLayer("Inner1", 3));
    layers.back()->Flag(PCB_LAYER_SET, PCB_LFLAG_SIGNAL);
    layers.push_back(NewFixedLayer(PCB_KIND_BOTTOM, 4));
    layers.push_back(new PCBUserLayer("Notes", 5));
    layers.back()->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_SIGNAL);
  }
  void TearDown() override {
    for (PCBLayer* layer : layers) delete layer;
    for (PCBLayer* layer : removed) delete layer;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const PCBLayer* layer : layers) names.push_back(layer->GetName());
    return names;
  }
  // Runs dialog with script; ok ends it with OK, else Cancel.
  int Run(CDlgBase& dialog, const std::function<void(HWND)>& script, bool ok = true) {
    td::QueueDialogScript([&, ok](HWND hwnd) {
      script(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(ok ? IDOK : IDCANCEL), 0);
    });
    return dialog.DoModal(nullptr);
  }

  std::vector<PCBLayer*> layers;
  std::vector<PCBLayer*> removed;
};

TEST_F(LayerDialogs, EditNameIsRepairedWhenTheFieldIsLeft) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"Inner 2", "Inner2"},
      {"In-ner", "Inner"},
      // Empty: the kind's default name, raised past the layer that has it.
      {"", "UserLayer1"},
      {"notes", "notes1"},  // another layer has it (letter case aside)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string shown;
    LayerEditDialog dialog(&layers, layers[2], 0, 0);
    EXPECT_EQ(Run(dialog, [&](HWND hwnd) {
                TypeAndLeave(hwnd, c.typed);
                shown = Text(hwnd, LayerEditDialog::kNameId);
              }, false),
              IDCANCEL);
    EXPECT_EQ(shown, c.shown);
    EXPECT_STREQ(layers[2]->GetName(), "Inner1");  // Cancel changes nothing
  }
  // A taken default name is made unique too.
  layers[4]->SetName("UserLayer1");
  std::string shown;
  LayerEditDialog dialog(&layers, layers[2], 0, 0);
  Run(dialog, [&](HWND hwnd) {
    TypeAndLeave(hwnd, "");
    shown = Text(hwnd, LayerEditDialog::kNameId);
  }, false);
  EXPECT_EQ(shown, "UserLayer2");
}

TEST_F(LayerDialogs, EditOkRefusesABadNameWithABeepAndStoresAGoodOne) {
  const struct {
    const char* typed;
    bool accepted;
    const char* stored;
  } cases[] = {
      {"In-ner", false, "Inner1"},
      {"NOTES", false, "Inner1"},
      {"", false, "Inner1"},
      {"Mid Layer", true, "MidLayer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    td::ResetMessageBeepCount();
    LayerEditDialog dialog(&layers, layers[2], 0, 0);
    const int result = Run(dialog, [&](HWND hwnd) {
      SetDlgItemText(hwnd, LayerEditDialog::kNameId, c.typed);
      Press(hwnd, IDOK);
    }, false);
    EXPECT_EQ(td::MessageBeepCount(), c.accepted ? 0 : 1);
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_STREQ(layers[2]->GetName(), c.stored);
  }
}

// A layer name holds 99 characters: a longer text put into the field is
// stored cut there at OK.
TEST_F(LayerDialogs, ANameOver99CharactersIsCut) {
  LayerEditDialog dialog(&layers, layers[2], 0, 0);
  EXPECT_EQ(Run(dialog, [&](HWND hwnd) {
              SetDlgItemText(hwnd, LayerEditDialog::kNameId, std::string(150, 'b').c_str());
            }),
            IDOK);
  EXPECT_EQ(std::string(layers[2]->GetName()), std::string(99, 'b'));
}

TEST_F(LayerDialogs, EditTemplateFlagsAndBias) {
  // The current layer shows Display checked and disabled; its template by kind.
  layers[2]->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  layers[2]->SetDirection(PCB_ROUTE_VERTICAL);
  std::string caption, tag, bias;
  bool displayEnabled = true;
  LRESULT displayChecked = 0;
  {
    LayerEditDialog dialog(&layers, layers[2], 0, 1);
    EXPECT_EQ(dialog.mode(), LayerEditDialog::kSignal);
    EXPECT_EQ(Run(dialog, [&](HWND hwnd) {
                char text[64] = "";
                GetWindowText(hwnd, text, sizeof text);
                caption = text;
                tag = Text(hwnd, LayerEditDialog::kTagId);
                bias = Text(hwnd, LayerEditDialog::kBiasId);
                displayEnabled = Enabled(hwnd, LayerEditDialog::kDisplayId);
                displayChecked = IsDlgButtonChecked(hwnd, LayerEditDialog::kDisplayId);
                CheckDlgButton(hwnd, LayerEditDialog::kProtectId, BST_CHECKED);
              }),
              IDOK);
  }
  EXPECT_EQ(caption, "Layer Settings");
  EXPECT_EQ(tag, "[UserLayer]");
  EXPECT_EQ(bias, "Vert");
  EXPECT_FALSE(displayEnabled);
  EXPECT_EQ(displayChecked, BST_CHECKED);
  EXPECT_EQ(layers[2]->TestFlag(PCB_LFLAG_DISPLAYED), 1);
  EXPECT_EQ(layers[2]->TestFlag(PCB_LFLAG_PROTECTED), 1);
  EXPECT_EQ(layers[2]->Direction().Get(), PCB_ROUTE_VERTICAL);

  // A graphic layer always ends with bias None; Display unchecked clears flag 7.
  layers[4]->SetDirection(PCB_ROUTE_HORIZONTAL);
  LayerEditDialog graphic(&layers, layers[4], 0, 0);
  EXPECT_EQ(graphic.mode(), LayerEditDialog::kGraphic);
  EXPECT_EQ(Run(graphic, [&](HWND hwnd) { CheckDlgButton(hwnd, LayerEditDialog::kDisplayId, BST_UNCHECKED); }),
            IDOK);
  EXPECT_EQ(layers[4]->Direction().Get(), PCB_ROUTE_ORTHOGONAL);
  EXPECT_EQ(layers[4]->TestFlag(PCB_LFLAG_DISPLAYED), 0);
}

// New with line selected, the edit dialog confirmed as it opens: where the
// layer lands (worked from the insertion rule on the five-layer stack:
// top 1, bottom 3, last 4).
TEST_F(LayerDialogs, NewLayerPlacement) {
  const struct {
    int selected;
    int at;
    bool signal;
  } cases[] = {
      {0, 1, false},  // above top: graphic, after the selection
      {1, 2, true},   // top: signal, after top
      {3, 3, true},   // bottom: signal, directly above bottom
      {4, 4, false},  // the last line: before the last layer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    TearDown();
    layers.clear();
    removed.clear();
    SetUp();
    LayerConfigDialog dialog(&layers, &removed, layers[1]);
    std::string newName;
    td::QueueDialogScript([&](HWND hwnd) {
      Select(hwnd, c.selected);
      Press(hwnd, LayerConfigDialog::kNewId);
      PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    td::QueueDialogScript([&](HWND hwnd) {
      newName = Text(hwnd, LayerEditDialog::kNameId);
      PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    ASSERT_EQ(layers.size(), 6u);
    EXPECT_EQ(newName, "UserLayer1");
    EXPECT_STREQ(layers[static_cast<std::size_t>(c.at)]->GetName(), "UserLayer1");
    EXPECT_EQ(layers[static_cast<std::size_t>(c.at)]->TestFlag(PCB_LFLAG_SIGNAL), c.signal ? 1 : 0);
    EXPECT_EQ(layers[static_cast<std::size_t>(c.at)]->TestFlag(PCB_LFLAG_MARK1), 1);
  }
}

TEST_F(LayerDialogs, MovesAllowedAndNewDisabledAtSixtyFour) {
  // The inner layer directly below top cannot move up, and (directly above
  // bottom) not down either; the graphic layer last moves only up; fixed
  // layers do not move and cannot be deleted.
  const struct {
    int line;
    bool remove, up, down;
  } cases[] = {
      {1, false, false, false},
      {2, true, false, false},
      {4, true, true, false},
  };
  LayerConfigDialog dialog(&layers, &removed, layers[1]);
  std::vector<std::vector<bool>> states;
  bool newEnabled = false;
  Run(dialog, [&](HWND hwnd) {
    for (const auto& c : cases) {
      Select(hwnd, c.line);
      states.push_back({Enabled(hwnd, LayerConfigDialog::kDeleteId), Enabled(hwnd, LayerConfigDialog::kUpId),
                        Enabled(hwnd, LayerConfigDialog::kDownId)});
    }
    newEnabled = Enabled(hwnd, LayerConfigDialog::kNewId);
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(states[i], (std::vector<bool>{cases[i].remove, cases[i].up, cases[i].down}));
  }
  EXPECT_TRUE(newEnabled);

  while (layers.size() < 64) layers.push_back(new PCBUserLayer("Extra", 0));
  LayerConfigDialog full(&layers, &removed, layers[1]);
  Run(full, [&](HWND hwnd) { newEnabled = Enabled(hwnd, LayerConfigDialog::kNewId); });
  EXPECT_FALSE(newEnabled);
}

TEST_F(LayerDialogs, UpDownDeleteAndCurrent) {
  layers.insert(layers.begin() + 3, new PCBUserLayer("Inner2", 0));
  layers[3]->Flag(PCB_LAYER_SET, PCB_LFLAG_SIGNAL);
  // Outline, Top, Inner1, Inner2, Bottom, Notes; Inner1 current.
  LayerConfigDialog dialog(&layers, &removed, layers[2]);
  PCBLayer* inner1 = layers[2];
  Run(dialog, [&](HWND hwnd) {
    Select(hwnd, 2);
    Press(hwnd, LayerConfigDialog::kDownId);  // Inner1 below Inner2
    Press(hwnd, LayerConfigDialog::kDeleteId);  // the current Inner1 goes
    Select(hwnd, 2);
    Press(hwnd, LayerConfigDialog::kDeleteId);  // Inner2, made here: freed
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"BoardOutline", "Component", "Solder", "Notes"}));
  // Deleting the current layer made the one above it (then Inner2) current.
  EXPECT_EQ(dialog.current, layers[1]);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], inner1);
  EXPECT_EQ(inner1->TestFlag(3), 1);
}

TEST_F(LayerDialogs, ConfigLineColumns) {
  layers[2]->SetDirection(PCB_ROUTE_HORIZONTAL);
  layers[4]->Flag(PCB_LAYER_SET, PCB_LFLAG_PROTECTED);
  layers[4]->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  LayerConfigDialog dialog(&layers, &removed, layers[1]);
  std::vector<std::string> lines;
  Run(dialog, [&](HWND hwnd) {
    (void)hwnd;
    for (int i = 0; i < 5; ++i) lines.push_back(dialog.Line(i));
  });
  // Column fields after the two blank ones: name, tag, current, S/G, D, P, bias.
  EXPECT_EQ(lines[1], "\t\tComponent\t[Top]\t*\tS\tD\t -\tNone");
  EXPECT_EQ(lines[2], "\t\tInner1\t\t \tS\tD\t -\tHorz");
  EXPECT_EQ(lines[4], "\t\tNotes\t\t \tG\t -\tP\t ");
}

// The tag column is wide enough for the longest system tags.
TEST_F(LayerDialogs, ConfigLineShowsLongTagsWhole) {
  layers.push_back(NewFixedLayer(PCB_KIND_MASK_BOTTOM, 6));
  layers.push_back(NewFixedLayer(PCB_KIND_SMT_ASSY_BOTTOM, 7));
  LayerConfigDialog dialog(&layers, &removed, layers[1]);
  std::vector<std::string> lines;
  Run(dialog, [&](HWND) {
    lines.push_back(dialog.Line(5));
    lines.push_back(dialog.Line(6));
  });
  EXPECT_NE(lines[0].find("\t[SolderMaskBottom]\t"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\t[SMTAssyDrwBottom]\t"), std::string::npos) << lines[1];
}

TEST_F(LayerDialogs, DisplayUnselectAllKeepsTheCurrentLayerAndCancelAppliesNothing) {
  LayerDisplayDialog dialog(&layers, layers[1]);
  bool selectAll = false, unselectAll = true;
  EXPECT_EQ(Run(dialog, [&](HWND hwnd) {
              Press(hwnd, LayerDisplayDialog::kUnselectAllId);
              selectAll = Enabled(hwnd, LayerDisplayDialog::kSelectAllId);
              unselectAll = Enabled(hwnd, LayerDisplayDialog::kUnselectAllId);
            }),
            IDOK);
  EXPECT_TRUE(selectAll);
  EXPECT_TRUE(unselectAll);  // the current layer's line stays selected
  for (std::size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i]->IsDisplayed(), i == 1 ? 1 : 0) << i;

  // Select All, then a line unselected and Cancel: only Select All applied.
  LayerDisplayDialog again(&layers, layers[1]);
  Run(again, [&](HWND hwnd) {
    Press(hwnd, LayerDisplayDialog::kSelectAllId);
    SendDlgItemMessage(hwnd, LayerListDialog::kListId, LB_SETSEL, FALSE, 4);
  }, false);
  for (std::size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i]->IsDisplayed(), 1) << i;
}

TEST_F(LayerDialogs, DisplayMakeCurrentAndLines) {
  LayerDisplayDialog dialog(&layers, layers[1]);
  std::string line;
  Run(dialog, [&](HWND hwnd) {
    SendDlgItemMessage(hwnd, LayerListDialog::kListId, LB_SETCARETINDEX, 3, 0);
    Press(hwnd, LayerDisplayDialog::kMakeCurrentId);
    line = dialog.Line(3);
  });
  EXPECT_EQ(dialog.current, layers[3]);
  EXPECT_EQ(line, "\t\t*\tSolder");
}

// A selected line is inverted but its swatch keeps the layer's colour: the
// line drawn into a bitmap, its pixels read back (the colour and the
// inverse of the white background follow from the two inversions).
TEST_F(LayerDialogs, SelectedLineKeepsItsSwatchColour) {
  layers[1]->SetColour(200, 40, 10);
  LayerConfigDialog dialog(&layers, &removed, layers[1]);
  COLORREF swatch = 0, background = 0, unselectedBackground = 0;
  Run(dialog, [&](HWND hwnd) {
    RECT first{}, colour{};
    GetWindowRect(GetDlgItem(hwnd, 1201), &first);
    GetWindowRect(GetDlgItem(hwnd, 1202), &colour);
    const int x = colour.left - first.left + (colour.right - colour.left) / 2;
    // A colour bitmap (one compatible with the screen, not the memory DC).
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlID = LayerListDialog::kListId;
    item.itemID = 1;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetDlgItem(hwnd, LayerListDialog::kListId);
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 400, 16};
    item.itemState = 0;
    dialog.OnDrawItem(LayerListDialog::kListId, &item);
    unselectedBackground = GetPixel(dc, 1, 8);
    item.itemState = ODS_SELECTED;
    dialog.OnDrawItem(LayerListDialog::kListId, &item);
    swatch = GetPixel(dc, x, 8);
    background = GetPixel(dc, 1, 8);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  });
  EXPECT_EQ(swatch, RGB(200, 40, 10));
  EXPECT_EQ(background, (~unselectedBackground) & 0xFFFFFFu);
}

// The colour chooser's answer becomes the layer's colour (Configure
// Layers' Color and the edit dialog's Set...); a cancelled chooser keeps it.
TEST_F(LayerDialogs, ColourChoices) {
  layers[2]->SetColour(9, 9, 9);
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  td::CommonDialogAnswer chosen;
  chosen.color = RGB(10, 20, 30);
  td::QueueCommonDialogAnswer(chosen);
  LayerConfigDialog dialog(&layers, &removed, layers[1]);
  Run(dialog, [&](HWND hwnd) {
    Select(hwnd, 2);
    Press(hwnd, LayerConfigDialog::kColourId);  // cancelled
    Press(hwnd, LayerConfigDialog::kColourId);
  });
  EXPECT_EQ(layers[2]->GetColour(), RGB(10, 20, 30));

  chosen.color = RGB(40, 50, 60);
  td::QueueCommonDialogAnswer(chosen);
  LayerEditDialog edit(&layers, layers[2], 0, 0);
  Run(edit, [&](HWND hwnd) { Press(hwnd, LayerEditDialog::kColourId); });
  EXPECT_EQ(layers[2]->GetColour(), RGB(40, 50, 60));

  // Layer Display's Set Color applies the picked lines, chooser cancelled or not.
  td::QueueCommonDialogAnswer(cancel);
  LayerDisplayDialog display(&layers, layers[1]);
  int shownAfterChooser = -1;
  Run(display, [&](HWND hwnd) {
    SendDlgItemMessage(hwnd, LayerListDialog::kListId, LB_SETSEL, FALSE, 4);
    Press(hwnd, LayerDisplayDialog::kColourId);
    shownAfterChooser = layers[4]->IsDisplayed();
  }, false);
  EXPECT_EQ(shownAfterChooser, 0);
  EXPECT_EQ(layers[2]->GetColour(), RGB(40, 50, 60));
}

// The colour chooser's custom colours: Configure Layers' Color and Layer
// Display's Set Color pass the table every colour dialog of the program
// shares, so a colour added there is in it; the layer edit dialog's Set...
// passes its own, leaving the shared one as it was. Each chooser is the
// real form, scripted: the colour typed, "Add to Custom Colors", OK (its
// first custom cell takes the colour added).
TEST_F(LayerDialogs, TheListsShareTheProgramsCustomColoursAndTheEditDialogKeepsItsOwn) {
  td::SetCommonDialogsInteractive(true);
  COLORREF* shared = CColorDialog::GetSavedCustomColors();
  for (int i = 0; i < 16; ++i) shared[i] = RGB(255, 255, 255);
  const auto addThenOk = [](int red, int green, int blue) {
    td::QueueDialogScript([=](HWND form) {
      SetDlgItemInt(form, KSTV_CC_RED, static_cast<UINT>(red), FALSE);
      SetDlgItemInt(form, KSTV_CC_GREEN, static_cast<UINT>(green), FALSE);
      SetDlgItemInt(form, KSTV_CC_BLUE, static_cast<UINT>(blue), FALSE);
      SendMessage(form, WM_COMMAND, MAKEWPARAM(KSTV_CC_ADD, BN_CLICKED), 0);
      SendMessage(form, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  };
  LayerConfigDialog config(&layers, &removed, layers[1]);
  Run(config, [&](HWND hwnd) {
    Select(hwnd, 2);
    addThenOk(1, 2, 3);
    Press(hwnd, LayerConfigDialog::kColourId);
  });
  EXPECT_EQ(layers[2]->GetColour(), RGB(1, 2, 3));
  EXPECT_EQ(shared[0], RGB(1, 2, 3));

  LayerEditDialog edit(&layers, layers[2], 0, 0);
  Run(edit, [&](HWND hwnd) {
    addThenOk(4, 5, 6);
    Press(hwnd, LayerEditDialog::kColourId);
  });
  EXPECT_EQ(layers[2]->GetColour(), RGB(4, 5, 6));
  EXPECT_EQ(shared[0], RGB(1, 2, 3));
  EXPECT_EQ(shared[1], RGB(255, 255, 255));

  LayerDisplayDialog display(&layers, layers[1]);
  Run(display, [&](HWND hwnd) {
    SendDlgItemMessage(hwnd, LayerListDialog::kListId, LB_SETCARETINDEX, 4, 0);
    addThenOk(7, 8, 9);
    Press(hwnd, LayerDisplayDialog::kColourId);
  });
  EXPECT_EQ(layers[4]->GetColour(), RGB(7, 8, 9));
  EXPECT_EQ(shared[0], RGB(7, 8, 9));
  td::SetCommonDialogsInteractive(false);
}

// The pairs dialog over the default layer set with one inner signal layer
// between Component (top) and Solder (bottom): signal layers in list
// order are Component, Inner1, Solder.
class LayerPairs : public testing::Test {
 protected:
  void SetUp() override {
    td::ClearDialogScripts();
    auto* inner = new PCBUserLayer("Inner1", 0);
    inner->Flag(PCB_LAYER_SET, PCB_LFLAG_SIGNAL);
    table.InsertBefore(table.IndexOfKind(PCB_KIND_BOTTOM), inner);
    top = table.GetTop();
    bottom = table.GetBottom();
    pairs.Append(new PCBLayerPair(top->GetId(), bottom->GetId()));
    pairs.Append(new PCBLayerPair(top->GetId(), inner->GetId()));
    innerLayer = inner;
  }
  void Pick(HWND hwnd, int list, int line) {
    SendDlgItemMessage(hwnd, list, LB_SETCURSEL, line, 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), 0);
  }
  PCBLayerTable table{0, 1};
  PCBLayerPairList pairs;
  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
  PCBLayer* innerLayer = nullptr;
};

TEST_F(LayerPairs, OkUntouchedKeepsTheCurrentPairAndTopBottomCannotGo) {
  LayerPairsDialog dialog(&pairs, pairs.GetAt(1), &table);
  std::string shown, caption;
  bool deleteEnabled = true, addEnabled = true;
  LRESULT upperLines = 0;
  td::QueueDialogScript([&](HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    shown = Text(hwnd, LayerPairsDialog::kShownId);
    upperLines = SendDlgItemMessage(hwnd, LayerPairsDialog::kUpperId, LB_GETCOUNT, 0, 0);
    addEnabled = Enabled(hwnd, LayerPairsDialog::kAddId);
    Pick(hwnd, LayerPairsDialog::kPairsId, 0);
    deleteEnabled = Enabled(hwnd, LayerPairsDialog::kDeleteId);
    Pick(hwnd, LayerPairsDialog::kPairsId, 1);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(caption, "Configure Layer Pairs");
  EXPECT_EQ(shown, "Component / Inner1");
  EXPECT_EQ(upperLines, 3);
  EXPECT_FALSE(addEnabled);
  EXPECT_FALSE(deleteEnabled);  // Component / Solder
  EXPECT_EQ(dialog.current, pairs.GetAt(1));
}

TEST_F(LayerPairs, AddOnlyForANewPairWithTheUpperAboveTheLower) {
  const struct {
    int upper, lower;
    bool enabled;
  } cases[] = {
      {1, 2, true},   // Inner1 / Solder: new
      {2, 1, false},  // the upper below the lower
      {0, 2, false},  // Component / Solder exists
      {0, 1, false},  // Component / Inner1 exists
      {1, 1, false},  // one layer twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.upper << "/" << c.lower);
    LayerPairsDialog dialog(&pairs, pairs.GetAt(0), &table);
    bool enabled = false, afterAdd = true;
    LRESULT lines = 0;
    td::QueueDialogScript([&](HWND hwnd) {
      Pick(hwnd, LayerPairsDialog::kUpperId, c.upper);
      Pick(hwnd, LayerPairsDialog::kLowerId, c.lower);
      enabled = Enabled(hwnd, LayerPairsDialog::kAddId);
      if (enabled) {
        Press(hwnd, LayerPairsDialog::kAddId);
        afterAdd = Enabled(hwnd, LayerPairsDialog::kAddId);
        lines = SendDlgItemMessage(hwnd, LayerPairsDialog::kPairsId, LB_GETCOUNT, 0, 0);
      }
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal(nullptr);
    EXPECT_EQ(enabled, c.enabled);
    if (c.enabled) {
      EXPECT_FALSE(afterAdd);
      EXPECT_EQ(lines, 3);
      ASSERT_EQ(pairs.GetCount(), 3);
      EXPECT_EQ(pairs.GetAt(2)->FirstId(), innerLayer->GetId());
      EXPECT_EQ(pairs.GetAt(2)->SecondId(), bottom->GetId());
      delete pairs.RemoveAt(2);
    }
  }
}

TEST_F(LayerPairs, DeleteMovesTheSelectionToTheLastLine) {
  LayerPairsDialog dialog(&pairs, pairs.GetAt(1), &table);
  std::string shown;
  bool deleteEnabled = true;
  td::QueueDialogScript([&](HWND hwnd) {
    Pick(hwnd, LayerPairsDialog::kPairsId, 1);
    Press(hwnd, LayerPairsDialog::kDeleteId);
    shown = Text(hwnd, LayerPairsDialog::kShownId);
    deleteEnabled = Enabled(hwnd, LayerPairsDialog::kDeleteId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  ASSERT_EQ(pairs.GetCount(), 1);
  EXPECT_EQ(shown, "Component / Solder");
  EXPECT_FALSE(deleteEnabled);
  EXPECT_EQ(dialog.current, pairs.GetAt(0));
}

}  // namespace layer_dialogs_test
