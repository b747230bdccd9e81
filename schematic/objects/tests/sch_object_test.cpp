// Placed objects: the root's attribute rules (shared attributes copied on
// write, simulation values hidden, path attributes restoring what they
// replaced, commit checks), symbol instances (orientation letters, rotation
// steps, the PART value, the "part " record) and annotation instances. The
// expected record lines and orientations are worked out by hand from the
// record layout: "part " id, name, x, y, orientation letter, then the
// instance's own attribute lines.
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/sch_object_fixture.h"

namespace {
namespace sch_object_test {

// Letter case alone decides the mirror, and a letter outside the known set counts as no turn: "x"
// reads as 0 unmirrored and is written as 'h', "Q" reads as 0 mirrored and is written as 'H'. An
// unknown letter is therefore normalised on the next write, not kept.
TEST(SymbolInstance, OrientationLettersBothWays) {
  struct Case {
    const char* letter;
    int rotation, mirror;
    char written;
  } cases[] = {
      {"h", 0, 0, 'h'},    {"v", 900, 0, 'v'},  {"u", 1800, 0, 'u'}, {"d", 2700, 0, 'd'},
      {"V", 900, 1, 'V'},  {"D", 2700, 1, 'D'}, {"H", 0, 1, 'H'},    {"x", 0, 0, 'h'},
      {"Q", 0, 1, 'H'},
  };
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'a', {}));
  TestDir t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    CAnnotationInstance inst("R", symbol.get(), c.letter, 10, 20, 5);
    EXPECT_EQ(inst.GetRotation(), c.rotation);
    EXPECT_EQ(inst.IsMirrored(), c.mirror);
    // Written opens out.txt with "wb", so each round truncates the record of the round before and
    // compares just its own. The symbol has no attributes, which leaves the "part " line as the
    // whole record.
    EXPECT_EQ(Written(t, inst), std::string("part 5 R 10 20 ") + c.written + "\n");
  }
}

// The mirror is applied after the stored turn, so a turn on the page undoes part of the stored
// angle once the instance is mirrored: from 0 the plain one goes to 900, the mirrored one wraps
// round to 2700. Four turns bring both back to 0.
TEST(SymbolInstance, QuarterTurnsStepBackwardsWhenMirrored) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'a', {}));
  CAnnotationInstance plain("R", symbol.get(), "h", 100, 100, 1);
  CAnnotationInstance mirrored("R", symbol.get(), "H", 100, 100, 2);
  const int plainSteps[] = {900, 1800, 2700, 0};
  const int mirroredSteps[] = {2700, 1800, 900, 0};
  for (int i = 0; i < 4; ++i) {
    plain.RotateAbout(nullptr);
    mirrored.RotateAbout(nullptr);
    EXPECT_EQ(plain.GetRotation(), plainSteps[i]);
    EXPECT_EQ(mirrored.GetRotation(), mirroredSteps[i]);
  }
}

TEST(SymbolInstance, TurnsAndFlipsThatLeaveThePageAreRefused) {
  // Box (0,0)-(40,20) at (10,5): a quarter turn about the origin puts it
  // at x 10..30, y -35..5 (y grows down, turning counter-clockwise), so the
  // turn is refused; a flip mirrors x to -50..-10, also refused; far from
  // the edge both are allowed.
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'a', {}));
  // The bounds are the symbol's box shifted by the placement: (0,0)-(40,20) at (10,5) gives
  // (10,5)-(50,25). A refused turn or flip is reported as 0 and an allowed one as 1.
  CAnnotationInstance nearEdge("R", symbol.get(), "h", 10, 5, 1);
  CSchRect b;
  nearEdge.GetBounds(&b);
  EXPECT_EQ(b, CSchRect(10, 5, 50, 25));
  EXPECT_EQ(nearEdge.CanRotateAbout(nullptr, nullptr), 0);
  EXPECT_EQ(nearEdge.CanFlipAbout(nullptr, nullptr), 0);
  // At (500,500) the turned box spans x 500..520 and y 460..500, so no coordinate falls below
  // zero.
  CAnnotationInstance inside("R", symbol.get(), "h", 500, 500, 2);
  EXPECT_EQ(inside.CanRotateAbout(nullptr, nullptr), 1);
  EXPECT_EQ(inside.CanFlipAbout(nullptr, nullptr), 1);
}

// The symbol's SOURCE is N, and a trailing N of the instance name is dropped from PART whatever
// its letter case. A name that is nothing but the suffix stays whole, since dropping it would
// leave an empty PART, and a name without the suffix is taken as it is.
TEST(SymbolInstance, PartValueLosesThePackageSuffix) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("7400", 'a', {{"PART", "7400"}, {"SOURCE", "N"}}));
  struct Case {
    const char* name;
    const char* part;
  } cases[] = {{"7400N", "7400"}, {"7400n", "7400"}, {"N", "N"}, {"7400", "7400"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAnnotationInstance inst(c.name, symbol.get());
    EXPECT_STREQ(GetAttrValueById(inst.GetAttributes(), CAttribute::WK_PART), c.part);
    // The symbol's own PART attribute is left alone.
    EXPECT_STREQ(GetAttrValueById(symbol->GetAttributes(), CAttribute::WK_PART), "7400");
  }
}

