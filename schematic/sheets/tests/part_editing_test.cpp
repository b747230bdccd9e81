// Editing and drawing a placed part: attribute replacement with its change
// answer and the occurrence records it keeps in step, the reference
// designator dialog, the edit command, the read-only symbol dialogs, the
// symbol replacement, and the body drawn in the element that tells what
// the part is with the package's pin numbers. Expected values are worked
// out by hand from the rules of the part and the recording device's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/design/target_record.h"
#include "schematic/dialogs/part_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/library_list.h"
#include "schematic/library/package_def.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace part_editing_test {

using kstv::testing::TestDir;

using instance_test_support::Own;
using instance_test_support::ReadEmptyRecord;
using instance_test_support::Value;

// The package LOGIC in a library file: gates A and B of one gate type; in
// DIP8 pins A, B of gate A are 1, 2 and of gate B 5, 6. OTHER has one gate
// whose pins A, B are 7, 8.
const char* kPackages =
    "*package LOGIC\n@types 1\ng G A,B\n@pinout\nt DIP8\ng G\np A 1,5\np B 2,6\n"
    "*package OTHER\n@types 1\ng G A\n@pinout\nt SIP2\ng G\np A 7\np B 8\n";

struct PartEditing : ::testing::Test {
  PartEditing() {
    kstv::testdriver::ClearMessageBoxLog();
    symbol.reset(MakeTestSymbol("LOGIC", 'p', {{"REFDES", "U?"}, {"PART", "LOGIC"}, {"VALUE", "1k"}}));
    AddTestPin(symbol.get(), "A", 0, 0);
    AddTestPin(symbol.get(), "B", 0, 10);
    design.instancePath = "";
    page = std::make_unique<CTestPage>(&design);
    AddTestPage(&design, page.get());
  }
  ~PartEditing() override {
    kstv::testdriver::ClearDialogScripts();
    page->ForgetObjects();
    if (libraries) {
      design.packageLibraries = nullptr;
      libraries.reset();
      DestroyPackageLibraryRegistry();
    }
  }
  // A part on the page as the page reader makes it.
  std::unique_ptr<CPartInstance> NewPart(CSymbol* s = nullptr, unsigned long id = 12) {
    if (!s) s = symbol.get();
    auto p = std::make_unique<CPartInstance>(s->GetName(), s, "h", 0, 0, id, page.get());
    EXPECT_EQ(ReadEmptyRecord(p.get(), "part"), 0);
    return p;
  }
  void UsePackages() {
    const std::string body = kPackages;
    const std::size_t second = body.find("*package OTHER");
    dir.write("work/parts.plb", "*version 8.0 0\n@index\nsymloc LOGIC 0 " + std::to_string(second) +
                                    "\nsymloc OTHER " + std::to_string(second) + " " +
                                    std::to_string(body.size() - second) + "\n" + body);
    libraries = std::make_unique<CPackageLibraryList>();
    ASSERT_EQ(libraries->Add(dir.win("work/parts.plb").c_str(), 0), 0);
    design.packageLibraries = libraries.get();
  }
  static int Warnings(const char* text) { return instance_test_support::Warnings(text); }
  TestDir dir;
  TestSchematic design;
  std::unique_ptr<CTestPage> page;
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CPackageLibraryList> libraries;
};

// One attribute replaced: 1 only when PKGREF, GATE, COMPONENT or PKGTYPE
// took another value; a shared attribute edited in place becomes the part's
// own copy and the symbol keeps its own.
TEST_F(PartEditing, SingleAttributeAnswersWhetherThePackageAttributesChanged) {
  auto part = NewPart();
  struct Case {
    int index;
    const char* value;
    int answer;
    const char* refdes;
  } cases[] = {
      {CAttribute::WK_PKGREF, "U5", 1, "U5"}, {CAttribute::WK_PKGREF, "U5", 0, "U5"},
      {CAttribute::WK_GATE, "B", 1, "U5B"},   {CAttribute::WK_MODEL, "X", 0, "U5B"},
      {CAttribute::WK_PKGTYPE, "DIP8", 1, "U5B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "=" + c.value);
    EXPECT_EQ(part->ApplyAttributeList(nullptr, Own(c.index, c.value), page.get(), &design), c.answer);
    EXPECT_STREQ(Value(*part, c.index), c.value);
    EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), c.refdes);
  }
  CAttribute* shared = FindAttrByName(part->GetAttributes(), "VALUE", 0);
  ASSERT_NE(shared, nullptr);
  ASSERT_TRUE(shared->GetAttrFlags() & CAttribute::kSharedMask);
  EXPECT_EQ(part->ApplyAttributeList(nullptr, shared, page.get(), &design), 0);
  CAttribute* own = FindAttrByName(part->GetAttributes(), "VALUE", 0);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  EXPECT_GE(IndexOf(symbol->GetAttributes(), shared), 0) << "the symbol's VALUE stays the symbol's";
}

