// The model's seams to the editor: what each answers with nothing
// installed (as kstv-schtool's batch road and the model's own tests see
// it), that installing answers the one before, and that the model's call
// sites go through whatever is installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/analysis/analysis_dialog_seam.h"
#include "schematic/analysis/analysis_records.h"
#include "schematic/objects/attribute.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/busy_indicator.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/view_options.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_dialog_seam.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/selection.h"
#include "schematic/sheets/selection_window.h"
#include "schematic/signal_integrity/sendrik_link.h"
#include "schematic/signal_integrity/simulation_runner.h"

namespace {
namespace editor_seams_test {

// The line of the string table (editor_seams.kres) for a dialog caption.
std::string NoEditorLine(const std::string& caption) {
  return "No editor is running: the " + caption + " dialog is not shown.\n";
}

// Every dialog seam with nothing installed: the answer a cancelled dialog
// gives, and one line naming the dialog on standard error.
TEST(EditorSeamDefaults, DialogSeamsCancelAndSayThatNoEditorIsRunning) {
  ASSERT_EQ(SetAttributeDialogs(nullptr), nullptr);
  ASSERT_EQ(SetPartDialogs(nullptr), nullptr);
  ASSERT_EQ(SetAnalysisDialogs(nullptr), nullptr);
  CAttribute* attribute = nullptr;
  CPtrDList list;
  CRefDesRecord refdes;
  CImplementationRecord implementation;
  int changed = 5;
  const struct {
    const char* what;
    int (*call)(CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*);
    int answer;
    const char* caption;
  } cases[] = {
      {"attribute list",
       [](CAttribute**, CPtrDList* l, CRefDesRecord*, CImplementationRecord*, int*) {
         return GetAttributeDialogs()->EditAttributeList(nullptr, nullptr, l, "PART R1");
       },
       IDCANCEL, "Attributes"},
      {"single attribute",
       [](CAttribute** a, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*) {
         return GetAttributeDialogs()->EditSingleAttribute(a);
       },
       IDCANCEL, "Change Attribute"},
      {"value choice",
       [](CAttribute** a, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*) {
         return GetAttributeDialogs()->ChooseValue(*a, {"1k", "2k"});
       },
       IDCANCEL, "Reconcile Duplicate Attributes"},
      {"reference designator",
       [](CAttribute**, CPtrDList*, CRefDesRecord* r, CImplementationRecord*, int*) {
         return GetPartDialogs()->EditRefDes(r, {"A"}, {"DIP14"});
       },
       IDCANCEL, "Edit Reference Designator"},
      {"optimizer parameters",
       [](CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int* c) {
         return GetPartDialogs()->EditOptParams(nullptr, nullptr, nullptr, c);
       },
       IDCANCEL, "Devuzerev Parameters"},
      {"block set-up",
       [](CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord* i, int*) {
         return GetPartDialogs()->EditImplementation(i, nullptr);
       },
       IDCANCEL, "Set Up Block"},
      {"block pin",
       [](CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*) {
         return GetPartDialogs()->EditBlockPin(nullptr, nullptr);
       },
       IDCANCEL, "Change Pin"},
      // The list editors answer what their cancelled dialogs answer:
      // nothing changed is 0 for the pins, 1 for the views.
      {"symbol pins",
       [](CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*) {
         return GetPartDialogs()->EditSymbolPins(nullptr, 0, "R");
       },
       0, "Edit Pin ERC"},
      {"symbol views",
       [](CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*) {
         return GetPartDialogs()->EditSymbolImplementations(nullptr, 0, "R");
       },
       1, "Edit Views"},
      {"symbol views shown only",
       [](CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*) {
         return GetPartDialogs()->EditSymbolImplementations(nullptr, CSymbol::kDialogReadOnly, "Show Views");
       },
       1, "Show Views"},
      {"analysis set-up",
       [](CAttribute**, CPtrDList*, CRefDesRecord*, CImplementationRecord*, int*) {
         CTranAnalysis record;
         return GetAnalysisDialogs()->EditAnalysis("DLGTRAN", &record, nullptr, nullptr);
       },
       IDCANCEL, "DLGTRAN"},
  };
  CAttribute value("VALUE", "1k");
  for (const auto& c : cases) {
    attribute = &value;
    ::testing::internal::CaptureStderr();
    const int answer = c.call(&attribute, &list, &refdes, &implementation, &changed);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(err, NoEditorLine(c.caption)) << c.what;
  }
  // Nothing was touched: the attribute kept its value, the records and
  // the list stayed empty, the optimizer dialog says nothing changed.
  EXPECT_EQ(attribute, &value);
  EXPECT_STREQ(value.GetValue(), "1k");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(refdes.packageReference.empty() && refdes.gate.empty());
  EXPECT_TRUE(implementation.name.empty());
  EXPECT_EQ(changed, 0);
}

// The other seams with nothing installed answer as the batch road does
// today: no active window, no outlines, no simulation (1), no pointer.
TEST(EditorSeamDefaults, WindowViewBusyAndSimulationAnswerWithoutAnEditor) {
  ASSERT_EQ(SetActiveSelectionWindowSource(nullptr), nullptr);
  EXPECT_EQ(ActiveSelectionWindow(), nullptr);
  ASSERT_EQ(SetViewOptions(nullptr), nullptr);
  EXPECT_FALSE(GetViewOptions()->DrawsOutlinesOnly());
  ASSERT_EQ(SetSimulationRunner(nullptr), nullptr);
  EXPECT_EQ(GetSimulationRunner()->RunSimulation(nullptr, nullptr), 1);
  EXPECT_EQ(SendrikLink().RunSimulation(nullptr, nullptr), 1);
  ASSERT_EQ(SetBusyIndicator(nullptr), nullptr);
  for (BusyPointer pointer :
       {BusyPointer::kHourglass, BusyPointer::kHourglassUnlessShown, BusyPointer::kSystemWait}) {
    EXPECT_EQ(GetBusyIndicator()->Begin(pointer), 0);
    GetBusyIndicator()->End(pointer, 0);
  }
  { CBusyScope busy; }  // nothing to show, nothing to fail
}

struct Outlines : IViewOptions {
  bool DrawsOutlinesOnly() const override { return true; }
};

struct Runner : ISimulationRunner {
  int RunSimulation(CSchematic* d, const CToolInterface* r) override {
    design = d;
    row = r;
    return 7;
  }
  CSchematic* design = nullptr;
  const CToolInterface* row = nullptr;
};

// Installing answers the one installed before; null puts the default back.
TEST(EditorSeams, SetAnswersThePreviousAndNullRestoresTheDefault) {
  Outlines outlines;
  EXPECT_EQ(SetViewOptions(&outlines), nullptr);
  EXPECT_TRUE(GetViewOptions()->DrawsOutlinesOnly());
  Outlines other;
  EXPECT_EQ(SetViewOptions(&other), &outlines);
  EXPECT_EQ(SetViewOptions(nullptr), &other);
  EXPECT_FALSE(GetViewOptions()->DrawsOutlinesOnly());

  // The signal-integrity link's simulation goes to the installed runner.
  Runner runner;
  EXPECT_EQ(SetSimulationRunner(&runner), nullptr);
  TestSchematic design;
  const CToolInterface* row = reinterpret_cast<const CToolInterface*>(&runner);  // only passed on
  EXPECT_EQ(SendrikLink().RunSimulation(&design, row), 7);
  EXPECT_EQ(runner.design, &design);
  EXPECT_EQ(runner.row, row);
  EXPECT_EQ(SetSimulationRunner(nullptr), &runner);
}

struct CountingBusy : IBusyIndicator {
  std::intptr_t Begin(BusyPointer pointer) override {
    ++begun;
    begunWith.push_back(pointer);
    return 40 + begun;
  }
  void End(BusyPointer pointer, std::intptr_t token) override {
    ended.push_back(token);
    endedWith.push_back(pointer);
  }
  int begun = 0;
  std::vector<std::intptr_t> ended;
  std::vector<BusyPointer> begunWith, endedWith;
};

// Busy scopes nest as the pointers they show do: each begins and ends on
// its own, the inner ones first, each with its own token and kind, on the
// indicator installed when it began.
TEST(EditorSeams, EachBusyScopeBeginsAndEndsItsOwnPointer) {
  CountingBusy busy;
  SetBusyIndicator(&busy);
  {
    CBusyScope outer;
    EXPECT_EQ(busy.begun, 1);
    {
      CBusyScope inner(BusyPointer::kHourglassUnlessShown);
      CBusyScope innermost(BusyPointer::kSystemWait);
      EXPECT_EQ(busy.begun, 3);
      SetBusyIndicator(nullptr);  // scopes already open keep theirs
    }
    EXPECT_EQ(busy.ended, (std::vector<std::intptr_t>{43, 42}));
  }
  EXPECT_EQ(busy.ended, (std::vector<std::intptr_t>{43, 42, 41}));
  EXPECT_EQ(busy.begunWith, (std::vector<BusyPointer>{BusyPointer::kHourglass, BusyPointer::kHourglassUnlessShown,
                                                      BusyPointer::kSystemWait}));
  EXPECT_EQ(busy.endedWith, (std::vector<BusyPointer>{BusyPointer::kSystemWait, BusyPointer::kHourglassUnlessShown,
                                                      BusyPointer::kHourglass}));
  { CBusyScope later; }
  EXPECT_EQ(busy.begun, 3);  // the default again: nothing asked of the double
}

// A window that snaps to a grid of 10 (towards the lower multiple) and
// keeps the prompts it was asked to show.
struct GridWindow : ISelectionWindow {
  bool SnapsToGrid() const override { return true; }
  static int Snap(int v) { return v >= 0 ? v / 10 * 10 : -((-v + 9) / 10 * 10); }
  void SnapToGrid(CSchPoint* p, const CSchPoint*) const override { *p = CSchPoint(Snap(p->x), Snap(p->y)); }
  void SnapToTextGrid(CSchPoint* p, const CSchPoint* r) const override { SnapToGrid(p, r); }
  void ShowPromptId(int id) override { prompts.push_back(id); }
  std::vector<int> prompts;
};
GridWindow* g_activeWindow = nullptr;
ISelectionWindow* ActiveGridWindow() { return g_activeWindow; }

// A clamped drag stops at the sheet's left edge, judged on the offset
// snapped to the window's grid. The part's extent starts at x 35; dragged
// by -32 it stays on the sheet unsnapped (35 - 32 = 3), but the active
// window's grid makes that -40 (35 - 40 = -5), so the stop applies and the
// offset becomes -35. Without a source there is no window and no snapping.
TEST(EditorSeams, TheSelectionSnapsThroughTheActiveWindowOfTheSource) {
  TestSchematic design;
  CSchPage page{&design, nullptr};
  AddTestPage(&design, &page);
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20)));
  CRecordingDevice device;
  CCurrentDeviceScope current{&device};
  CSelection selection;
  selection.Add(AddTestPart(&page, symbol.get(), 1, 35, 40), 0);
  selection.reference = CSchPoint(35, 40);
  ASSERT_EQ(SetActiveSelectionWindowSource(nullptr), nullptr);
  selection.DragTo(CSchPoint(3, 40), 1);
  EXPECT_EQ(selection.offset, CSchPoint(-32, 0));
  selection.DragTo(CSchPoint(35, 40), 1);
  EXPECT_EQ(selection.offset, CSchPoint(0, 0));
  GridWindow window;
  g_activeWindow = &window;
  SetActiveSelectionWindowSource(ActiveGridWindow);
  EXPECT_EQ(ActiveSelectionWindow(), &window);
  selection.DragTo(CSchPoint(3, 40), 1);
  EXPECT_EQ(selection.offset, CSchPoint(-35, 0));
  EXPECT_EQ(SetActiveSelectionWindowSource(nullptr), ActiveGridWindow);
  g_activeWindow = nullptr;
  selection.Clear();
  page.Clear();
}