// Attributes shared from the symbol appear in the instance's list but are not part of its record.
// Writing them out would turn them into the instance's own on the next read, cutting it off from
// later changes to the symbol.
TEST(SymbolInstance, NeverEditedInstanceWritesNoAttributeLines) {
  TestDir t;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"PART", "X"}, {"REFDES", "R?"}}));
  // Read has to look one line ahead to learn that the attribute lines are over. It hands that line
  // back, here the record of part 8, and the page reader must go on from it or lose a record.
  ReadResult r = ReadInstance(t, symbol.get(), "h", 7, "part 8 X 0 0 h\n");
  ASSERT_EQ(r.err, 0);
  EXPECT_EQ(r.next, "part 8 X 0 0 h");
  EXPECT_EQ(Names(r.instance->GetAttributes()), (std::vector<std::string>{"PART=X", "REFDES=R?"}));
  EXPECT_EQ(Written(t, *r.instance), "part 7 X 10 20 h\n");
}

// An attribute read from the record takes the place of the symbol's namesake: the list has one
// REFDES, with the value R12, while COST, which the record does not name, still comes from the
// symbol. Writing gives back the two own lines unchanged and in their order.
TEST(SymbolInstance, OwnAttributeLinesReadAndWrittenBack) {
  TestDir t;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"REFDES", "R?"}, {"COST", "1"}}));
  const std::string own = "a 0 x 9 0 5 5 hln 100 REFDES=R12\na 0 u 13 0 0 0 hln 100 NOTE=keep\n";
  ReadResult r = ReadInstance(t, symbol.get(), "h", 7, own);
  ASSERT_EQ(r.err, 0);
  EXPECT_EQ(r.next, "<end>");
  // The symbol's COST is shared in front; the two read ones follow.
  EXPECT_EQ(Names(r.instance->GetAttributes()),
            (std::vector<std::string>{"COST=1", "REFDES=R12", "NOTE=keep"}));
  CAttribute* note = r.instance->FindAttribute("NOTE");
  ASSERT_NE(note, nullptr);
  // kInstance tells an attribute that came with the record from one shared with the symbol.
  EXPECT_TRUE(note->GetAttrFlags() & CAttribute::kInstance);
  EXPECT_EQ(Written(t, *r.instance), "part 7 X 10 20 h\n" + own);
}

// The line breaks off before its remaining fields and the NAME=value text. Read then returns null
// just as it does at a regular end of file, so "<end>" alone does not mean success; the error code
// has to be looked at as well.
TEST(SymbolInstance, BadAttributeLineEndsTheRecordWithInvalidFormat) {
  TestDir t;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {}));
  ReadResult r = ReadInstance(t, symbol.get(), "h", 7, "a 0 u 13 0 0\n");
  EXPECT_EQ(r.next, "<end>");
  EXPECT_EQ(r.err, 2801);
}

// An instance may exist without a symbol, but its Write then answers with an error code in place
// of 0, so a caller has to check the result.
TEST(SymbolInstance, WritingWithoutSymbolIsRefused) {
  TestDir t;
  CAnnotationInstance inst("GONE", nullptr, "h", 0, 0, 3);
  CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
  EXPECT_EQ(inst.Write(&out), 2858);
}

TEST(SchObject, RecordWithIdZeroTakesTheDesignsNextId) {
  CSchematic design;
  design.nextObjectId = 41;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {}));
  CAnnotationInstance fresh("X", symbol.get(), "h", 0, 0, 0);
  CAnnotationInstance numbered("X", symbol.get(), "h", 0, 0, 9);
  // What the page reader does after reading each record.
  for (CSchObject* o : {static_cast<CSchObject*>(&fresh), static_cast<CSchObject*>(&numbered)})
    if (o->GetId() == 0) o->SetId(design.NextObjectId(), &design);
  // NextObjectId hands out the current value and then steps on: fresh takes 41. The 42 given out
  // below shows that the object already numbered 9 used up no id.
  EXPECT_EQ(fresh.GetId(), 41u);
  EXPECT_EQ(numbered.GetId(), 9u);
  EXPECT_EQ(design.NextObjectId(), 42u);
}

