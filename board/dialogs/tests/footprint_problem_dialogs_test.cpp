// The footprint problem dialogs without a board behind them: what each
// kind shows (the package, the components, Accept only for kind 1, the
// continue box from ProcessNextFindInDesign), the box written back to the
// setting when the dialog closes, and the confirmation's refusals in the
// system's words when the package cannot be identified.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/footprint_problem_dialogs.h"
#include "board/dialogs/new_footprint_dialog.h"
#include "board/model/board_settings.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/mvrecord.h"
#include "schematic/libfiles/package_def.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/tools.h"
#include "schematic/libfiles/footprint_list.h"
#include "platform/testing/testdir.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace footprint_problem_dialogs_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using B = FootprintProblemBase;

std::string Field(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

Lines Listed(HWND dialog, int id) {
  Lines lines;
  HWND list = GetDlgItem(dialog, id);
  const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}

class FootprintProblem : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_processNextFindInDesign.m_value;
    td::ClearMessageBoxLog();
  }
  void TearDown() override { g_processNextFindInDesign.m_value = saved_; }
  int saved_ = 1;
};

// Each kind's template opens with the problem shown; Accept is there for
// kind 1 only; Close answers 2 and stores an unchecked box in the setting
// (marked changed), a box left as it was changes nothing.
TEST_F(FootprintProblem, EachKindShowsTheProblemAndCloseStoresTheContinueBox) {
  const struct {
    int kind;
    const char* title;
    bool accept;
  } cases[] = {{1, "Footprint Problem", true}, {2, "Footprint Problem", false}, {3, "Footprint Problem", false}};
  for (const auto& c : cases) {
    for (const bool uncheck : {false, true}) {
      SCOPED_TRACE(std::to_string(c.kind) + (uncheck ? " unchecked" : " as it was"));
      g_processNextFindInDesign.m_value = 1;
      g_processNextFindInDesign.m_changed = 0;
      std::string title, package;
      Lines components;
      bool acceptShown = false, checked = false;
      td::QueueDialogScript([&](HWND hwnd) {
        char text[64] = "";
        GetWindowText(hwnd, text, sizeof text);
        title = text;
        package = Field(hwnd, B::kPackageId);
        components = Listed(hwnd, B::kComponentsId);
        acceptShown = IsWindowVisible(GetDlgItem(hwnd, B::kAcceptId)) != FALSE;
        checked = IsDlgButtonChecked(hwnd, B::kContinueId) == BST_CHECKED;
        if (uncheck) CheckDlgButton(hwnd, B::kContinueId, BST_UNCHECKED);
        PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
      });
      FootprintProblemDialog dialog(nullptr, nullptr, c.kind, "SO8", {"U1", "U7"});
      EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
      EXPECT_EQ(title, c.title);
      EXPECT_EQ(package, "SO8");
      EXPECT_EQ(components, (Lines{"U1", "U7"}));
      EXPECT_EQ(acceptShown, c.accept);
      EXPECT_TRUE(checked);
      EXPECT_EQ(g_processNextFindInDesign.m_value, uncheck ? 0 : 1);
      EXPECT_EQ(g_processNextFindInDesign.m_changed, uncheck ? 1 : 0);
    }
  }
}

// The confirmation for a package that cannot be identified: the warning
// names it, the combo stays empty, Accept then reports no footprint of an
// empty name and the dialog stays; Next ends it with 2. The continue box
// starts unchecked when the setting is off.
TEST_F(FootprintProblem, ConfirmationOfAnUnknownPackageRefusesAcceptAndStays) {
  g_processNextFindInDesign.m_value = 0;
  std::string title;
  Lines initBoxes, acceptBoxes;
  int alternates = -1;
  bool checked = true, stayed = false;
  td::QueueDialogScript([&](HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    title = text;
    initBoxes = TakeBoxes();
    alternates = static_cast<int>(SendMessage(GetDlgItem(hwnd, B::kAlternatesId), CB_GETCOUNT, 0, 0));
    checked = IsDlgButtonChecked(hwnd, B::kContinueId) == BST_CHECKED;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kAcceptId, BN_CLICKED), 0);
    acceptBoxes = TakeBoxes();
    stayed = IsWindow(hwnd) != FALSE;
    PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kNextId, BN_CLICKED), 0);
  });
  FootprintConfirmDialog dialog(nullptr, nullptr, "DIP14", {"U3"});
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(title, "Confirm  Footprint");
  EXPECT_EQ(initBoxes, (Lines{"Cannot identify package: DIP14"}));
  EXPECT_EQ(alternates, 0);
  EXPECT_FALSE(checked);
  EXPECT_EQ(acceptBoxes, (Lines{"No footprint definition found: "}));
  EXPECT_TRUE(stayed);
}