// A new COMPONENT links the part to another package: its pin numbers follow.
TEST_F(PartEditing, AnotherComponentLooksThePackageUpAgain) {
  UsePackages();
  auto part = NewPart();
  part->SetPackage(part->FindPackage(libraries.get()));
  ASSERT_NE(part->GetPackage(), nullptr);
  part->ApplyAttributeList(nullptr, Own(CAttribute::WK_PKGTYPE, "DIP8"), page.get(), &design);
  part->SetGate("A");
  EXPECT_STREQ(part->GetPinNumber(1), "2");
  EXPECT_EQ(part->ApplyAttributeList(nullptr, Own(CAttribute::WK_COMPONENT, "OTHER"), page.get(), &design), 1);
  ASSERT_NE(part->GetPackage(), nullptr);
  part->ApplyAttributeList(nullptr, Own(CAttribute::WK_PKGTYPE, "SIP2"), page.get(), &design);
  EXPECT_STREQ(part->GetPinNumber(0), "7");
  EXPECT_STREQ(part->GetPinNumber(1), "8");
}

// Occurrence attributes from the attribute editor: the plain attribute of
// the same name is hidden on the saved list, a record of the occurrence is
// listed on the page; taking the attribute out again withdraws the record
// and brings nothing of the saved list back into the attributes.
TEST_F(PartEditing, OccurrenceAttributesOfANewListAreBoundAndWithdrawn) {
  // The record's key begins with the design's occurrence path, as the
  // page finds its records: its position and its own quoted name.
  design.instancePath = "1;3:";
  char title[256] = "";
  design.GetTitleText(title, sizeof title);
  ASSERT_EQ(std::string(title).rfind("1;3:\"", 0), 0u) << title;
  auto part = NewPart();
  ASSERT_EQ(part->ApplyAttributeList(nullptr, new CAttribute("TOL", "5%"), page.get(), &design), 0);
  CAttribute* plain = FindAttrByName(part->GetAttributes(), "TOL", 0);
  CPathAttribute occurrence("1;12:", "TOL", "1%");

  CPtrDList edited;
  for (CPtrDListNode* n = part->GetAttributes()->GetHead(); n; n = n->next)
    if (n->data != plain) edited.AddTail(n->data);
  edited.AddTail(&occurrence);
  EXPECT_EQ(part->ApplyAttributeList(&edited, nullptr, page.get(), &design), 0);
  EXPECT_EQ(IndexOf(part->GetAttributes(), plain), -1);
  EXPECT_GE(IndexOf(part->GetReplacedAttributes(), plain), 0) << "hidden by the occurrence value";
  EXPECT_GE(IndexOf(part->GetAttributes(), &occurrence), 0);
  CTarget* record = occurrence.GetRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->path), std::string(title) + "1;12:");
  EXPECT_STREQ(record->name, "TOL");
  EXPECT_STREQ(record->value, "1%");
  EXPECT_GE(IndexOf(page->GetPendingTargets(), record), 0);

  // The occurrence value taken out: its record is withdrawn.
  edited.RemoveAll();
  for (CPtrDListNode* n = part->GetAttributes()->GetHead(); n; n = n->next)
    if (n->data != &occurrence) edited.AddTail(n->data);
  EXPECT_EQ(part->ApplyAttributeList(&edited, nullptr, page.get(), &design), 0);
  EXPECT_EQ(IndexOf(page->GetPendingTargets(), record), -1);
  EXPECT_GE(IndexOf(page->GetWithdrawnTargets(), record), 0);
  EXPECT_EQ(FindAttrByName(part->GetReplacedAttributes(), "TOL", 0), nullptr);
  edited.RemoveAll();
  page->GetWithdrawnTargets()->RemoveAll();
  delete record;
}