// The part, block and symbol dialogs as a double answers them.
struct PartDialogs : IPartDialogs {
  int EditRefDes(CRefDesRecord*, const std::vector<std::string>&, const std::vector<std::string>&) override {
    return IDCANCEL;
  }
  int EditOptParams(CPartInstance*, CSchematic*, CSchPage*, int*) override { return IDCANCEL; }
  int EditImplementation(CImplementationRecord*, CPtrDList*) override { return IDCANCEL; }
  int EditBlockPin(CSymbolPin*, CSymbol*) override { return IDCANCEL; }
  int EditSymbolPins(CSymbol* symbol, int flags, const char* title) override {
    calls.push_back("pins " + std::string(symbol->GetName()) + " " + std::to_string(flags) + " " + title);
    return 3;
  }
  int EditSymbolImplementations(CSymbol* symbol, int flags, const char* title) override {
    calls.push_back("views " + std::string(symbol->GetName()) + " " + std::to_string(flags) + " " + title);
    return 0;
  }
  std::vector<std::string> calls;
};

// The symbol's list editors are the installed dialogs', with the symbol,
// flags and title passed on and the answers given back.
TEST(EditorSeams, TheSymbolsListEditorsAreTheInstalledDialogs) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20)));
  PartDialogs dialogs;
  ASSERT_EQ(SetPartDialogs(&dialogs), nullptr);
  EXPECT_EQ(symbol->EditPins(CSymbol::kDialogReadOnly, "Edit Pin ERC"), 3);
  EXPECT_EQ(symbol->EditImplementations(0, "PART RES"), 0);
  EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"pins RES 1 Edit Pin ERC", "views RES 0 PART RES"}));
  SetPartDialogs(nullptr);
}