// Accept of kind 1 on a board that holds no footprint of the package's
// name: the warning names the package, the dialog stays, nothing else is
// said (no "all resolved"), and Close then answers 2.
TEST_F(FootprintProblem, AcceptWithoutTheFootprintOfThePackageNameWarnsAndStays) {
  PCBDesign design;
  Lines boxes;
  bool stayed = false;
  td::QueueDialogScript([&](HWND hwnd) {
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kAcceptId, BN_CLICKED), 0);
    boxes = TakeBoxes();
    stayed = IsWindow(hwnd) != FALSE;
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  FootprintProblemDialog dialog(&design, nullptr, 1, "SO8", {"U1"});
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(boxes, (Lines{"There is a problem with accepting component name as footprint name: SO8"}));
  EXPECT_TRUE(stayed);
}

// Create names a footprint to make through the new footprint name dialog
// (the package proposed) and answers 504 with it; a second Create for the
// same problem asks whether to replace the name entered first (proposed
// now): Cancel keeps the dialog open and the name, OK replaces it.
TEST_F(FootprintProblem, CreateTwiceAsksToReplaceTheNameEnteredFirst) {
  kstv::testing::TestDir dir;
  const std::string savedPath = g_libPath.m_value;
  dir.write("libs/.keep", "");
  dir.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=std.flb\n");
  g_libPath.Set(("\"" + dir.win("libs") + "\"").c_str());
  PCBDesign design;
  // One run: Create, the name dialog shows proposal and gets typed, OK.
  auto createOnce = [&](const std::string& typed, std::string* proposed, Lines* boxes, bool cancelQuestion) {
    td::QueueDialogScript([&, typed, proposed, boxes, cancelQuestion](HWND hwnd) {
      if (cancelQuestion) {
        td::QueueMessageBoxAnswer(IDCANCEL);
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kCreateId, BN_CLICKED), 0);
        boxes->push_back(TakeBoxes().at(0));
        td::QueueMessageBoxAnswer(IDOK);
      }
      td::QueueDialogScript([typed, proposed](HWND names) {
        *proposed = Field(names, NewFootprintDialog::kNameId);
        SetDlgItemText(names, NewFootprintDialog::kNameId, typed.c_str());
        SetDlgItemText(names, NewFootprintDialog::kLibraryId, "mine.flb");
        PostMessage(names, WM_COMMAND, IDOK, 0);
      });
      PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kCreateId, BN_CLICKED), 0);
    });
    FootprintProblemDialog dialog(&design, nullptr, 3, "QFP44", {"U2"});
    const int answer = dialog.DoModal(nullptr);
    for (const std::string& box : TakeBoxes()) boxes->push_back(box);
    EXPECT_EQ(answer, 504);
    return dialog.NewFootprintName() + "|" + dialog.NewFootprintLibrary();
  };
  std::string proposed;
  Lines boxes;
  EXPECT_EQ(createOnce("QFP44_NEW", &proposed, &boxes, false), "QFP44_NEW|" + dir.win("libs") + "\\mine.flb");
  EXPECT_EQ(proposed, "QFP44");
  EXPECT_TRUE(boxes.empty());
  ASSERT_NE(design.PendingNewFootprintName(3, "qfp44"), nullptr);
  EXPECT_STREQ(design.PendingNewFootprintName(3, "qfp44"), "QFP44_NEW");
  // Another kind of the package is another problem.
  EXPECT_EQ(design.PendingNewFootprintName(2, "QFP44"), nullptr);

  proposed = "asked";
  createOnce("QFP44_B", &proposed, &boxes, true);
  const std::string question =
      "There already is a new footprint name 'QFP44_NEW' entered for this error.\nDo you want to replace it?";
  EXPECT_EQ(boxes, (Lines{question, question}));
  EXPECT_EQ(proposed, "QFP44_NEW");
  EXPECT_STREQ(design.PendingNewFootprintName(3, "QFP44"), "QFP44_B");
  g_libPath.Set(savedPath.c_str());
}