// The part's connections coming and going move its occurrence records
// between the page's lists: a page record is withdrawn and comes back; a
// record the design holds is listed with the delete mark while withdrawn.
TEST_F(PartEditing, DisconnectAndReconnectMoveTheRecords) {
  auto part = NewPart();
  CPathAttribute mine("1;12:", "TOL", "1%"), held("1;12:", "VALUE", "2k");
  CTarget pageRecord("1;12:", "TOL", "1%"), designRecord("1;12:", "VALUE", "2k");
  designRecord.flags |= TARGET_NOT_IN_FILE;
  mine.SetRecord(&pageRecord);
  held.SetRecord(&designRecord);
  part->GetAttributes()->AddTail(&mine);
  part->GetAttributes()->AddTail(&held);
  page->GetPendingTargets()->AddTail(&pageRecord);
  page->GetWithdrawnTargets()->AddTail(&designRecord);

  part->Disconnect(page.get(), 0);
  EXPECT_EQ(IndexOf(page->GetWithdrawnTargets(), &pageRecord), 0);
  EXPECT_EQ(IndexOf(page->GetPendingTargets(), &pageRecord), -1);
  EXPECT_GE(IndexOf(page->GetPendingTargets(), &designRecord), 0);
  EXPECT_EQ(designRecord.deleted, 1);

  part->Reconnect(page.get());
  EXPECT_GE(IndexOf(page->GetPendingTargets(), &pageRecord), 0);
  EXPECT_GE(IndexOf(page->GetWithdrawnTargets(), &designRecord), 0);
  EXPECT_EQ(IndexOf(page->GetPendingTargets(), &designRecord), -1);
  EXPECT_EQ(designRecord.deleted, 0);

  // Pruned before the part goes: the withdrawn design record leaves the
  // list and the part, and is kept (the design owns it).
  EXPECT_EQ(part->PruneOccurrenceAttributes(page.get()), 0);
  EXPECT_EQ(IndexOf(page->GetWithdrawnTargets(), &designRecord), -1);
  EXPECT_EQ(IndexOf(part->GetAttributes(), &held), -1);
  EXPECT_GE(IndexOf(part->GetAttributes(), &mine), 0);
  EXPECT_EQ(part->PruneOccurrenceAttributes(nullptr), 1);
  RemoveItem(part->GetAttributes(), &mine);
  page->GetPendingTargets()->RemoveAll();
}

// An undone part whose edit is then dropped from the history prunes its
// withdrawn page records: nothing of them is left on the page's lists.
TEST_F(PartEditing, DiscardedRedoPrunesTheWithdrawnRecords) {
  CSchPage own(&design);
  auto* part = new CPartInstance("LOGIC", symbol.get(), "h", 0, 0, 40, &own);
  auto* occurrence = new CPathAttribute("1;40:", "TOL", "1%");
  auto* record = new CTarget("1;40:", "TOL", "1%");
  occurrence->SetRecord(record);
  {
    CPageEditScope scope(&own);
    scope.BeginLevel();
    part->AttachToPage(&own, 0);
    own.SetCurrentLevel(part);
    own.AddEditCopy(part);
    part->GetAttributes()->AddTail(occurrence);
    own.AddTargetRecord(record);
    scope.Accept();
  }
  ASSERT_EQ(own.Undo(nullptr), 1);
  own.ReleaseWorkSet();
  EXPECT_GE(IndexOf(own.GetWithdrawnTargets(), record), 0) << "undone: withdrawn";
  {
    // A new edit drops the undone level and with it the part.
    CPageEditScope scope(&own);
    scope.BeginLevel();
    scope.Accept();
  }
  EXPECT_EQ(own.GetPartList()->GetCount(), 0);
  EXPECT_EQ(own.GetWithdrawnTargets()->GetCount(), 0);
  EXPECT_EQ(own.GetPendingTargets()->GetCount(), 0);
  delete occurrence;
}

