// Packaging and reference designators over hand-made part records (netlist
// parts of the packaging run), as the layout netlist pass would deliver them (in packaging mode the pass fills
// GATETYPE with the package's only gate type and empties what the mode does
// not keep). Expected designators and gates are worked out by hand from the
// numbering rules: numbers from refStart (+ page and level increments),
// first free number per prefix, gates in the package's gate order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/design/packaging.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/sheets/page.h"

namespace {
namespace packaging_test {

using kstv::testing::TestDir;

// Each p line lists one pin number for each gate, in gate order: the second column gives gate B
// the pins 4, 5 and 6. The s lines name pins shared by all four gates, so the nets on VCC and GND
// decide which parts can go into one package.
const char kQuad[] = "*package 7400\n@types 4\ng NAND A,B,C,D\n@pinout\nt DIP14\ng NAND\n"
                     "p IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";
// Two gate types in one package, AND with the gates A and B and INV with C alone. A part has to
// carry a GATETYPE before a gate can be chosen for it.
const char kTwoTypes[] = "*package MIX\n@types 3\ng AND A,B\ng INV C\n@pinout\nt DIP8\ng AND\np I 1,2\n"
                         "g INV\np I 3\n";

// Occurrence records by key: "NAME=value" in the order written.
using Map = std::map<std::string, std::vector<std::string>>;

// The records the test's pass hands over.
CNetlistPartList* g_records = nullptr;
// HandOver delivers its records whatever this value is, so it is PackageAndAssign that decides
// whether a result other than 0 ends the run.
int g_passResult = 0;

// Stands in for the netlist pass. It is a plain function without a fixture pointer, so records and
// result reach it through the globals above. The run gets new part objects copied from the
// fixture's, which lets a test run the same parts several times.
int HandOver(CSchematic*, const CLayoutFormatEntry&, CNetlistPartList* records, int) {
  for (auto& r : *g_records) {
    records->push_back(std::make_unique<CNetlistPart>());
    records->back()->CopyFrom(*r);
  }
  return g_passResult;
}

class Packaging : public ::testing::Test {
 protected:
  // The settings are only saved here, not set. The expected designators therefore depend on a
  // refStart of 1, and on increments of 0 where a test does not change them.
  Packaging() : reporter(SetPackagingReporter) {
    previousPass = SetPackagingPass(HandOver);
    g_records = &records;
    g_passResult = 0;
    saved = {g_refStart.m_value, g_refPageStartInc.m_value, g_refSchStartInc.m_value};
  }
  // The pass and the settings are global and outlive the fixture, so a value left behind would
  // change the numbers in later tests. The indices follow the order in which the constructor fills
  // saved.
  ~Packaging() override {
    SetPackagingPass(previousPass);
    g_refStart.m_value = saved[0];
    g_refPageStartInc.m_value = saved[1];
    g_refSchStartInc.m_value = saved[2];
  }