// An analysis dialog double that sets the final time on OK.
struct AnalysisDialogs : IAnalysisDialogs {
  int EditAnalysis(const char* templateName, CAnalysis* record, CAnalysis*, HWND) override {
    templates.push_back(templateName);
    if (answer == 1) static_cast<CTranAnalysis*>(record)->texts[CTranAnalysis::kFinalTime] = "5us";
    return answer;
  }
  int answer = IDCANCEL;
  std::vector<std::string> templates;
};

// A record takes the dialog's copy on OK only.
TEST(EditorSeams, AnAnalysisRecordTakesTheInstalledDialogsAnswer) {
  AnalysisDialogs dialogs;
  ASSERT_EQ(SetAnalysisDialogs(&dialogs), nullptr);
  CTranAnalysis record;
  record.texts[CTranAnalysis::kFinalTime] = "1us";
  EXPECT_EQ(record.Edit(nullptr), 0);
  EXPECT_EQ(record.texts[CTranAnalysis::kFinalTime], "1us");
  EXPECT_EQ(record.defined, 0);
  dialogs.answer = 1;
  EXPECT_EQ(record.Edit(nullptr), 1);
  EXPECT_EQ(record.texts[CTranAnalysis::kFinalTime], "5us");
  EXPECT_EQ(record.defined, 1);
  EXPECT_EQ(dialogs.templates, (std::vector<std::string>{"DLGTRAN", "DLGTRAN"}));
  SetAnalysisDialogs(nullptr);
}

