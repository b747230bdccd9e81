// The selection's commands: dragging that stops at the sheet's origin,
// FILE and FILENAME values opened in the text editor (a fake editor, a
// Python script, records the argument vector it really got), showing and
// hiding bias values, the item-by-item edit walk and its cancel, the
// common attribute edit, moving selected texts and the menu tests.
#include "schematic/sheets/tests/selection_commands_fixture.h"

#include "schematic/objects/text_box_item.h"
#include "schematic/sheets/selection_window.h"

namespace {
namespace selection_commands_test {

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

// A double-click walk offers each selected object to the editing tools
// first, whether or not the selection has a window (this one has none, and
// no source of an active one is installed): tools that edit both leave
// their copies selected.
std::vector<CSchObject*> g_offered;
int EditEverything(CSchObject* object, CSchematic*, CSchPage*) {
  g_offered.push_back(object);
  return 1;
}
TEST_F(Commands, ADoubleClickWalkOffersEachObjectToTheToolsWithoutAWindow) {
  ASSERT_EQ(selection.window, nullptr);
  ASSERT_EQ(ActiveSelectionWindow(), nullptr);
  g_offered.clear();
  ASSERT_EQ(SetObjectToolsEdit(EditEverything), nullptr);
  CPartInstance* first = Part(1, 0, 0);
  CPartInstance* second = Part(2, 100, 0);
  selection.Add(first, 0);
  selection.Add(second, 0);
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 1);
  EXPECT_EQ(SetObjectToolsEdit(nullptr), EditEverything);
  ASSERT_EQ(g_offered.size(), 2u);
  // The tools get the edit copies, which the selection then holds.
  EXPECT_NE(g_offered[0], first);
  EXPECT_NE(g_offered[1], second);
  EXPECT_EQ(selection.objects.GetHead()->data, g_offered[0]);
  EXPECT_EQ(selection.objects.GetTail()->data, g_offered[1]);
}

// Without the editor the tools edit nothing: a graphic's properties dialog
// is not shown, which the "no editor" line says (the text box's is the
// Text Properties dialog); what is no graphic gets no line.
TEST_F(Commands, WithoutTheEditorTheToolsEditNothingAndSayWhichDialogIsNotShown) {
  ASSERT_EQ(SetObjectToolsEdit(nullptr), nullptr);
  CBoxItem boxItem(0, 0, 10, 10, DE_ANN_GRAPHICS);
  const int rect[4] = {0, 20, 40, 40};
  CTextBoxItem textItem("note", rect, DE_TEXT1);
  CPlacedGraphic box(&boxItem), text(&textItem);
  const struct {
    CSchObject* object;
    const char* line;
  } cases[] = {
      {&box, "No editor is running: the Graphics Properties dialog is not shown.\n"},
      {&text, "No editor is running: the Text Properties dialog is not shown.\n"},
      {Part(1, 0, 0), ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetObjectToolsEdit()(c.object, &design, &page), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

}  // namespace selection_commands_test
}  // namespace