// Copy on write for a shared attribute: the instance drops the symbol's object from its list and
// appends a changed copy of its own. Other instances of the symbol would change too if the edit
// went to the shared object.
TEST(SchObject, ChangingASharedAttributeLeavesTheSymbolsAndAppendsACopy) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"REFDES", "R?"}, {"COST", "1"}, {"PAGETITLE", "t"}}));
  CAttribute* symbolCost = symbol->FindAttributeNamedLike("COST");
  // The position is copied by value, because GetPosition points at the live one and comparing that
  // with itself later would prove nothing.
  CSchPoint before = *symbolCost->GetPosition();

  CAnnotationInstance inst("X", symbol.get());
  EXPECT_EQ(inst.MoveAttribute(symbolCost, 30, -10), nullptr);
  EXPECT_EQ(*symbolCost->GetPosition(), before);
  CPtrDList* list = inst.GetAttributes();
  CAttribute* last = static_cast<CAttribute*>(list->GetTail()->data);
  EXPECT_NE(last, symbolCost);
  EXPECT_STREQ(last->GetName(), "COST");
  EXPECT_EQ(*last->GetPosition(), CSchPoint(before.x + 30, before.y - 10));
  // With the shared bits clear the copy belongs to the instance. The count stays at 3 because the
  // copy replaces the shared COST in the list; it does not stand beside it.
  EXPECT_EQ(last->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  EXPECT_EQ(list->GetCount(), 3);

  // Editing a value: the page pushes a title into the title block.
  EXPECT_EQ(inst.SetAttributeValue(CAttribute::WK_PAGETITLE, "Power"), 1);
  EXPECT_STREQ(GetAttrValueById(symbol->GetAttributes(), CAttribute::WK_PAGETITLE), "t");
  // The order tells the history: moving COST left REFDES, PAGETITLE, COST, and setting the title
  // then took the shared PAGETITLE out and put its copy at the end. REFDES was never edited and is
  // still the symbol's.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"REFDES=R?", "COST=1", "PAGETITLE=Power"}));
  // Neither the symbol nor the instance has this attribute, so there is nothing to set; the call
  // returns 0 and adds none.
  EXPECT_EQ(inst.SetAttributeValue(CAttribute::WK_PAGENO, "1"), 0);
}

TEST(SchObject, RefittingATurnedInstanceCopiesSharedTexts) {
  CRecordingDevice device;
  // The output device is a global setting. The previous one is put back before the first
  // expectation, so the setting cannot be left pointing at the local device after the test ends.
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"REFDES", "R1"}}));
  CAttribute* shared = symbol->FindAttributeNamedLike("REFDES");
  // Right-aligned, top-aligned text: under a quarter turn its box must
  // move to stay beside the anchor.
  shared->SetDisplayProps(9, 0, 'h', 'r', 't', 100);
  CSchPoint before = *shared->GetPosition();
  CAnnotationInstance inst("X", symbol.get(), "v", 100, 100, 1);
  inst.Read(nullptr, nullptr, 0, nullptr);  // shares the symbol's attributes
  // Starting at -1 shows that the call really stores a count.
  int count = -1;
  inst.RefitAttributeTexts(&count);
  SetCurrentOutputDevice(previous);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*shared->GetPosition(), before);
  CAttribute* last = static_cast<CAttribute*>(inst.GetAttributes()->GetTail()->data);
  EXPECT_NE(last, shared);
  // The new position is on the instance's copy alone: the symbol's text must keep its place, since
  // an instance with another turn needs a different one.
  EXPECT_NE(*last->GetPosition(), before);
  EXPECT_EQ(last->GetAttrFlags() & CAttribute::kSharedMask, 0u);
}

// Namesakes are matched ignoring letter case, so source "v" reaches both "V". The instance's own
// V=2 is changed in place, while the symbol's V=1 leaves the list and comes back at the end as a
// copy with the value 3. That is how V=1, V=2, v=3 becomes V=3, v=3, V=3.
TEST(SchObject, PropagatingAValueCopiesSharedNamesakes) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"V", "1"}}));
  CAnnotationInstance inst("X", symbol.get());
  Append(inst.GetAttributes(), new CAttribute("V", "2"));
  CAttribute* source = new CAttribute("v", "3");
  Append(inst.GetAttributes(), source);
  EXPECT_EQ(inst.PropagateAttributeValue(source, 0, 0), 1);
  EXPECT_EQ(Names(inst.GetAttributes()), (std::vector<std::string>{"V=3", "v=3", "V=3"}));
  EXPECT_STREQ(symbol->FindAttributeNamedLike("V")->GetValue(), "1");
  // The result says whether a value was changed, and a second call with equal values makes no
  // further copies.
  EXPECT_EQ(inst.PropagateAttributeValue(source, 0, 0), 0);  // nothing differs now
}

