// The selection's commands: dragging that stops at the sheet's origin,
// FILE and FILENAME values opened in the text editor (a fake editor, a
// Python script, records the argument vector it really got), showing and
// hiding bias values, the item-by-item edit walk and its cancel, the
// common attribute edit, moving selected texts and the menu tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/app/edit_window.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/selection.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace selection_commands_test {

namespace td = kstv::testdriver;

struct Commands : ::testing::Test {
  Commands() : symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20))) {
    AddTestPage(&design, &page);
    view.shownSchematic = &design;
    view.currentPage = &page;
    td::ClearMessageBoxLog();
  }
  ~Commands() override {
    td::ClearDialogScripts();
    selection.Clear();
    page.Clear();
  }
  CPartInstance* Part(unsigned long id, int x, int y) { return AddTestPart(&page, symbol.get(), id, x, y); }
  // The current version of each selected object.
  std::vector<std::string> Values() {
    std::vector<std::string> out;
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next)
      out.push_back(GetAttrValueByName(static_cast<CSchObject*>(n->data)->GetAttributes(), "VALUE", 0));
    return out;
  }

  std::unique_ptr<CSymbol> symbol;
  TestSchematic design;
  CSchPage page{&design, nullptr};
  CPageEditContext view;
  CSelection selection;
  CRecordingDevice device;
  CCurrentDeviceScope current{&device};
};