  // The fixture owns the definition and the part records keep only the raw pointer. The pointer
  // stays valid when more packages are added, because the vector moves its unique_ptrs and not the
  // definitions. The code starts at -1, so a read that never sets it fails the check.
  CPackageDef* Package(const char* text, const char* name) {
    int code = -1;
    packages.push_back(package_test_support::ReadPackageText(dir, text, &code, name));
    EXPECT_EQ(code, 0);
    return packages.back().get();
  }
  // A part record on page with id: template, designator and gate as given.
  CNetlistPart& Part(int page, unsigned id, const char* symref, const char* pkgref = "", const char* gate = "",
                       CPackageDef* package = nullptr) {
    auto r = std::make_unique<CNetlistPart>();
    r->flags = CNetlistPart::kPrimitive;
    r->page = page;
    r->objectId = id;
    r->x = 10 * static_cast<int>(id);
    r->y = 20;
    // Any part with a package gets the component 7400, whatever the definition is called. The test
    // with two definitions of one component relies on this.
    r->SetPackagingValue(CNetlistPart::COMPONENT, package ? "7400" : "R");
    r->SetPackagingValue(CNetlistPart::SYMREF, symref);
    r->SetPackagingValue(CNetlistPart::PKGREF, pkgref);
    r->SetPackagingValue(CNetlistPart::GATE, gate);
    // A numbered part shows designator and gate together, U1 and B giving U1B; one without a
    // number shows its template. The temporary string lives until the call ends, so its c_str is
    // valid throughout.
    r->SetPackagingValue(CNetlistPart::REFDES, *pkgref ? (std::string(pkgref) + gate).c_str() : symref);
    r->package = package;
    if (package) {
      r->SetPackagingValue(CNetlistPart::PKGTYPE, "DIP14");
      r->SetPackagingValue(CNetlistPart::GATETYPE, "NAND");
      // Equal nets on the shared pins let parts of one definition share a package. A test that
      // wants them apart changes one of these values afterwards.
      r->addedAttributes.emplace_back("shared(VCC)", "VCC");
      r->addedAttributes.emplace_back("shared(GND)", "0");
    }
    // The list holds pointers, so the returned reference survives later Part calls and ends only
    // when records is cleared.
    records.push_back(std::move(r));
    return *records.back();
  }
  int Run(int mode) {
    CLayoutFormatEntry format{"PCB"};
    return design.PackageAndAssign(mode, &format);
  }
  // The occurrence records written: key -> "NAME=value" in order.
  Map Written() {
    Map out;
    // Reads the saved records only, not design.pendingTargets. The map sorts the keys, while the
    // values under one key keep their list order.
    for (CPtrDListNode* n = design.targets->GetHead(); n; n = n->next) {
      auto* t = static_cast<CTarget*>(n->data);
      out[t->path].push_back(std::string(t->name) + "=" + t->value);
    }
    return out;
  }
  void ClearWritten() {
    // The list stores untyped pointers, so the record is deleted by hand before its node goes. The
    // head is fetched anew each time because a removed node cannot be followed further.
    while (CPtrDListNode* n = design.targets->GetHead()) {
      delete static_cast<CTarget*>(n->data);
      CPtrDListCursor c{n};
      design.targets->RemoveAt(c);
    }
  }
  // Counts the messages that contain the text, so a message with the text in it twice still counts
  // once.
  int Reports(const char* text) {
    int n = 0;
    for (const std::string& t : reporter.texts)
      if (t.find(text) != std::string::npos) ++n;
    return n;
  }

  TestDir dir;
  CKeepingReporter reporter;
  CSchematic design;
  CNetlistPartList records;
  std::vector<std::unique_ptr<CPackageDef>> packages;
  PackagingPass previousPass = nullptr;
  std::vector<int> saved;
};

// U? and u? draw from one number series, hence U1 and U2, while R? has its own. Parts without a
// package get no GATE record. Writing records also marks the design as needing a save.
TEST_F(Packaging, NewPartsAreNumberedInPassOrder) {
  Part(1, 10, "U?");
  Part(1, 11, "u?");  // templates compare without regard to case
  Part(2, 5, "R?");
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Written(), (Map{{"1;10:", {"PKGREF=U1"}}, {"1;11:", {"PKGREF=U2"}}, {"2;5:", {"PKGREF=R1"}}}));
  EXPECT_TRUE(reporter.texts.empty());
  EXPECT_TRUE(design.NeedsSave());
}

TEST_F(Packaging, PageAndLevelIncrementsMoveTheStart) {
  g_refPageStartInc.m_value = 100;
  g_refSchStartInc.m_value = 1000;
  Part(1, 1, "U?");
  Part(3, 2, "U?");
  Part(3, 3, "U?");
  // This part sits on page 1 one block down, so it starts at 1 + 0 * 100 + 1 * 1000 = 1001. The
  // second word of the identifier becomes the front of its record key.
  CNetlistPart& inBlock = Part(1, 4, "U?");
  inBlock.path.Append("HB1");
  inBlock.identifier = "\"top.sch\" 1;7:\"amp\";";
  EXPECT_EQ(Run(0), 0);
  // Page 3 starts at 1 + 2 * 100; one block level above adds 1000.
  EXPECT_EQ(Written(), (Map{{"1;1:", {"PKGREF=U1"}},
                                {"3;2:", {"PKGREF=U201"}},
                                {"3;3:", {"PKGREF=U202"}},
                                {"1;7:\"amp\";1;4:", {"PKGREF=U1001"}}}));
}

TEST_F(Packaging, GatesOfOnePackageAreFilledInOrder) {
  CPackageDef* quad = Package(kQuad, "7400");
  for (unsigned id = 1; id <= 4; ++id) Part(1, id, "U?", "", "", quad);
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Written(), (Map{{"1;1:", {"PKGREF=U1", "GATE=A"}},
                                {"1;2:", {"PKGREF=U1", "GATE=B"}},
                                {"1;3:", {"PKGREF=U1", "GATE=C"}},
                                {"1;4:", {"PKGREF=U1", "GATE=D"}}}));
}