// Create with the name of a footprint the board's libraries hold whole
// (DIP4 of examples/libraries/footprints_board.flb): "There already is a
// valid footprint: " with the name, nothing recorded, the dialog stays. A
// footprint only the board carries (DIP8) or a synthesized one (SYN8) is
// no such footprint: the name is recorded and the dialog answers 504.
// Each case is the problem of a package of its own.
TEST_F(FootprintProblem, CreateRefusesTheNameOfAValidFootprint) {
  kstv::testing::TestDir dir;
  const std::string savedPath = g_libPath.m_value;
  dir.write("libs/.keep", "");
  dir.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=std.flb\n");
  g_libPath.Set(("\"" + dir.win("libs") + "\"").c_str());
  std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  dir.write("work/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
  auto* library = new FPLibrary;
  ASSERT_EQ(library->Read(CPathName(dir.win("work/board.flb").c_str())), 0);
  CFootprintLibraryList libraries;
  libraries.libraries.AddTail(library);
  libraries.ownsLibraries = 1;
  libraries.loaded = 1;
  PCBDesign design;
  design.GetComponentSources().footprintLibraries = &libraries;
  design.AdoptFootprint(std::make_unique<PCBFootprint>("DIP8"));
  design.AdoptFootprint(std::make_unique<PCBFootprint>("SYN8"))->synthesized = 1;
  const struct {
    const char* package;
    const char* typed;
    int answer;
    const char* recorded;
    Lines boxes;
  } cases[] = {{"SO16", "DIP4", IDCANCEL, nullptr, {"There already is a valid footprint: DIP4"}},
               {"SO20", "DIP8", 504, "DIP8", {}},
               {"SO24", "SYN8", 504, "SYN8", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Lines boxes;
    bool stayed = false;
    const std::string typed = c.typed;
    td::QueueDialogScript([&](HWND hwnd) {
      td::QueueDialogScript([&](HWND names) {
        SetDlgItemText(names, NewFootprintDialog::kNameId, typed.c_str());
        SetDlgItemText(names, NewFootprintDialog::kLibraryId, "mine.flb");
        PostMessage(names, WM_COMMAND, IDOK, 0);
      });
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kCreateId, BN_CLICKED), 0);
      boxes = TakeBoxes();
      stayed = IsWindow(hwnd) != FALSE;
      if (stayed) PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    FootprintProblemDialog dialog(&design, nullptr, 2, c.package, {"U4"});
    EXPECT_EQ(dialog.DoModal(nullptr), c.answer);
    EXPECT_EQ(boxes, c.boxes);
    const char* pending = design.PendingNewFootprintName(2, c.package);
    EXPECT_EQ(pending != nullptr ? std::string(pending) : "(none)", c.recorded != nullptr ? c.recorded : "(none)");
  }
  design.GetComponentSources().footprintLibraries = nullptr;
  g_libPath.Set(savedPath.c_str());
}

// A viewer client that keeps what it would send.
class SentRecords : public CMessageViewerClient {
 public:
  explicit SentRecords(std::vector<std::string>* sent) : CMessageViewerClient(nullptr, "", nullptr), m_sent(sent) {
    SetDesign("board.tza", nullptr, FALSE);
    m_sent->clear();
  }
  int SendRecord(const char* record) override {
    m_sent->emplace_back(record);
    return 1;
  }

 private:
  std::vector<std::string>* m_sent;
};

// Accept of kind 1 on a board whose U1, U2 and U3 show package SO8 with
// no footprint while the board holds a footprint SO8: each Accept puts SO8
// on its component and answers 1. While problems remain a checked box asks
// the viewer for the next message (one record, the board editor's target)
// and an unchecked one sends nothing; the Accept that fixes the last says
// "All footprint problems have been resolved.".
TEST_F(FootprintProblem, AcceptLocatesTheNextProblemOrSaysAllAreResolved) {
  PCBDesign design;
  std::vector<std::string> sent;
  design.SetMessageViewerClient(std::make_unique<SentRecords>(&sent));
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  PCBFootprint* none = design.AdoptFootprint(std::make_unique<PCBFootprint>("NONE"));
  PCBFootprint* so8 = design.AdoptFootprint(std::make_unique<PCBFootprint>("SO8"));
  CPackageDef* package = design.AdoptPackage(std::make_unique<CPackageDef>("SO8", nullptr, nullptr));
  auto* binding = new PCBFootprintBinding(package, none);
  design.GetComponentSources().bindings.push_back(binding);
  int counter = 0;
  for (const char* refdes : {"U1", "U2", "U3"}) {
    auto* component = new PCBComponent(0.0, 0.0, binding, refdes, design.GetLayerTable()->GetTop(), &ctx);
    *component->GetFlagWord() |= PCB_COMP_NOT_ASSIGNED;
    design.AddReadItem(&counter, component);
  }
  const struct {
    const char* refdes;
    bool checked;
    size_t records;
    Lines boxes;
  } cases[] = {{"U1", true, 1, {}}, {"U2", false, 0, {}}, {"U3", false, 0, {"All footprint problems have been resolved."}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refdes);
    sent.clear();
    g_processNextFindInDesign.m_value = c.checked ? 1 : 0;
    td::QueueDialogScript([](HWND hwnd) { PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kAcceptId, BN_CLICKED), 0); });
    FootprintProblemDialog dialog(&design, &ctx, 1, "SO8", {c.refdes});
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(TakeBoxes(), c.boxes);
    ASSERT_EQ(sent.size(), c.records);
    if (c.records == 1) EXPECT_NE(sent[0].find("Trazelon"), std::string::npos) << sent[0];
    auto* fixed = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes(c.refdes));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetFootprint(), so8);
  }
}