// The edited list names the complete wanted state: what it leaves out goes from the instance. Its
// order counts only within the instance's own attributes, as shared ones are kept together in
// front.
TEST(SchObject, ApplyingAnEditedListKeepsSharedOnesInFront) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"A", "1"}, {"B", "2"}}));
  CAnnotationInstance inst("X", symbol.get());
  Append(inst.GetAttributes(), new CAttribute("C", "3"));
  // This is the symbol's own object, reached through the instance. Putting the same pointer in the
  // edited list, and not a copy, is what lets A remain shared.
  CAttribute* a = inst.FindAttribute("A");
  // The edited list: A kept, B dropped, C replaced by a new value, D new.
  CPtrDList edited;
  // D stands before A on purpose: the result has to move A in front of it and still keep D before
  // C.
  edited.AddTail(new CAttribute("D", "5"));
  edited.AddTail(a);
  edited.AddTail(new CAttribute("C", "4"));
  EXPECT_EQ(inst.ApplyAttributeList(&edited, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Names(inst.GetAttributes()), (std::vector<std::string>{"A=1", "D=5", "C=4"}));
  EXPECT_EQ(inst.GetAttributes()->GetFrontMark(), a);
  // The symbol still holds both of its attributes.
  EXPECT_EQ(Names(symbol->GetAttributes()), (std::vector<std::string>{"A=1", "B=2"}));

  // A single attribute with an empty value gives the symbol's back.
  CAttribute* own = new CAttribute("B", "");
  // The flag makes this B look like one read from the instance's record, set to an empty value
  // over the symbol's B=2.
  own->SetAttrFlags(own->GetAttrFlags() | CAttribute::kInstance);
  Append(inst.GetAttributes(), own);
  // With a null list the call works on the single attribute passed second. The empty own B is
  // dropped and the symbol's B, removed from this instance by the first call, is shared again, at
  // the head of the front group before A.
  EXPECT_EQ(inst.ApplyAttributeList(nullptr, own, nullptr, nullptr), 1);
  EXPECT_EQ(Names(inst.GetAttributes()), (std::vector<std::string>{"B=2", "A=1", "D=5", "C=4"}));
}

// A simulation value survives its deletion as a hidden attribute: it stays in the list with shown
// element 0 and remembers element 33, from which it can be shown again.
TEST(SchObject, DeletingASimulationValueHidesIt) {
  TestDir t;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {}));
  ReadResult r = ReadInstance(t, symbol.get(), "h", 7, "a 0 u 33 0 0 0 hln 100 V=1.25\n");
  ASSERT_EQ(r.err, 0);
  CAttribute* v = r.instance->FindAttribute("V");
  ASSERT_NE(v, nullptr);
  // From here on the test uses the returned attribute and a fresh lookup by name, never v, so it
  // does not rely on v still being the object in the list.
  CAttribute* kept = r.instance->DeleteAttribute(v, nullptr, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(r.instance->GetAttributes()->GetCount(), 1);
  CAttribute* now = r.instance->FindAttribute("V");
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now, kept);
  EXPECT_EQ(now->GetShownElement(), 0);
  EXPECT_EQ(now->GetLastElement(), 33);
}

// A path attribute takes the place of its namesake in the list, and the replaced one is put aside,
// where FindReplacedAttribute finds it ignoring letter case. Deleting the path attribute reverses
// the exchange.
TEST(SchObject, DeletingAPathAttributeRestoresTheOneItReplaced) {
  PlainObject o;
  CAttribute* own = new CAttribute("VALUE", "10k");
  Append(o.GetAttributes(), own);
  CPathAttribute path("1;42:", "VALUE", "22k");
  o.ReplaceAttribute(&path);
  EXPECT_EQ(Names(o.GetAttributes()), (std::vector<std::string>{"VALUE=22k"}));
  EXPECT_EQ(o.FindReplacedAttribute("value"), own);

  // The result is the attribute that came back. The path attribute is marked inactive and not
  // freed; here it is a local variable and is still read below.
  EXPECT_EQ(o.DeleteAttribute(&path, nullptr, 0), own);
  EXPECT_EQ(Names(o.GetAttributes()), (std::vector<std::string>{"VALUE=10k"}));
  // Back behind the front group: still the object's own, deleted with it.
  EXPECT_EQ(o.GetAttributes()->GetFrontMark(), nullptr);
  EXPECT_TRUE(path.IsInactive());
  EXPECT_EQ(o.FindReplacedAttribute("VALUE"), nullptr);
}

TEST(SchObject, RestoreAndCommitOfReplacedAttributes) {
  PlainObject o;
  Append(o.GetAttributes(), new CAttribute("VALUE", "10k"));
  CPathAttribute* path = new CPathAttribute("1;42:", "VALUE", "22k");
  o.ReplaceAttribute(path);
  o.RestoreReplacedAttributes();
  EXPECT_EQ(Names(o.GetAttributes()), (std::vector<std::string>{"VALUE=10k"}));
  // Restoring takes the path attribute out of the list without freeing it, so whoever made it
  // deletes it. This must come after the restore, or the list would hold a dangling pointer.
  delete path;

  // Committing turns path attributes into plain ones of the object.
  PlainObject c;
  Append(c.GetAttributes(), new CAttribute("VALUE", "10k"));
  CPathAttribute committed("1;42:", "VALUE", "47k");
  c.ReplaceAttribute(&committed);
  c.CommitReplacedAttributes();
  // After the commit the list of replaced attributes is gone altogether, a null pointer and not an
  // empty list, so a caller must test for null before walking it.
  EXPECT_EQ(c.GetReplacedAttributes(), nullptr);
  ASSERT_EQ(c.GetAttributes()->GetCount(), 1);
  CAttribute* plain = static_cast<CAttribute*>(c.GetAttributes()->GetHead()->data);
  // The object gets a new plain attribute with the path attribute's value. The path attribute
  // itself does not stay in the list, which matters here because it lives on the stack.
  EXPECT_NE(plain, &committed);
  EXPECT_EQ(plain->IsPathAttribute(), 0);
  EXPECT_STREQ(plain->GetValue(), "47k");
}