// The second part has VDD where U1 already has VCC on the shared pin, so it opens U2. The third
// part goes back to U1 and takes B: an earlier package stays open after a newer one has started.
TEST_F(Packaging, OtherSharedPinNetsOpenANewPackage) {
  CPackageDef* quad = Package(kQuad, "7400");
  Part(1, 1, "U?", "", "", quad);
  Part(1, 2, "U?", "", "", quad).SetAddedAttribute("shared(VCC)", "VDD");
  Part(1, 3, "U?", "", "", quad);
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Written(), (Map{{"1;1:", {"PKGREF=U1", "GATE=A"}},
                                {"1;2:", {"PKGREF=U2", "GATE=A"}},
                                {"1;3:", {"PKGREF=U1", "GATE=B"}}}));
}

// Parts that already have a designator are placed before new ones, whatever the pass order: part 3
// gets A and part 2, though listed earlier, gets C. Only values that were missing are written, so
// part 1 has no record and part 3 only a GATE.
TEST_F(Packaging, GivenDesignatorsAndGatesAreKeptAndTheirGatesTaken) {
  CPackageDef* quad = Package(kQuad, "7400");
  Part(1, 1, "U?", "U1", "B", quad);
  Part(1, 2, "U?", "", "", quad);
  Part(1, 3, "U?", "U1", "", quad);  // numbered, gate open: takes a free gate of U1
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Written(), (Map{{"1;2:", {"PKGREF=U1", "GATE=C"}}, {"1;3:", {"GATE=A"}}}));
}

// Without a package a designator can serve one part only. The clash is reported once and does not
// stop the run, and since U1 counts as used, the third part becomes U2.
TEST_F(Packaging, DuplicateSingleGateDesignatorIsReportedAndTheRestPackaged) {
  Part(1, 1, "U?", "U1");
  Part(1, 2, "U?", "U1");
  Part(1, 3, "U?");
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Reports("Duplicate reference designator:   U1"), 1);
  EXPECT_EQ(Written(), (Map{{"1;3:", {"PKGREF=U2"}}}));
}

// Unlike a duplicate designator, a missing gate stops everything. Both parts left over are
// reported before the run ends, and nothing is written, not even for part 7, which could have been
// numbered.
TEST_F(Packaging, NumberedPartWithoutAFreeGateBlocksTheWholeRun) {
  CPackageDef* quad = Package(kQuad, "7400");
  const char* gates[] = {"A", "B", "C", "D"};
  for (unsigned i = 0; i < 4; ++i) Part(1, i + 1, "U?", "U1", gates[i], quad);
  Part(1, 5, "U?", "U1", "", quad);
  Part(1, 6, "U?", "U1", "", quad);
  Part(1, 7, "U?");
  EXPECT_EQ(Run(0), PKG_DUPLICATE_GATE);
  EXPECT_EQ(Reports("Duplicate gate: "), 2);
  EXPECT_TRUE(Written().empty());
}

TEST_F(Packaging, DesignatorsThatCannotBeNumbered) {
  struct Case {
    const char* what;
    const char* symref;
    const char* pkgref;
    const char* message;
    int reports;
  } cases[] = {
      {"digits only", "U?", "123", "Bad reference designator - no alpha base:  123", 1},
      {"no template, no designator", "", "", "No REF or REFDES attribute on the symbol definition:", 1},
      {"no digits, twice", "GND", "GND", "Duplicate reference designator:   GND", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one design and one reporter. Without these resets, records and messages of
    // the previous case would be counted again.
    records.clear();
    reporter.texts.clear();
    ClearWritten();
    Part(1, 1, c.symref, c.pkgref);
    // The duplicate message needs a second part with the same designator, so this case alone adds
    // one.
    if (std::string(c.pkgref) == "GND") Part(1, 2, c.symref, c.pkgref);
    Part(1, 3, "U?");
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Reports(c.message), c.reports);
    // The part concerned keeps its values; the others are numbered.
    EXPECT_EQ(Written(), (Map{{"1;3:", {"PKGREF=U1"}}}));
  }
}