TEST_F(Commands, ADragStopsAtTheSheetsLeftAndTopEdges) {
  // The selection's extent starts at (30, 40).
  CPartInstance* part = Part(1, 30, 40);
  selection.Add(part, 0);
  selection.reference = CSchPoint(30, 40);
  const struct {
    CSchPoint to;
    int clamp;
    CSchPoint offset;
  } cases[] = {
      {{-20, 40}, 1, {-30, 0}},   // by -50: stops at -30
      {{10, -60}, 1, {-20, -40}},
      {{-20, 40}, 0, {-50, 0}},   // without the clamp it goes on
      {{80, 70}, 1, {50, 30}},
  };
  for (const auto& c : cases) {
    selection.DragTo(c.to, c.clamp);
    EXPECT_EQ(selection.offset, c.offset) << c.to.x << "," << c.to.y;
  }
  // With the window snapping, the snapped offset decides: -45 snaps to
  // -50, past the edge, so the stop applies.
  CEditWindow window(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  window.SetController(new CRecordingController(&window));
  ASSERT_TRUE(window.SnapsToGrid());
  selection.window = &window;
  selection.DragTo(CSchPoint(-15, 40), 1);
  EXPECT_EQ(selection.offset, CSchPoint(-30, 0));
  selection.window = nullptr;
}

// The fake editor: appends the arguments it got, as JSON, to a log.
struct FakeEditor : Commands {
  FakeEditor() {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    script = dir.host("work/argv.py");
    log = dir.host("work/argv.log");
    std::ofstream(script) << "import json, sys\n"
                             "with open(sys.argv[1], 'a') as log:\n"
                             "    log.write(json.dumps(sys.argv[2:]) + '\\n')\n";
    std::strcpy(saved, g_inkvaretCmd.m_value);
    g_inkvaretCmd.Set((python + " " + script + " " + log).c_str());
  }
  ~FakeEditor() override {
    g_inkvaretCmd.Set(saved);
    DesktopReset();
  }
  kstv::testing::TestDir dir;
  const std::string python = "/usr/bin/python3";
  std::string script, log;
  char saved[CStringSetting::kMaxLength + 1] = {};
};

TEST_F(FakeEditor, AFilenameValueOpensTheFileAsOneArgumentAndADirectoryIsRefused) {
  ASSERT_TRUE(std::filesystem::exists(python)) << "python3 is needed: " << python;
  const std::string notes = dir.host("work/my notes.txt");
  std::ofstream(notes) << "text\n";
  const std::string folder = dir.host("work");
  CPartInstance* part = Part(1, 0, 0);
  auto* file = new CAttribute("FILENAME", folder.c_str());
  Append(part->GetAttributes(), file);
  CSelRecord record(part, file, nullptr);
  int deleted = -1;
  // A directory: refused with a warning, nothing started.
  EXPECT_EQ(record.Edit(view.shownSchematic, view.currentPage, &deleted), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to open file" + folder), std::string::npos) << td::MessageBoxLog()[0];
  // An existing file: the editor gets its path as one argument (blank
  // and all); the value is never edited in place.
  file->SetValue(notes.c_str());
  td::QueueDialogScript([](HWND h) {
    ADD_FAILURE() << "the attribute dialog ran";
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(record.Edit(view.shownSchematic, view.currentPage, &deleted), 0);
  td::ClearDialogScripts();
  EXPECT_EQ(deleted, 0);
  ASSERT_TRUE(td::WaitUntil([&] { return !kstv::testing::ReadLines(log).empty(); }, 10000))
      << "the fake editor wrote nothing within 10 s";
  const std::vector<std::string> runs = kstv::testing::ReadLines(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "[\"" + notes + "\"]");
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
}

// A bias value of element 33, shown or hidden.
CAttribute* Voltage(const char* value, bool shown) {
  auto* a = new CAttribute("V", value);
  int s = 0, nameElement = 0, size = 100;
  char orientation = 'h', hAlign = 'l', vAlign = 'b';
  a->GetDisplayProps(&s, &nameElement, &orientation, &hAlign, &vAlign, &size);
  a->SetDisplayProps(DE_SIM_VOLTAGES, 0, orientation, hAlign, vAlign, size);
  if (!shown) a->SetDisplayProps(0, 0, orientation, hAlign, vAlign, size);
  return a;
}

TEST_F(Commands, ShowHideVoltagesHidesPartlyShownValuesThenShowsThemAll) {
  CPartInstance* shown = Part(1, 0, 0);
  CPartInstance* hidden = Part(2, 100, 0);
  Append(shown->GetAttributes(), Voltage("1V", true));
  Append(hidden->GetAttributes(), Voltage("2V", false));
  selection.Add(shown, 0);
  selection.Add(hidden, 0);
  int state = -1;
  EXPECT_EQ(selection.CountBiasDisplay(DE_SIM_VOLTAGES, &state), 2);
  EXPECT_EQ(state, 2);  // mixed
  const int level = page.GetEditLevel();
  EXPECT_EQ(selection.ShowHideSelectedVoltages(&design, &page), 1);
  state = -1;
  selection.CountBiasDisplay(DE_SIM_VOLTAGES, &state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(page.GetEditLevel(), level + 1);
  // The changed part is now its edit copy; the old version is shown again
  // by an undo.
  EXPECT_NE(selection.objects.GetHead()->data, shown);
  EXPECT_EQ(selection.ShowHideSelectedVoltages(&design, &page), 2);
  state = -1;
  selection.CountBiasDisplay(DE_SIM_VOLTAGES, &state);
  EXPECT_EQ(state, 1);
  // Currents: none selected, nothing happens.
  EXPECT_EQ(selection.ShowHideSelectedCurrents(&design, &page), 0);
}

TEST_F(Commands, AnEditWalkCancelledAtTheSecondOfThreeKeepsTheFirstChange) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  for (unsigned long id = 1; id <= 3; ++id) selection.Add(Part(id, static_cast<int>(id) * 100, 0), 0);
  int calls = 0;
  td::QueueDialogScript([&](HWND h) {
    ++calls;
    SetDlgItemText(h, 301, "VALUE");
    SetDlgItemText(h, 302, "2k");
    SendMessage(GetDlgItem(h, 501), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  td::QueueDialogScript([&](HWND h) {
    ++calls;  // the second item: the dialog is cancelled
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  td::QueueMessageBoxAnswer(IDCANCEL);  // "Continue editing selected items?"
  const int level = page.GetEditLevel();
  EXPECT_EQ(selection.EditAttributesOfEachItem(view.shownSchematic, view.currentPage), 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Values(), (std::vector<std::string>{"2k", "1k", "1k"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Tornvik|Continue editing selected items?    "), std::string::npos)
      << td::MessageBoxLog()[0];
  // One new level holds the change; the other two parts are the originals.
  EXPECT_EQ(page.GetEditLevel(), level + 1);
  EXPECT_EQ(selection.objects.GetHead()->next->data, page.FindObjectById(2));
  EXPECT_EQ(page.GetPartList()->CountVisible(), 3);
}

TEST_F(Commands, SelectedTextsAreEditedOnEditCopiesAndTextsOfVanishedOwnersDrop) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CPartInstance* kept = Part(1, 0, 0);
  CPartInstance* vanished = Part(2, 100, 0);
  for (CPartInstance* p : {kept, vanished}) {
    auto* note = new CAttribute("NOTE", "old");
    Append(p->GetAttributes(), note);
    selection.AddAttributeRecord(p, note, nullptr);
  }
  PtrListRemove(page.GetPartList(), vanished);
  std::unique_ptr<CPartInstance> gone(vanished);
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 302, "new");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 1);
  ASSERT_EQ(selection.records.GetCount(), 1);
  auto* record = static_cast<CSelRecord*>(selection.records.GetHead()->data);
  EXPECT_NE(record->owner, kept);
  EXPECT_EQ(record->owner, page.FindObjectById(1));
  EXPECT_STREQ(record->attribute->GetValue(), "new");
  EXPECT_STREQ(GetAttrValueByName(kept->GetAttributes(), "NOTE", 0), "old");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A selected label of a segment shows its leader while highlighted: the
// line from the segment's nearest point (20, 10) to the text's place (20,
// 8), 2 above the middle of (0, 10)-(40, 10). Renamed through the edit
// walk, the label keeps its place on the segment's edit copy, and the walk
// ends by taking that leader off again. (A bus: its segments have edit
// copies of their own.)
TEST_F(Commands, AnEditWalkTakesTheLeaderOfAnEditedTextOff) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  auto* bus = new CBusSeg;
  bus->SetId(1, nullptr);
  const CSchPoint start(0, 10);
  auto* segment = new CNamedConnPoint(&start);
  segment->SetEnd(CSchPoint(40, 10));
  segment->SetId(2, nullptr);
  bus->AddSegment(segment);
  page.AddBus(bus);
  int accepted = 0, emptied = 0;
  segment->EditLabel(nullptr, &page, "D[0-3]", &accepted, &emptied);
  CAttribute* label = FindAttrById(segment->GetAttributes(), CAttribute::WK_LABEL, 0);
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(*label->GetPosition(), CSchPoint(20, 8));
  selection.AddAttributeRecord(segment, label, nullptr);
  selection.HighlightAll();
  // The segment's exclusive-or image comes first, then the leader.
  std::vector<std::string> lines;
  for (const auto& call : device.CallsNamed("DrawLine")) lines.push_back(call.Describe());
  EXPECT_EQ(lines, (std::vector<std::string>{"DrawLine 0 10 40 10", "DrawLine 20 10 20 8"})) << device.Log();
  device.Clear();
  dialog_test_support::QueueAttributeValue("E[0-3]");
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 1);
  ASSERT_EQ(selection.records.GetCount(), 1);
  auto* record = static_cast<CSelRecord*>(selection.records.GetHead()->data);
  EXPECT_STREQ(record->attribute->GetValue(), "E[0-3]");
  EXPECT_NE(record->owner, segment);
  const auto erased = device.CallsNamed("EraseLine");
  ASSERT_EQ(erased.size(), 1u) << device.Log();
  EXPECT_EQ(erased[0].Describe(), "EraseLine 20 10 20 8");
}

TEST_F(Commands, AWalkThatChangesNothingTakesItsLevelBack) {
  selection.Add(Part(1, 0, 0), 0);
  const int level = page.GetEditLevel();
  td::QueueDialogScript([](HWND h) { SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); });
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 0);  // the dialog cancels
  EXPECT_EQ(page.GetEditLevel(), level);
  EXPECT_EQ(page.GetPartList()->GetCount(), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());  // a single item asks nothing
}

TEST_F(Commands, CommonAttributesAreCollectedAndAppliedToEveryObject) {
  CPartInstance* first = Part(1, 0, 0);
  CPartInstance* second = Part(2, 100, 0);
  CAttribute* own = FindAttrByName(second->GetAttributes(), "VALUE", 0)->CloneAttribute();
  own->SetAttrFlags(own->GetAttrFlags() & ~CAttribute::kSharedMask);
  own->SetValue("2k");
  second->ReplaceAttributeObject(FindAttrByName(second->GetAttributes(), "VALUE", 0), own);
  selection.Add(first, 0);
  selection.Add(second, 0);
  CPtrDList common;
  CSelection::CollectCommonAttributes(&selection.objects, &common);
  ASSERT_EQ(common.GetCount(), 1);
  CAttribute* value = FindAttrByName(&common, "VALUE", 0);
  EXPECT_STREQ(value->GetValue(), "");  // the values differ
  value->SetValue("5k");
  int count = -1;
  const int level = page.GetEditLevel();
  EXPECT_EQ(selection.ApplyCommonAttributes(&design, &page, &common, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Values(), (std::vector<std::string>{"5k", "5k"}));
  EXPECT_EQ(page.GetEditLevel(), level + 1);
  // Nothing to change: no level is kept.
  EXPECT_EQ(selection.ApplyCommonAttributes(&design, &page, &common, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(page.GetEditLevel(), level + 1);
  DeleteObjects(&common);
}

TEST_F(Commands, MovedTextsGoToTheOwnersEditCopies) {
  CPartInstance* part = Part(1, 0, 0);
  auto* note = new CAttribute("NOTE", "x");
  Append(part->GetAttributes(), note);
  selection.AddAttributeRecord(part, note, nullptr);
  const CSchPoint before = *note->GetPosition();
  const int level = page.GetEditLevel();
  selection.MoveAttributeRecords(&page, CSchPoint(10, 5), 1);
  EXPECT_EQ(page.GetEditLevel(), level + 1);
  ASSERT_EQ(selection.records.GetCount(), 1);
  auto* record = static_cast<CSelRecord*>(selection.records.GetHead()->data);
  EXPECT_NE(record->owner, part);
  EXPECT_EQ(record->owner->GetId(), 1u);
  ASSERT_NE(record->attribute, note);
  EXPECT_EQ(*record->attribute->GetPosition(), CSchPoint(before.x + 10, before.y + 5));
  EXPECT_EQ(*note->GetPosition(), before);  // the old version's text stays
  page.ReleaseWorkSet();
}

TEST_F(Commands, MenuCommandsApplyWhenOneObjectQualifies) {
  std::unique_ptr<CSymbol> modelled(MakeTestSymbol("Q", 'p', {{"MODEL", "Q2N2222"}}));
  std::unique_ptr<CSymbol> viewed(MakeTestSymbol("HIER", 'p', {}));
  std::unique_ptr<CSymbol> primitive(MakeTestSymbol("PRIM", 'p', {}));
  viewed->SetImplementation("SCHEMATIC", "sub.sch");
  primitive->SetImplementation("SCHEMATIC", "*");
  CPartInstance plain("RES", symbol.get()), model("Q", modelled.get()), hier("HIER", viewed.get()),
      prim("PRIM", primitive.get());
  CBlockInstance block;
  CBoxItem item(0, 0, 10, 10, DE_ANN_GRAPHICS);
  CPlacedGraphic box(&item), other(&item);
  struct Case {
    std::vector<CSchObject*> objects;
    int model, symbol, views, block, graphics;
  } cases[] = {
      {{}, 0, 0, 0, 0, 0},
      {{&plain}, 0, 1, 0, 0, 0},
      {{&plain, &model}, 1, 1, 0, 0, 0},
      {{&prim}, 0, 1, 0, 0, 0},
      {{&hier}, 0, 1, 1, 0, 0},
      {{&block}, 0, 0, 1, 1, 0},
      {{&box, &other}, 0, 0, 0, 0, 1},
      {{&box, &plain}, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CSelection s;
    for (CSchObject* o : c.objects) s.objects.AddTail(o);
    SCOPED_TRACE(c.objects.size());
    EXPECT_EQ(s.CanEditModel(), c.model);
    EXPECT_EQ(s.CanEditSymbol(), c.symbol);
    EXPECT_EQ(s.CanShowViews(), c.views);
    EXPECT_EQ(s.CanConvertBlock(), c.block);
    EXPECT_EQ(s.CanEditGraphicsProperties(), c.graphics);
    // Tool modes 8, 9, 10 and 12 allow rotating at once.
    EXPECT_EQ(s.CanRotateOnSheet(9), 1);
    s.objects.RemoveAll();
  }
}

}  // namespace selection_commands_test
}  // namespace
