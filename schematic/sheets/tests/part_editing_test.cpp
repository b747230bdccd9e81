// Editing and drawing a placed part: attribute replacement with its change
// answer and the occurrence records it keeps in step, the reference
// designator dialog, the edit command, the read-only symbol dialogs, the
// symbol replacement, and the body drawn in the element that tells what
// the part is with the package's pin numbers. Expected values are worked
// out by hand from the rules of the part and the recording device's log.
#include "schematic/sheets/tests/part_editing_fixture.h"

namespace {
namespace part_editing_test {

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