// A commit is refused for a second LABEL attribute, for each of three object flags and for an
// object linked to itself. An object with no attributes and one with a single LABEL both pass.
TEST(SchObject, CanCommitRules) {
  PlainObject ok;
  EXPECT_EQ(ok.CanCommit(nullptr), 1);

  PlainObject twoLabels;
  Append(twoLabels.GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "A", 13));
  EXPECT_EQ(twoLabels.CanCommit(nullptr), 1);
  Append(twoLabels.GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "B", 13));
  EXPECT_EQ(twoLabels.CanCommit(nullptr), 0);

  // A new object for each flag keeps the refusals apart: on a shared one the first flag would hide
  // a missing check for the next.
  for (std::uint32_t flag : {0x10u, 0x40u, 0x100u}) {
    PlainObject flagged;
    flagged.AddFlags(flag);
    EXPECT_EQ(flagged.CanCommit(nullptr), 0) << flag;
  }
  PlainObject self;
  self.SetLinkTo(&self);
  EXPECT_EQ(self.CanCommit(nullptr), 0);
}

// An edit copy made this way has the source's id and lists the source's own NOTE as well as the
// symbol's COST, yet owns neither. If its destructor freed them, the source would be left with
// dangling pointers.
TEST(SchObject, CopiesShareAttributesAndDeleteNoneOfThem) {
  CTestPage page;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"COST", "1"}}));
  CAnnotationInstance source("X", symbol.get());
  source.SetId(4, nullptr);
  Append(source.GetAttributes(), new CAttribute("NOTE", "mine"));
  {
    // The copy is destroyed at the end of this block, before the source's list is read again.
    std::unique_ptr<CSchObject> copy(source.NewEditCopy(&page));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), 4u);
    EXPECT_EQ(Names(copy->GetAttributes()), (std::vector<std::string>{"COST=1", "NOTE=mine"}));
  }
  // The copy is gone; the source's attributes are still whole.
  EXPECT_EQ(Names(source.GetAttributes()), (std::vector<std::string>{"COST=1", "NOTE=mine"}));
}

// ReleaseLink is the step that makes an edit copy permanent: ownership of the source's own
// attributes passes to the copy and the link is cut. Without it the copy would lose NOTE when the
// source is deleted.
TEST(SchObject, KeptEditCopyTakesOverTheSourcesOwnAttributes) {
  CTestPage page;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"COST", "1"}}));
  // The source is a plain pointer because it has to be deleted in the middle of the test while the
  // copy lives on.
  auto* source = new CAnnotationInstance("X", symbol.get());
  source->SetId(5, nullptr);
  CAttribute* note = new CAttribute("NOTE", "mine");
  Append(source->GetAttributes(), note);
  std::unique_ptr<CSchObject> copy(source->BeginEdit(&page));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ReleaseLink(), 0);
  EXPECT_EQ(copy->GetLink(), nullptr);
  // NOTE now belongs to the copy, behind its front group; the symbol's COST
  // stays shared in front.
  EXPECT_EQ(Names(copy->GetAttributes()), (std::vector<std::string>{"COST=1", "NOTE=mine"}));
  EXPECT_EQ(copy->GetAttributes()->GetFrontMark(), symbol->FindAttributeNamedLike("COST"));
  EXPECT_EQ(source->FindAttribute("NOTE"), nullptr);
  delete source;  // the copy's NOTE must survive its old owner
  EXPECT_STREQ(copy->FindAttribute("NOTE")->GetValue(), "mine");
}

TEST(SchObject, AttributeQueriesAndMatching) {
  PlainObject o;
  CAttribute* shown = new CAttribute("A", "1");  // user attributes: element 13, shown
  CAttribute* hidden = new CAttribute("B", "2");
  hidden->SetDisplayProps(0, 0, 'h', 'l', 'n', 100);
  Append(o.GetAttributes(), shown);
  Append(o.GetAttributes(), hidden);
  int state = -1;
  // Both attributes belong to element 13, one shown and one hidden, and the state 2 stands for
  // such a mixture. When no attribute belongs to the element, the state is left untouched, so a
  // caller must set it beforehand or look at the count first.
  EXPECT_EQ(o.QueryAttributesOfElement(13, &state), 2);
  EXPECT_EQ(state, 2);
  state = -1;
  EXPECT_EQ(o.QueryAttributesOfElement(9, &state), 0);
  EXPECT_EQ(state, -1);

  CPtrDList empty;
  // An empty pattern list asks for nothing and so matches. Otherwise all entries must match: "?"
  // fits the one character of A=1, but "3*" does not fit B=2, and that one miss turns the result
  // to 0.
  EXPECT_EQ(o.AttributesMatch(&empty, nullptr), 1);
  CPtrDList pattern;
  CAttribute want("A", "?");
  CAttribute miss("B", "3*");
  pattern.AddTail(&want);
  EXPECT_EQ(o.AttributesMatch(&pattern, nullptr), 1);
  pattern.AddTail(&miss);
  EXPECT_EQ(o.AttributesMatch(&pattern, nullptr), 0);
}