// The reference designator dialog: the values that changed go in as
// user-assigned values; a reference with a blank is refused.
TEST_F(PartEditing, ReferenceDesignatorDialogSetsPackageReferenceAndGate) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  UsePackages();
  auto part = NewPart();
  part->AssignPackage(libraries.get());
  ASSERT_NE(part->GetPackage(), nullptr);
  // The dialog offers the package's gates and types in its combo boxes.
  using dialog_test_support::ComboLines;
  using dialog_test_support::Text;
  std::vector<std::string> offeredGates, offeredTypes;
  std::string shownGate, shownType;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    offeredGates = ComboLines(h, 401);
    offeredTypes = ComboLines(h, 402);
    shownGate = Text(h, 401);
    shownType = Text(h, 402);
    SetDlgItemText(h, 301, "U7");
    SetDlgItemText(h, 401, "B");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
  int cancelled = -1;
  page->SetFlags(0);
  EXPECT_EQ(part->EditAttribute(&refdes, &cancelled, &design, page.get(), 0), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(offeredGates, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(offeredTypes, (std::vector<std::string>{"DIP8"}));
  EXPECT_EQ(shownGate, "A");
  EXPECT_EQ(shownType, "DIP8");
  EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U7B");
  EXPECT_EQ(refdes, FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0));
  EXPECT_EQ(refdes->GetAttrFlags() & (CAttribute::kUserValue | CAttribute::kAnnotated), CAttribute::kUserValue);
  EXPECT_STREQ(part->GetPinNumber(0), "5");
  EXPECT_EQ(page->IsModified(), 1);

  // The dialog itself refuses a designator with a blank or a tab; closed
  // with Cancel, nothing changes.
  for (const char* typed : {"U 8", "U\t8"}) {
    kstv::testdriver::QueueDialogScript([typed](HWND h) {
      SetDlgItemText(h, 301, typed);
      SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
      SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(part->EditAttribute(&refdes, &cancelled, &design, page.get(), 0), 0);
    EXPECT_EQ(cancelled, 1);
  }
  EXPECT_EQ(Warnings("Reference designators can not have spaces in them"), 2);
  EXPECT_STREQ(Value(*part, CAttribute::WK_PKGREF), "U7");
  // REFDES is never deleted.
  EXPECT_EQ(part->DeleteAttribute(refdes, page.get(), 0), refdes);
  EXPECT_EQ(FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0), refdes);
}

// An attribute other than REFDES goes through the single-attribute dialog;
// a package change is no cancelled edit, and an optimizer parameter part
// has its parameter file written again.
TEST_F(PartEditing, OtherAttributesThroughTheSingleAttributeDialog) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  auto part = NewPart();
  part->ApplyAttributeList(nullptr, Own(CAttribute::WK_PKGREF, "U5", CAttribute::kChangeable), page.get(), &design);
  CAttribute* pkgref = FindAttrById(part->GetAttributes(), CAttribute::WK_PKGREF, 0);
  dialog_test_support::QueueAttributeValue("U6");
  int cancelled = -1;
  CAttribute* edited = pkgref;
  EXPECT_EQ(part->EditAttribute(&edited, &cancelled, &design, page.get(), 0), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_NE(edited, nullptr);
  EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U6");

  std::unique_ptr<CSymbol> optSymbol(MakeTestSymbol("OPTPARAM", 'r', {}));
  auto opt = NewPart(optSymbol.get(), 31);
  opt->ApplyAttributeList(nullptr, new CAttribute("name1", "R1"), page.get(), &design);
  design.SetFlags(0);
  CAttribute* name = FindAttrByName(opt->GetAttributes(), "name1", 0);
  dialog_test_support::QueueAttributeValue("R2");
  EXPECT_EQ(opt->EditAttribute(&name, &cancelled, &design, page.get(), 0), 1);
  EXPECT_TRUE(design.GetFlags() & DESIGN_FILE_WRITE_PARAMS);
}

// The edit command: the optimizer parameter part runs its dialog, others
// the attribute dialog; the symbol dialogs open read-only.
TEST_F(PartEditing, EditCommandAndReadOnlySymbolDialogs) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  std::unique_ptr<CSymbol> optSymbol(MakeTestSymbol("OPTPARAM", 'r', {{"name1", ""}, {"initval1", ""}}));
  auto opt = NewPart(optSymbol.get(), 30);
  // The real dialog: OK without a change, then OK after adding a parameter.
  int runs = 0;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    ++runs;
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  page->SetFlags(0);
  EXPECT_EQ(opt->EditProperties(&design, page.get(), nullptr, nullptr), 0);
  EXPECT_EQ(page->IsModified(), 0) << "OK without a change";
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    ++runs;
    SetDlgItemText(h, 301, "GAIN");
    SetDlgItemText(h, 302, "5");
    SendMessage(GetDlgItem(h, 501), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(opt->EditProperties(&design, page.get(), nullptr, nullptr), 1);
  EXPECT_EQ(page->IsModified(), 1);
  EXPECT_STREQ(GetAttrValueByName(opt->GetAttributes(), "name1", 0), "GAIN");

  auto part = NewPart();
  int dialogs = 0;
  std::string lines;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    ++dialogs;
    for (const std::string& line : dialog_test_support::ListLines(h, 401)) lines += line + ";";
    dialog_test_support::Click(h, IDCANCEL);
  });
  EXPECT_EQ(part->EditProperties(&design, page.get(), nullptr, nullptr), 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(runs, 2);
  EXPECT_NE(lines.find("VALUE=1k;"), std::string::npos) << lines;

  // A part's views are only shown.
  std::string title;
  bool noted = false;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    noted = GetDlgItem(h, 603) != nullptr;
    dialog_test_support::Click(h, IDOK);
  });
  part->EditSymbolViews(page.get());
  EXPECT_EQ(title, "Show Views");
  EXPECT_TRUE(noted);
  // The pin ERC list is shown read-only.
  bool okEnabled = true;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    okEnabled = dialog_test_support::IsEnabled(h, IDOK);
    dialog_test_support::Click(h, IDCANCEL);
  });
  part->EditSymbolDialog();
  EXPECT_EQ(title, "Edit Pin ERC");
  EXPECT_FALSE(okEnabled);
}

