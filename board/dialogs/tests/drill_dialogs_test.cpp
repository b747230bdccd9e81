// The drill tool definitions over a design whose items drill three
// diameters (0.015 twice, 0.030, 0.0625 inch), and the drill symbol
// format over output settings. Expected codes, symbols and file lines by
// hand from the dialog's rules: codes from 1 in diameter order, symbols
// "+", "A", "B" with "Start with '+'", a "*drill" line per coded tool as
// "%s %d %g %d %d %s".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/drill_dialogs.h"
#include "board/model/cam_settings.h"
#include "board/model/drill_tools.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/style_lists.h"
#include "common/file_choice_record.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace drill_dialogs_test {

namespace td = kstv::testdriver;
using D = DrillToolsDialog;

class DrilledItem : public PCBItem {
 public:
  explicit DrilledItem(std::vector<double> holes) : holes(std::move(holes)) {}
  void CollectDrills(PCBDrillToolTable* drills) override {
    for (double d : holes) drills->CountHole(d, 1, 1, 2);
  }
  std::vector<double> holes;
};

// The file chooser answers the path it holds (empty: Cancel).
class ChoosingDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    auto* choice = dynamic_cast<CFileChoiceRecord*>(record);
    if (choice == nullptr || std::string(templateName) != CFileChoiceRecord::kTemplate || path.empty()) return IDCANCEL;
    titles.push_back(choice->titleId);
    choice->path = path;
    return IDOK;
  }
  std::string path;
  std::vector<int> titles;
};

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void Type(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }
std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// Each list line without its diameter column: "T code|feed|speed|count|symbol".
std::vector<std::string> Lines(HWND dialog) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, D::kListId, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, D::kListId, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    std::string line = text, shown;
    std::vector<std::string> columns;
    std::stringstream in(line);
    for (std::string column; std::getline(in, column, '\t');) columns.push_back(column);
    for (std::size_t c = 2; c < columns.size(); ++c) shown += (c > 2 ? "|" : "") + columns[c];
    lines.push_back(shown);
  }
  return lines;
}
void SelectLine(HWND dialog, int line) {
  SendDlgItemMessage(dialog, D::kListId, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
}
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The design's tools as "T<code> <diameter> <symbol> <hits>".
std::vector<std::string> Tools(PCBDesign& design) {
  std::vector<std::string> out;
  PCBDrillToolTable* tools = design.GetDrillList();
  for (int i = 0; i < tools->GetCount(); ++i) {
    const PCBDrillTool* t = tools->GetAt(i);
    char text[128];
    std::snprintf(text, sizeof text, "T%d %g %s %d", t->tCode, t->diameter, t->GetSymbol() ? t->GetSymbol() : "-",
                  t->hitCount);
    out.push_back(text);
  }
  return out;
}

class DrillTools : public testing::Test {
 protected:
  void SetUp() override {
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    D::savedPosition = DlgPosition{};
    design.AddToHistory(new DrilledItem({0.030, 0.015, 0.0625, 0.015}));
    design.GetCamSettings().flags = PCB_CAM_SYMBOL_D | PCB_CAM_SYMBOL_PLUS;
    design.GetEnvironment().SetUnits(1);
  }
  int Run(D& dialog, const std::function<void(HWND)>& script, int end = IDOK) {
    td::QueueDialogScript([&, end](HWND hwnd) {
      script(hwnd);
      if (IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(end), 0);
    });
    return dialog.DoModal(nullptr);
  }

  kstv::testing::TestDir dir;
  PCBDesign design;
  ChoosingDialogs dialogs;
};

TEST_F(DrillTools, AutoGivesCodesByDiameterAndSymbolsInTheChosenOrderThenExports) {
  const struct {
    bool plus;
    std::vector<std::string> tools;
  } cases[] = {
      {true, {"T1 0.015 + 2", "T2 0.03 A 1", "T3 0.0625 B 1"}},
      {false, {"T1 0.015 A 2", "T2 0.03 B 1", "T3 0.0625 C 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plus);
    design.GetDrillList()->Clear();
    std::vector<std::string> before, after;
    D dialog(&design, &dialogs, &design.GetEnvironment());
    Run(dialog, [&](HWND hwnd) {
      before = Lines(hwnd);
      SendDlgItemMessage(hwnd, D::kPlusId, BM_SETCHECK, c.plus ? BST_CHECKED : BST_UNCHECKED, 0);
      Press(hwnd, D::kAutoId);
      after = Lines(hwnd);
    });
    // Only diameter and count before: blanks in the code, feed and speed
    // columns, no symbol column.
    EXPECT_EQ(before, (std::vector<std::string>{" | | |2", " | | |1", " | | |1"}));
    EXPECT_EQ(after.front(), std::string("T1| | |2|") + (c.plus ? "+" : "A"));
    EXPECT_EQ(Tools(design), c.tools);
    EXPECT_EQ(design.GetCamSettings().flags & kCamSymbolBits,
              PCB_CAM_SYMBOL_D | (c.plus ? PCB_CAM_SYMBOL_PLUS : 0u));
  }

  // Export (the "+" run again): one line per coded tool, in list order.
  design.GetDrillList()->Clear();
  dialogs.path = dir.host("tools.tdf");
  D dialog(&design, &dialogs, &design.GetEnvironment());
  Run(dialog, [&](HWND hwnd) {
    SendDlgItemMessage(hwnd, D::kPlusId, BM_SETCHECK, BST_CHECKED, 0);
    Press(hwnd, D::kAutoId);
    Press(hwnd, D::kExportId);
  });
  EXPECT_EQ(Read(dialogs.path), "*drill 1 0.015 0 0 +\n*drill 2 0.03 0 0 A\n*drill 3 0.0625 0 0 B\n");
  EXPECT_EQ(dialogs.titles, (std::vector<int>{D::kExportTitle}));
  EXPECT_TRUE(td::MessageBoxLog().empty());

  // A file that cannot be made is reported with its path; nothing is left.
  dialogs.path = dir.host("missing-folder/tools.tdf");
  D again(&design, &dialogs, &design.GetEnvironment());
  Run(again, [&](HWND hwnd) { Press(hwnd, D::kExportId); }, IDCANCEL);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(dialogs.path), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_FALSE(std::ifstream(dialogs.path).good());
}

TEST_F(DrillTools, ImportReplacesTheDefinitionsAndStopsAtABadRecord) {
  // The first line is longer than 1023 characters: its tail, which looks
  // like a record, is passed over. The fourth line's diameter is no
  // number: reading ends there and T8 never comes.
  const std::string tail = " *drill 9 0.0625 0 0";
  std::ofstream(dir.host("in.tdf")) << "junk " << std::string(1100, 'x') << tail << "\n"
                                    << "*drill 5 0.015 30 40 X\n"
                                    << "*DRILL 6 0.1 0 0\n"
                                    << "*drill 7 abc 0 0\n"
                                    << "*drill 8 0.03 0 0\n";
  // Definitions from before the import: all given up.
  design.RebuildDrillList();
  design.GetDrillList()->GetAt(0)->tCode = 3;  // the 0.03 tool
  dialogs.path = dir.host("in.tdf");
  D dialog(&design, &dialogs, &design.GetEnvironment());
  Run(dialog, [&](HWND hwnd) { Press(hwnd, D::kImportId); });
  EXPECT_EQ(dialogs.titles, (std::vector<int>{D::kImportTitle}));
  // In diameter order: T5 takes the board's 0.015 holes, T6 drills none.
  EXPECT_EQ(Tools(design), (std::vector<std::string>{"T5 0.015 X 2", "T0 0.03 - 1", "T0 0.0625 - 1", "T6 0.1 A 0"}));
  EXPECT_EQ(design.GetDrillList()->GetAt(0)->feed, 30);
  EXPECT_EQ(design.GetDrillList()->GetAt(0)->speed, 40);
}

TEST_F(DrillTools, AddRefusesTakenCodesAndDiametersAndDefinesABoardDiameter) {
  std::vector<std::string> messages;
  std::vector<std::string> lines;
  std::string feedAfter;
  D dialog(&design, &dialogs, &design.GetEnvironment());
  Run(dialog, [&](HWND hwnd) {
    // The board's 0.015 diameter becomes T5: its line, not a new one;
    // "Start with '+'" is checked (the settings' bit), so its symbol is "+".
    Type(hwnd, D::kDiameterId, "0.015in");
    Type(hwnd, D::kTCodeId, "5");
    Type(hwnd, D::kFeedId, "30");
    Press(hwnd, D::kAddId);
    Type(hwnd, D::kDiameterId, "0.2in");  // T5 is taken
    Press(hwnd, D::kAddId);
    Type(hwnd, D::kDiameterId, "0.015in");  // defined under T5
    Type(hwnd, D::kTCodeId, "6");
    Press(hwnd, D::kAddId);
    Type(hwnd, D::kDiameterId, "0");
    Press(hwnd, D::kAddId);
    Type(hwnd, D::kDiameterId, "0.2in");
    Type(hwnd, D::kTCodeId, "-2");
    Press(hwnd, D::kAddId);
    lines = Lines(hwnd);
    // Selecting a tool without feed or speed keeps the feed typed.
    SelectLine(hwnd, 1);
    feedAfter = Text(hwnd, D::kFeedId);
    // Deleting a tool with holes keeps its line without definition.
    SelectLine(hwnd, 0);
    Press(hwnd, D::kDeleteId);
  });
  for (const std::string& box : td::MessageBoxLog()) messages.push_back(box.substr(box.find('|') + 1));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_NE(messages[0].find("A definition for Tool Code 5 already exists.  Please\ndelete the other definition"),
            std::string::npos)
      << messages[0];
  EXPECT_NE(messages[1].find("A definition for this diameter already exists with Tool Code 5.\nPlease delete"),
            std::string::npos)
      << messages[1];
  EXPECT_NE(messages[2].find("Diameter must be a positive number"), std::string::npos) << messages[2];
  EXPECT_NE(messages[3].find("Tool code must be a positive number"), std::string::npos) << messages[3];
  EXPECT_EQ(lines, (std::vector<std::string>{"T5|30| |2|+", " | | |1", " | | |1"}));
  EXPECT_EQ(feedAfter, "30");
  EXPECT_EQ(Tools(design), (std::vector<std::string>{"T0 0.015 - 2", "T0 0.03 - 1", "T0 0.0625 - 1"}));
}

TEST_F(DrillTools, ClearKeepsFeedsOfToolsWithHolesAndDropsTheOthersCancelKeepsTheDesign) {
  design.RebuildDrillList();
  PCBDrillToolTable* tools = design.GetDrillList();
  tools->GetAt(0)->tCode = 1;
  tools->GetAt(0)->feed = 12;
  auto* spare = new PCBDrillTool(0.5);
  spare->tCode = 9;
  tools->Append(spare);
  std::vector<std::string> lines;
  D dialog(&design, &dialogs, &design.GetEnvironment());
  EXPECT_EQ(Run(dialog, [&](HWND hwnd) {
              Press(hwnd, D::kClearCodesId);
              lines = Lines(hwnd);
            }, IDCANCEL),
            IDCANCEL);
  EXPECT_EQ(lines, (std::vector<std::string>{" | | |2", " |12| |1", " | | |1"}));
  EXPECT_EQ(design.GetDrillList()->GetCount(), 4);  // Cancel: untouched
}

TEST(DrillSymbolStyle, FieldsDefaultsAndThePositionWithoutAButton) {
  PCBDesign design;
  design.GetEnvironment().SetUnits(1);
  PCBCamSettings settings;
  settings.symbolStyle->justification = 4;  // centred: no button
  bool aboveRight = false;
  std::string scaleShown;
  {
    DrillSymbolStyleDialog dialog(&settings, &design.GetEnvironment());
    td::QueueDialogScript([&](HWND hwnd) {
      aboveRight = IsDlgButtonChecked(hwnd, 103) == BST_CHECKED;
      SetDlgItemText(hwnd, DrillSymbolStyleDialog::kHeightId, "-3");
      SetDlgItemText(hwnd, DrillSymbolStyleDialog::kScaleId, "abc");
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(DrillSymbolStyleDialog::kScaleId, EN_KILLFOCUS), 0);
      scaleShown = Text(hwnd, DrillSymbolStyleDialog::kScaleId);
      SetDlgItemText(hwnd, DrillSymbolStyleDialog::kWeightId, "0.004in");
      PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_TRUE(aboveRight);
  EXPECT_EQ(scaleShown, "1");
  EXPECT_DOUBLE_EQ(settings.symbolStyle->height, 0.05);
  EXPECT_DOUBLE_EQ(settings.symbolStyle->width, 0.004);
  EXPECT_EQ(settings.symbolStyle->justification, 6);
  EXPECT_DOUBLE_EQ(settings.symbolSize, 1.0);

  // Cancel on settings without a symbol style still leaves the new one.
  settings.DeleteSymbolStyle();
  {
    DrillSymbolStyleDialog dialog(&settings, &design.GetEnvironment());
    td::QueueDialogScript([](HWND hwnd) { PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  }
  ASSERT_TRUE(settings.symbolStyle != nullptr);
  EXPECT_EQ(settings.symbolStyle->justification, 3);
  EXPECT_EQ(settings.symbolStyle->height, 0.0);
  // The position codes of the eight buttons.
  const int buttons[] = {101, 102, 103, 104, 106, 107, 108, 109};
  const int codes[] = {8, 7, 6, 5, 3, 2, 1, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(DrillSymbolStyleDialog::PositionOfButton(buttons[i]), codes[i]);
    EXPECT_EQ(DrillSymbolStyleDialog::ButtonOfPosition(codes[i]), buttons[i]);
  }
}

}  // namespace drill_dialogs_test