TEST_F(Packaging, ParsingGivesPrefixAndNumber) {
  struct Case {
    int mode;
    const char* symref;
    const char* pkgref;
    const char* prefix;
    unsigned long number;
    int code;
  } cases[] = {
      {0, "U?", "U12", "U?", 12, 0},     {0, "U1?2A", "u7a", "U?A", 7, 0},  {0, "U?", "X5", "X", 5, 0},
      {0, "U?", "", "U?", 0, 0},         {0, "GND", "", "GND", 0, 2430},    {0, "U?", "GND", "GND", 0, 2430},
      {1, "U?", "U7", "U?", 7, 0},       {1, "U?", "", "U?", 0, 0},         {2, "U?", "U7", "U?", 0, 0},
      {2, "R5", "", "R", 5, 0},          {0, "U?", "123", "", 0, 2420},     {2, "", "", "", 0, 2420},
      {7, "U?", "U7", "", 0, 0},
  };
  // In mode 0 a designator that fits the template gives its number: u7a against U1?2A drops the
  // template's digits, ignores case and yields U?A and 7. One that does not fit is split by
  // itself, X5 into X and 5. Mode 2 ignores the designator and parses the template, so R5 gives R
  // and 5. The unknown mode 7 gives an empty prefix without an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.symref) + " " + c.pkgref + " mode " + std::to_string(c.mode));
    CNetlistPart r;
    r.SetPackagingValue(CNetlistPart::SYMREF, c.symref);
    r.SetPackagingValue(CNetlistPart::PKGREF, c.pkgref);
    CPackagingReporter rep(nullptr);
    // Both outputs start with values no case expects, so the checks show that they are set even
    // when parsing fails.
    std::string prefix = "?";
    unsigned long number = 99;
    EXPECT_EQ(CRefPrefixGroup::ParseDesignator(c.mode, &r, &prefix, &number, &rep), c.code);
    EXPECT_EQ(prefix, c.prefix);
    EXPECT_EQ(number, c.number);
    // The second parse answers from the cached pairs and reports nothing more.
    const int reports = rep.GetCount();
    std::string again;
    unsigned long againNumber = 99;
    const int cached = CRefPrefixGroup::ParseDesignator(c.mode, &r, &again, &againNumber, &rep);
    EXPECT_EQ(again, c.prefix);
    EXPECT_EQ(againNumber, c.number);
    // The cached answer can differ in its code. An empty prefix gives 2430 the second time,
    // although the first parse returned 2420 for 123 and 0 for mode 7.
    EXPECT_EQ(cached, std::string(c.prefix).empty() ? 2430 : c.code);
    EXPECT_EQ(rep.GetCount(), reports);
  }
}