// A replaced symbol gets its package assigned again unless the instance
// attributes are kept.
TEST_F(PartEditing, ReplacedSymbolIsPackagedAgain) {
  std::unique_ptr<CSymbol> other(MakeTestSymbol("OTHER", 'p', {{"REFDES", "U?"}, {"PART", "OTHER"}}));
  AddTestPin(other.get(), "A", 0, 0);
  AddTestPin(other.get(), "B", 0, 10);
  auto part = NewPart();
  UsePackages();
  EXPECT_EQ(part->ChangeSymbol(page.get(), "OTHER", other.get(), 1, 0), 0);
  EXPECT_EQ(part->GetPackage(), nullptr);
  EXPECT_EQ(part->ChangeSymbol(page.get(), "OTHER", other.get(), 0, 0), 0);
  ASSERT_NE(part->GetPackage(), nullptr);
  EXPECT_STREQ(Value(*part, CAttribute::WK_PKGTYPE), "SIP2");
  EXPECT_STREQ(part->GetPinNumber(1), "8");
}

// Relinking finds the same symbol but a package the part did not have:
// the package is linked and the answer says the definition changed.
TEST_F(PartEditing, RelinkLooksThePackageUpAgain) {
  auto part = NewPart();
  ASSERT_EQ(part->GetPackage(), nullptr);
  design.symbols = {symbol.get()};
  EXPECT_EQ(part->RebindSymbol(&design, page.get(), 0), 0) << "nothing changed";
  UsePackages();
  EXPECT_EQ(part->RebindSymbol(&design, page.get(), 0), 2907);
  ASSERT_NE(part->GetPackage(), nullptr);
  EXPECT_EQ(part->RebindSymbol(&design, page.get(), 0), 0);
}

// The occurrence path: the design's levels, then the part's designator.
TEST_F(PartEditing, OccurrencePathEndsWithTheDesignator) {
  auto part = NewPart();
  part->SetPackageReference("U3");
  design.GetHierPath()->Append("HB1");
  CHierPath path;
  path.Append("OLD");
  part->BuildOccurrencePath(&design, &path);
  CString text;
  path.Format(&text);
  EXPECT_STREQ(static_cast<const char*>(text), "HB1.U3.");
}