// The attribute list dialog as a double answers it: Cancel changes
// nothing, OK marks the design changed; the double sees the object, its
// page and its description as the title.
struct AttributeDialogs : IAttributeDialogs {
  int EditAttributeList(CSchObject* o, CSchPage* p, CPtrDList* list, const char* title) override {
    object = o;
    page = p;
    this->title = title;
    count = list->GetCount();
    return answer;
  }
  int EditSingleAttribute(CAttribute**) override { return IDCANCEL; }
  int ChooseValue(CAttribute*, const std::vector<std::string>&) override { return IDCANCEL; }
  int answer = IDCANCEL;
  CSchObject* object = nullptr;
  CSchPage* page = nullptr;
  std::string title;
  int count = -1;
};

TEST(EditorSeams, AnObjectsAttributesGoThroughTheInstalledDialog) {
  TestSchematic design;
  CSchPage page{&design, nullptr};
  AddTestPage(&design, &page);
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20)));
  CRecordingDevice device;
  CCurrentDeviceScope current{&device};
  CPartInstance* part = AddTestPart(&page, symbol.get(), 1, 0, 0);
  AttributeDialogs dialogs;
  ASSERT_EQ(SetAttributeDialogs(&dialogs), nullptr);
  design.SetDirty(0);
  EXPECT_EQ(part->EditAttributes(&design, &page, 0), 0);
  EXPECT_EQ(dialogs.object, part);
  EXPECT_EQ(dialogs.page, &page);
  EXPECT_GT(dialogs.count, 0);
  EXPECT_FALSE(dialogs.title.empty());
  EXPECT_EQ(design.autosaveDirty, 0);
  dialogs.answer = 1;
  EXPECT_EQ(part->EditAttributes(&design, &page, 0), 1);
  EXPECT_NE(design.autosaveDirty, 0);
  SetAttributeDialogs(nullptr);
  page.Clear();
}

}  // namespace editor_seams_test
}  // namespace