TEST(SymbolInstance, HitRecordsCarryTheDistances) {
  // Boxes (0,0)-(40,20) at (0,0) and at (30,0); the point (38,10) lies in
  // both, so both bounds distances are 0 and the later record goes first
  // (inserted before the first record that is not nearer). Centres (20,10)
  // and (50,10) are 18 and 12 away.
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {}));
  CAnnotationInstance left("X", symbol.get(), "h", 0, 0, 1);
  CAnnotationInstance right("X", symbol.get(), "h", 30, 0, 2);
  CPtrDList hits;
  const CSchPoint p(38, 10);
  int out = -1;
  // The right one is tested first although its centre is nearer. The left one still ends up at the
  // head, which shows that the bounds distance alone orders the list.
  EXPECT_EQ(right.HitTest(&p, 0, &out, &hits), &right);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(left.HitTest(&p, 0, &out, &hits), &left);
  ASSERT_EQ(hits.GetCount(), 2);
  auto* first = static_cast<SchHitRecord*>(hits.GetHead()->data);
  auto* second = static_cast<SchHitRecord*>(hits.GetTail()->data);
  EXPECT_EQ(first->object, &left);
  EXPECT_EQ(first->boundsDistance, 0);
  EXPECT_EQ(first->centreDistance, 18);
  EXPECT_EQ(second->centreDistance, 12);
  // A distance that the hit test does not measure keeps the value kFar.
  EXPECT_EQ(first->spare, SchHitRecord::kFar);
  // The list holds bare pointers to the records, so whoever asked for the hits deletes them.
  delete first;
  delete second;
  const CSchPoint outside(100, 100);
  EXPECT_EQ(left.HitTest(&outside, 0, &out, nullptr), nullptr);
  // A retired object cannot be hit, even at a point that lies within its bounds.
  left.AddFlags(SCHOBJ_RETIRED);
  EXPECT_EQ(left.HitTest(&p, 0, &out, nullptr), nullptr);
}

// The turn comes before the mirror. For "V" the pin (40,10) turns to (10,-40), is mirrored to
// (-10,-40) and lands at (90,60); mirroring first would give (110,140). Code that maps pins or
// bounds has to keep this order.
TEST(SymbolInstance, PinsAreFoundThroughThePlacement) {
  // A pin at (40,10) of a symbol whose origin is (0,0). Placed at (100,100)
  // the pin lands at: unturned (140,110); mirrored (60,110); turned 900
  // (counter-clockwise, y down) (110,60); turned 900 and mirrored (90,60).
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {}));
  CSymbolPin* symbolPin = AddTestPin(symbol.get(), "1", 40, 10);
  struct Case {
    const char* letter;
    CSchPoint pin;
  } cases[] = {{"h", {140, 110}}, {"H", {60, 110}}, {"v", {110, 60}}, {"V", {90, 60}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    CAnnotationInstance inst("X", symbol.get(), c.letter, 100, 100, 1);
    CSchObject* owner = nullptr;
    void* pin = nullptr;
    EXPECT_EQ(inst.FindPinAt(&c.pin, 0, &owner, &pin, 1, nullptr, nullptr), 1);
    EXPECT_EQ(owner, &inst);
    EXPECT_EQ(pin, symbolPin);
    CSchPoint placed(-1, -1);
    // The position worked out from the pin must agree with the point at which the search finds it,
    // or wires would end beside the pin that is hit.
    inst.GetPinPosition(&placed, symbolPin);
    EXPECT_EQ(placed.x, c.pin.x);
    EXPECT_EQ(placed.y, c.pin.y);
    // Three units to the side with a tolerance of 2 is a miss; the search above used tolerance 0
    // and needed the exact point.
    const CSchPoint off(c.pin.x + 3, c.pin.y);
    EXPECT_EQ(inst.FindPinAt(&off, 2, &owner, &pin, 1, nullptr, nullptr), 0);
  }
}

TEST(SymbolInstance, HitDistanceMeasuresToTheSymbolDrawing) {
  // The test symbol draws its box (0,0)-(40,20); placed at (100,100) the
  // box is (100,100)-(140,120). Inside, the nearest edge; outside, the
  // straight distance; without a symbol, the bounds distance (0 inside).
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {}));
  CAnnotationInstance inst("X", symbol.get(), "h", 100, 100, 1);
  // Worked out: (120,110) is 10 from the top and bottom edges, (103,110) is 3 from the left edge,
  // and (140,120) is a corner. (143,124) is 3 across and 4 down from that corner, so 5, and
  // (100,90) is 10 above the top left one.
  const struct {
    CSchPoint p;
    int distance;
  } cases[] = {{{120, 110}, 10}, {{103, 110}, 3}, {{140, 120}, 0}, {{143, 124}, 5}, {{100, 90}, 10}};
  for (const auto& c : cases) EXPECT_EQ(inst.HitDistance(&c.p), c.distance) << c.p.x << "," << c.p.y;
}