// Modes 0 and 1 keep U7, and the new part takes U1, the first free number, not U8. Mode 2 drops U7
// and numbers both parts afresh in pass order.
TEST_F(Packaging, ModesDecideWhichDesignatorsStay) {
  struct Case {
    int mode;
    Map written;
  } cases[] = {
      {0, {{"1;2:", {"PKGREF=U1"}}}},
      {1, {{"1;2:", {"PKGREF=U1"}}}},
      {2, {{"1;1:", {"PKGREF=U1"}}, {"1;2:", {"PKGREF=U2"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    records.clear();
    ClearWritten();
    // In mode 1 the pass keeps only a user-assigned designator: U7 is one.
    Part(1, 1, "U?", "U7");
    Part(1, 2, "U?");
    EXPECT_EQ(Run(c.mode), 0);
    EXPECT_EQ(Written(), c.written);
  }
}

TEST_F(Packaging, LogicSynthesisPartsAndBlocksAreLeftAlone) {
  // The flag is added to kPrimitive here, while the next part loses kPrimitive altogether. Both
  // are skipped and neither uses up a number, so the third part is still U1.
  Part(1, 1, "U?").flags |= CNetlistPart::kLogicPart;
  Part(1, 2, "U?").flags = 0;  // a hierarchical block
  Part(1, 3, "U?");
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Written(), (Map{{"1;3:", {"PKGREF=U1"}}}));
}

// An added pin assignment is written even when its value is empty. The shared(VCC) entry takes
// part in packaging but never becomes a record.
TEST_F(Packaging, PinAssignmentsAndPackageTypeAreWrittenByName) {
  CNetlistPart& r = Part(1, 1, "R?");
  r.addedAttributes.emplace_back("PKGTYPE", "RC05");
  r.addedAttributes.emplace_back("pin(1)", "");
  r.addedAttributes.emplace_back("shared(VCC)", "VCC");
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Written(), (Map{{"1;1:", {"PKGREF=R1", "PKGTYPE=RC05", "pin(1)="}}}));
}

TEST_F(Packaging, AFirstGateThatCannotBeChosenBlocks) {
  CPackageDef* mix = Package(kTwoTypes, "MIX");
  CNetlistPart& r = Part(1, 1, "U?", "", "", mix);
  // With two gate types in the package and none named, no first gate can be picked. That blocks
  // the run, so the resistor gets no number either.
  r.SetPackagingValue(CNetlistPart::GATETYPE, "");
  Part(1, 2, "R?");
  EXPECT_EQ(Run(0), PKG_NO_GATETYPE);
  EXPECT_EQ(Reports("No GATETYPE attribute found."), 1);
  EXPECT_TRUE(Written().empty());
}

TEST_F(Packaging, TheSecondGateTypeGetsItsOwnGates) {
  CPackageDef* mix = Package(kTwoTypes, "MIX");
  Part(1, 1, "U?", "", "", mix).SetPackagingValue(CNetlistPart::GATETYPE, "AND");
  Part(1, 2, "U?", "", "", mix).SetPackagingValue(CNetlistPart::GATETYPE, "INV");
  Part(1, 3, "U?", "", "", mix).SetPackagingValue(CNetlistPart::GATETYPE, "AND");
  // Part fills in DIP14, but this definition has only a DIP8 pinout, so the package type is
  // changed for all three.
  for (auto& r : records) r->SetPackagingValue(CNetlistPart::PKGTYPE, "DIP8");
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Written(), (Map{{"1;1:", {"PKGREF=U1", "GATE=A"}},
                                {"1;2:", {"PKGREF=U1", "GATE=C"}},
                                {"1;3:", {"PKGREF=U1", "GATE=B"}}}));
}

// The two definitions have the same text but are separate objects. The difference only brings a
// warning: the second part still joins U1 as gate B.
TEST_F(Packaging, DifferentPackageDefinitionsOfOneComponentAreWarnedAbout) {
  CPackageDef* quad = Package(kQuad, "7400");
  CPackageDef* other = Package(kQuad, "7400B");
  Part(1, 1, "U?", "", "", quad);
  Part(1, 2, "U?", "", "", other);
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(Reports("Part 'U?' and 'U?' are both '7400's but use different package definions (7400B and 7400)"), 1);
  EXPECT_EQ(Written()["1;2:"], (std::vector<std::string>{"PKGREF=U1", "GATE=B"}));
}

// Without a format the call returns 0 and writes nothing. An error from the pass, here 2428, is
// returned unchanged and also writes nothing. PKG_ERC_WARNING is returned too, but the parts are
// packaged all the same. With no pass set the run ends as aborted.
TEST_F(Packaging, PassResultsAndAMissingFormat) {
  Part(1, 1, "U?");
  EXPECT_EQ(design.PackageAndAssign(0, nullptr), 0);
  EXPECT_TRUE(Written().empty());
  g_passResult = 2428;
  EXPECT_EQ(Run(0), 2428);
  EXPECT_TRUE(Written().empty());
  g_passResult = PKG_ERC_WARNING;
  EXPECT_EQ(Run(0), PKG_ERC_WARNING);
  EXPECT_EQ(Written(), (Map{{"1;1:", {"PKGREF=U1"}}}));
  SetPackagingPass(nullptr);
  EXPECT_EQ(Run(0), PKG_NETLIST_ABORTED);
}

TEST_F(Packaging, PendingEditsOfLoadedPagesReachTheDesignFirst) {
  auto* entry = new CPageLoc(1, 0, 0, "");
  design.pageIndex.AddTail(entry);
  entry->page = new CSchPage(&design, entry);
  entry->page->AddTargetRecord(new CTarget("1;9:", kAttrPkgRef, "U5"));
  // Makes sure the record really waits on the page, since the count of 0 after the run would
  // otherwise prove nothing.
  ASSERT_EQ(entry->page->GetPendingTargets()->GetCount(), 1);
  Part(1, 1, "U?");
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(entry->page->GetPendingTargets()->GetCount(), 0);
  EXPECT_EQ(design.pendingTargets.GetCount(), 1);
}

TEST_F(Packaging, RecordsTheDesignHoldsTakeTheNewValues) {
  // A pending record answers before the saved one, as the single lookups
  // find them; a by-name record of another occurrence is not touched.
  auto* saved = new CTarget("1;1:", kAttrPkgRef, "U9");
  auto* pending = new CTarget("1;2:", kAttrPkgRef, "U8");
  auto* savedToo = new CTarget("1;2:", kAttrPkgRef, "U7");
  design.targets->AddTail(saved);
  design.targets->AddTail(savedToo);
  design.pendingTargets.AddTail(pending);
  design.targets->AddTail(new CTarget("1;3:", "PKGTYPE", "X"));
  // The part itself carries no designator, so the U9 held by the design does not keep that number:
  // the part is numbered afresh and the record changes from U9 to U1.
  Part(1, 1, "U?");
  Part(1, 2, "U?").addedAttributes.emplace_back("pkgtype", "SO8");
  EXPECT_EQ(Run(0), 0);
  EXPECT_STREQ(saved->value, "U1");
  EXPECT_STREQ(pending->value, "U2");
  // Only the record that answers first is updated. The saved one behind it keeps U7, which is why
  // Written shows U7 for a part that is now U2.
  EXPECT_STREQ(savedToo->value, "U7");
  EXPECT_EQ(Written(), (Map{{"1;1:", {"PKGREF=U1"}}, {"1;2:", {"PKGREF=U7", "pkgtype=SO8"}}, {"1;3:", {"PKGTYPE=X"}}}));
}

TEST_F(Packaging, NumberMapSkipsFullWordsAndHugeNumbersStaySmall) {
  CNetlistPart seed;
  seed.SetPackagingValue(CNetlistPart::SYMREF, "U?");
  CPackagingReporter rep(nullptr);
  CRefPrefixGroup group(0, &seed, &rep);
  // With 1 to 64 and 66 taken, the first free number is 65 and the next 67. The second result also
  // shows that AllocateNumber marks what it hands out, or 65 would come back again.
  for (unsigned long n = 1; n <= 64; ++n) group.MarkNumberUsed(n);
  group.MarkNumberUsed(66);
  group.MarkNumberUsed(4000000000ul);
  EXPECT_EQ(group.IsNumberUsed(4000000000ul), 1);
  // Marking a huge number leaves its neighbour free, so the numbers below it are not treated as
  // used.
  EXPECT_EQ(group.IsNumberUsed(3999999999ul), 0);
  EXPECT_EQ(group.IsNumberUsed(0), 0);
  unsigned long number = 0;
  CNetlistPart r;
  EXPECT_EQ(group.AllocateNumber(&r, &number), 0);
  EXPECT_EQ(number, 65u);
  EXPECT_EQ(group.AllocateNumber(&r, &number), 0);
  EXPECT_EQ(number, 67u);
  // The same part was numbered twice and holds the later value, with the number put in place of
  // the question mark of U?.
  EXPECT_EQ(*r.FindAddedAttribute("pkgref"), "U67");
}

// Without an identifier the key is just page and object id. With one, its second word goes in
// front, and later words such as HB1. are left out. Blanks inside quotes do not separate words, so
// "my amp.sch" counts as one.
TEST(PackagingRecord, OccurrenceKeyTakesTheSecondWord) {
  CNetlistPart r;
  r.page = 2;
  r.objectId = 17;
  EXPECT_EQ(r.CrossReferenceKey(), "2;17:");
  r.identifier = "\"amp.sch\" 1;42:\"amp\"; HB1.";
  EXPECT_EQ(r.CrossReferenceKey(), "1;42:\"amp\";2;17:");
  r.identifier = "\"my amp.sch\" 1;42:\"my amp\";";
  EXPECT_EQ(r.CrossReferenceKey(), "1;42:\"my amp\";2;17:");
}

}  // namespace packaging_test
}  // namespace