// The confirmation of package IC, whose types are "SO8,SO8W" and "DIP8":
// the combo lists SO8, SO8W, DIP8 (the first type split at its comma) with
// SO8, the package's own footprint name, selected. DIP8, which the board
// cannot find, is refused with its name and the dialog stays; SO8W is put
// on U1 and, no problem remaining, "All footprint problems have been
// resolved." ends the dialog with 1.
TEST_F(FootprintProblem, ConfirmationListsThePackagesFootprintsAndPutsTheChosenOne) {
  PCBDesign design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  PCBFootprint* so8 = design.AdoptFootprint(std::make_unique<PCBFootprint>("SO8"));
  PCBFootprint* so8w = design.AdoptFootprint(std::make_unique<PCBFootprint>("SO8W"));
  auto own = std::make_unique<CPackageDef>("IC", nullptr, nullptr);
  ASSERT_EQ(own->AddPkgType("SO8,SO8W"), 0);
  ASSERT_EQ(own->AddPkgType("DIP8"), 0);
  CPackageDef* package = design.AdoptPackage(std::move(own));
  auto* binding = new PCBFootprintBinding(package, so8);
  design.GetComponentSources().bindings.push_back(binding);
  int counter = 0;
  design.AddReadItem(&counter, new PCBComponent(0.0, 0.0, binding, "U1", design.GetLayerTable()->GetTop(), &ctx));
  Lines alternates, refusal;
  std::string selected;
  td::QueueDialogScript([&](HWND hwnd) {
    HWND combo = GetDlgItem(hwnd, B::kAlternatesId);
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      alternates.push_back(text);
    }
    char text[64] = "";
    GetWindowText(combo, text, sizeof text);
    selected = text;
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kAcceptId, BN_CLICKED), 0);
    refusal = TakeBoxes();
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(B::kAcceptId, BN_CLICKED), 0);
  });
  FootprintConfirmDialog dialog(&design, &ctx, "IC", {"U1"});
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(alternates, (Lines{"SO8", "SO8W", "DIP8"}));
  EXPECT_EQ(selected, "SO8");
  EXPECT_EQ(refusal, (Lines{"No footprint definition found: DIP8"}));
  EXPECT_EQ(TakeBoxes(), (Lines{"All footprint problems have been resolved."}));
  auto* u1 = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes("U1"));
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(u1->GetFootprint(), so8w);
}

}  // namespace footprint_problem_dialogs_test