// The result codes tell the outcomes apart: 2823 nothing found and the old symbol kept, 2814 bound
// to the UNKNOWN placeholder, 2907 bound to another symbol object, 0 no change, 2941 the instance
// itself replaced.
TEST(SymbolInstance, RebindingFindsTheSymbolAgainOrFallsBack) {
  std::unique_ptr<CSymbol> old(MakeTestSymbol("NOTE", 'a', {{"PART", "NOTE"}}));
  std::unique_ptr<CSymbol> fresh(MakeTestSymbol("NOTE", 'a', {{"PART", "NOTE"}, {"COST", "2"}}));
  std::unique_ptr<CSymbol> unknown(MakeTestSymbol("UNKNOWN", 'a', {}));
  std::unique_ptr<CSymbol> border(MakeTestSymbol("NOTE", 'b', {}));
  {
    TestSchematic design;
    CAnnotationInstance inst("NOTE", old.get());
    EXPECT_EQ(inst.RebindSymbol(&design, nullptr, 0), 2823);  // nothing to fall back on
    EXPECT_EQ(inst.GetSymbol(), old.get());
    design.symbols = {unknown.get()};
    EXPECT_EQ(inst.RebindSymbol(&design, nullptr, 0), 2814);
    EXPECT_EQ(inst.GetSymbol(), unknown.get());
    // The instance is bound to UNKNOWN at this point and still finds NOTE, so the search goes by
    // the instance's own name. A placeholder does not lose what the instance was meant to show.
    design.symbols = {fresh.get(), unknown.get()};
    EXPECT_EQ(inst.RebindSymbol(&design, nullptr, 0), 2907);
    EXPECT_EQ(inst.GetSymbol(), fresh.get());
    // COST exists on the new symbol alone, so the shared attributes were taken over again together
    // with the symbol.
    EXPECT_STREQ(GetAttrValueByName(inst.GetAttributes(), "COST", 0), "2");
    EXPECT_EQ(inst.RebindSymbol(&design, nullptr, 0), 0);  // unchanged now
  }
  {
    // Another type needs another class: the page builds the replacement.
    TestSchematic design;
    CTestPage page;
    design.symbols = {border.get()};
    CAnnotationInstance inst("NOTE", old.get());
    inst.SetId(12, nullptr);
    const int at[2] = {30, 40};
    inst.Move(at);
    inst.AttachToPage(&page, 0);
    EXPECT_EQ(inst.RebindSymbol(&design, &page, 0), 2941);
    // The old instance is retired and taken off the page but not freed, as the caller still holds
    // it. The replacement carries on its id and position, and the caller has to switch over to it.
    EXPECT_TRUE(inst.GetFlags() & SCHOBJ_RETIRED);
    ASSERT_EQ(page.GetAnnotationList()->GetCount(), 1);
    std::unique_ptr<CSchObject> replacement(static_cast<CSchObject*>(page.GetAnnotationList()->GetHead()->data));
    EXPECT_NE(replacement.get(), &inst);
    EXPECT_EQ(replacement->GetSymbol(), border.get());
    EXPECT_EQ(replacement->GetId(), 12u);
    EXPECT_EQ(*replacement->GetPosition(), CSchPoint(30, 40));
  }
}

TEST(SymbolInstance, AMarkerMissingFromTheDesignComesFromTheProgramsLibraries) {
  // A library the program has configured holds a marker and a part symbol;
  // the design holds neither. Only the marker is taken from there.
  kstv::testing::TestDir t;
  const std::string marker = "*symbol VMARK\nd voltage marker\n@type e\n";
  const std::string part = "*symbol PNOTE\nd note\n@type p\n";
  // Each index entry gives name, offset and length, with offsets counted from the first byte after
  // the index. The marker text is 39 bytes and the part text 29, so VMARK is at 0 with length 39
  // and PNOTE at 39 with length 29.
  t.write("global.slb", "*version 8.0 0\n@index\nsymloc VMARK 0 " + std::to_string(marker.size()) +
                            "\nsymloc PNOTE " + std::to_string(marker.size()) + " " +
                            std::to_string(part.size()) + "\n" + marker + part);
  ASSERT_EQ(GetSymbolLibraryRegistry()->Add(t.win("global.slb").c_str(), 0), 0);
  std::unique_ptr<CSymbol> oldMarker(MakeTestSymbol("VMARK", 'e', {}));
  std::unique_ptr<CSymbol> oldNote(MakeTestSymbol("PNOTE", 'p', {}));
  {
    TestSchematic design;
    CAnnotationInstance probe("VMARK", oldMarker.get());
    EXPECT_EQ(probe.RebindSymbol(&design, nullptr, 0), 2907);
    ASSERT_NE(probe.GetSymbol(), oldMarker.get());
    EXPECT_STREQ(probe.GetSymbol()->GetName(), "VMARK");
    EXPECT_EQ(probe.GetSymbol()->GetType(), 'e');
    CAnnotationInstance note("PNOTE", oldNote.get());
    EXPECT_EQ(note.RebindSymbol(&design, nullptr, 0), 2823);  // not a marker: no fallback
    EXPECT_EQ(note.GetSymbol(), oldNote.get());
  }
  // The instances are gone by now, so none of them can still point at a symbol from the library
  // when the registry is destroyed.
  DestroySymbolLibraryRegistry();
}