// Drawing: the body in element 30 for a programmable-logic part, 31 for a
// stimulus, else the box's own colour; with a package the package's
// numbers are drawn at the pins in place of the symbol's.
struct PartDrawing : PartEditing {
  // The symbol's pins carry shown numbers 91 and 92 of their own.
  PartDrawing() {
    symbol.reset(MakeTestSymbol("LOGIC", 'p', {{"REFDES", "U?"}, {"PART", "LOGIC"}}));
    for (int i = 0; i < 2; ++i) {
      CSymbolPin* pin = new CSymbolPin(i == 0 ? "A" : "B", 'i', i == 0 ? "91" : "92");
      pin->SetLocalPosition(CSchPoint(0, 10 * i));
      symbol->AddPin(pin);
    }
    // Colours of their own for the two elements, so that the body tells
    // which one drew it.
    for (int i = 0; i < 2; ++i) {
      saved[i] = GetDisplayMap().GetItem(kElements[i]);
      GetDisplayMap().GetItem(kElements[i]).m_attrs.m_lineColor = 0x111111 * (i + 1);
    }
  }
  ~PartDrawing() override {
    for (int i = 0; i < 2; ++i) GetDisplayMap().GetItem(kElements[i]) = saved[i];
  }
  static constexpr int kElements[2] = {DE_KAVRO, DE_STIMULUS};
  CDisplayElement saved[2];
  std::string BodyColour() {
    for (const RecordedCall& c : device.Calls())
      if (c.name == "DrawRect" || c.name == "DrawRectangle" || c.name == "DrawPolygon" || c.name == "DrawLine")
        return std::to_string(c.lineColor);
    return "none";
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const RecordedCall& c : device.Calls())
      if (!c.text.empty()) out.push_back(c.text);
    return out;
  }
  static std::string Colour(int element) {
    return std::to_string(GetDisplayMap().GetItem(element).m_attrs.m_lineColor);
  }
  CRecordingDevice device;
  CCurrentDeviceScope scope{&device};
};

TEST_F(PartDrawing, BodyElementAndPinNumbers) {
  auto part = NewPart();
  part->Draw(nullptr);
  const std::string plain = BodyColour();
  const std::vector<std::string> ownNumbers = Texts();
  EXPECT_NE(std::find(ownNumbers.begin(), ownNumbers.end(), "91"), ownNumbers.end()) << device.Log();
  device.Clear();

  struct Case {
    const char* name;
    int index;
    const char* value;
    int element;
  } cases[] = {{"logic", CAttribute::WK_IMPL, "kavro", DE_KAVRO}, {"stimulus", CAttribute::WK_STIMULUS, "CLK", DE_STIMULUS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = NewPart();
    p->AddAttribute(Own(c.index, c.value));
    p->Draw(nullptr);
    EXPECT_EQ(BodyColour(), Colour(c.element));
    device.Clear();
  }
  // Both: drawing asks for programmable logic first, the highlight taken
  // off for the stimulus first.
  auto both = NewPart();
  both->AddAttribute(Own(CAttribute::WK_IMPL, "KAVRO"));
  both->AddAttribute(Own(CAttribute::WK_STIMULUS, "CLK"));
  both->Draw(nullptr);
  EXPECT_EQ(BodyColour(), Colour(DE_KAVRO));
  device.Clear();
  both->ShowHighlight(0);
  EXPECT_EQ(BodyColour(), Colour(DE_STIMULUS));
  device.Clear();

  PartEditing::UsePackages();
  auto packaged = NewPart();
  packaged->AssignPackage(libraries.get());
  ASSERT_NE(packaged->GetPackage(), nullptr);
  packaged->Draw(nullptr);
  EXPECT_EQ(BodyColour(), plain);
  const std::vector<std::string> texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1"), texts.end()) << device.Log();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end()) << device.Log();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "91"), texts.end()) << device.Log();

  // The pin records' attributes go to the device asked for.
  CRecordingDevice other;
  auto* record = static_cast<CPartPin*>(packaged->GetPinRecord(0));
  ASSERT_NE(record, nullptr);
  record->UpdateAttribute(new CAttribute("CURRENT", "1mA"), nullptr, nullptr, 0, 0);
  device.Clear();
  packaged->DrawPinTexts(&other);
  EXPECT_TRUE(device.Calls().empty());
  bool drawn = false;
  for (const RecordedCall& c : other.Calls()) drawn = drawn || c.text.find("1mA") != std::string::npos;
  EXPECT_TRUE(drawn) << other.Log();

  // Outside the clip box only the texts are drawn.
  device.Clear();
  const CSchRect away(1000, 1000, 1100, 1100);
  packaged->Draw(&away);
  EXPECT_EQ(BodyColour(), "none");
}

}  // namespace part_editing_test
}  // namespace