TEST(AnnotationInstance, TitleBlocksFollowTheTitleBlockElement) {
  // This is a reference into the global display map, so the test changes the real setting. The
  // saved value is written back at the end to keep other tests unaffected.
  CDisplayElement& element = GetDisplayMap().GetItem(DE_TITLEBLOCK);
  const int saved = element.m_display;
  element.m_display = 0;
  std::unique_ptr<CSymbol> title(MakeTestSymbol("TB", 'k', {}));
  std::unique_ptr<CSymbol> note(MakeTestSymbol("NOTE", 'a', {}));
  CAnnotationInstance block("TB", title.get());
  CAnnotationInstance text("NOTE", note.get());
  // Each symbol draws its one box (0,0)-(40,20) at the origin.
  CRecordingDevice device;
  COutputDevice* previousDevice = SetCurrentOutputDevice(&device);
  block.Draw(nullptr);
  // With the element switched off the title block, of type 'k', draws nothing, while the note, of
  // type 'a', is drawn regardless of the setting.
  EXPECT_TRUE(device.CallsNamed("DrawRect").empty());
  text.Draw(nullptr);
  EXPECT_EQ(device.CallsNamed("DrawRect").size(), 1u);
  element.m_display = 1;
  device.Clear();
  block.Draw(nullptr);
  EXPECT_EQ(device.CallsNamed("DrawRect").size(), 1u);
  element.m_display = saved;
  SetCurrentOutputDevice(previousDevice);
}

TEST(AnnotationInstance, DiscardedEditCopyShowsTheSourceAgain) {
  CTestPage page;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("TB", 'k', {{"PAGETITLE", ""}}));
  // The page needs its title before the block is attached, because attaching is what carries the
  // title into the block's empty PAGETITLE.
  page.SetAttrByName("PAGETITLE", "Main");
  CAnnotationInstance source("TB", symbol.get());
  source.SetId(3, nullptr);
  source.AttachToPage(&page, 0);
  EXPECT_STREQ(GetAttrValueById(source.GetAttributes(), CAttribute::WK_PAGETITLE), "Main");

  // BeginEdit puts the copy on the page beside its source and marks the source superseded. Both
  // are listed during the edit, so code that walks the page has to heed that flag.
  CSchObject* copy = source.BeginEdit(&page);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLink(), &source);
  EXPECT_TRUE(source.GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_EQ(page.GetAnnotationList()->GetCount(), 2);
  EXPECT_EQ(source.BeginEdit(&page), copy);  // the live copy is reused

  copy->DiscardEditCopy(&page);
  EXPECT_FALSE(source.GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_COPY_DISCARDED);
  EXPECT_EQ(page.GetAnnotationList()->GetCount(), 1);
  // Discarding takes the copy off the page and flags it but leaves the object alive, so the caller
  // still has to delete it.
  delete copy;
}

TEST(AnnotationInstance, SnapshotIsInert) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("TB", 'a', {}));
  CAnnotationInstance source("TB", symbol.get(), "v", 10, 10, 6);
  // With 0 no snapshot is made and the result is null, which a caller must be ready for.
  EXPECT_EQ(source.NewSnapshot(0), nullptr);
  std::unique_ptr<CSchObject> snap(source.NewSnapshot(1));
  ASSERT_NE(snap, nullptr);
  EXPECT_TRUE(snap->GetFlags() & SCHOBJ_SNAPSHOT);
  // The id is all it takes over: no turn, no position, no symbol.
  EXPECT_EQ(snap->GetId(), 6u);
  EXPECT_EQ(snap->GetRotation(), 0);
  EXPECT_EQ(snap->GetSymbol(), nullptr);
  const int delta[2] = {5, 5};
  snap->Move(delta);
  // Move does nothing on a snapshot: a shift by (5,5) leaves it at (0,0).
  EXPECT_EQ(*snap->GetPosition(), CSchPoint(0, 0));
  TestDir t;
  {
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    // A snapshot has no symbol, yet its Write returns 0 and not the error that an ordinary
    // instance without one gives. It can stand in a list being saved without stopping the save.
    EXPECT_EQ(snap->Write(&out), 0);
  }
  // Both a missing file and an empty one will do, as the check is just that no record was written.
  EXPECT_TRUE(!t.exists("out.txt") || t.read("out.txt").empty());
}

}  // namespace sch_object_test
}  // namespace
