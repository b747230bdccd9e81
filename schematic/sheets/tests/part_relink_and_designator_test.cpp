// A placed part relinked when neither its symbol nor the placeholder symbol
// can be found, and the reference designator dialog answered with a package
// type that differs only in case. Expected reports and values are the
// part's rules worked by hand.
#include <string>
#include <utility>
#include <vector>

#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/part_dialog_seam.h"
#include "schematic/sheets/tests/part_editing_fixture.h"

namespace {
namespace part_editing_test {

class PartRelinkAndDesignator : public PartEditing {};

// Without the symbol and without UNKNOWN the part keeps its symbol and the
// answer is 2823; that the placeholder is missing is reported whether the
// caller asked for reports or not, naming no object; the missing symbol
// itself (2814) only when reports are asked for.
TEST_F(PartRelinkAndDesignator, AMissingPlaceholderIsReportedWhateverTheReportFlag) {
  auto part = NewPart();
  design.symbols = {};
  for (int report : {0, 1}) {
    SCOPED_TRACE(report);
    CKeepingReporter reporter(&CSymbolInstance::SetReporter);
    EXPECT_EQ(part->RebindSymbol(&design, page.get(), report), 2823);
    EXPECT_EQ(part->GetSymbol(), symbol.get());
    ASSERT_EQ(reporter.texts.size(), report ? 2u : 1u);
    if (report) EXPECT_EQ(reporter.texts.front().rfind("Cannot find symbol:", 0), 0u) << reporter.texts.front();
    EXPECT_EQ(reporter.texts.back(), "Unable to find symbol for unknown symbols");
    EXPECT_EQ(reporter.objects.back(), "");
  }
}

// Answers the reference designator dialog with fixed values.
class AnsweringDialogs : public CNoPartDialogs {
 public:
  explicit AnsweringDialogs(CRefDesRecord answer) : answer_(std::move(answer)) { previous_ = SetPartDialogs(this); }
  ~AnsweringDialogs() override { SetPartDialogs(previous_); }
  int EditRefDes(CRefDesRecord* record, const std::vector<std::string>& gates,
                 const std::vector<std::string>&) override {
    shown = *record;
    shownGates = gates;
    *record = answer_;
    return 1;
  }
  CRefDesRecord shown;
  std::vector<std::string> shownGates;

 private:
  CRefDesRecord answer_;
  IPartDialogs* previous_ = nullptr;
};

// The package reference and gate are compared exactly, the package type
// without regard to case: "dip8" for DIP8 is no change, "U5" for u5 is.
TEST_F(PartRelinkAndDesignator, PackageTypeOfAnotherCaseIsNoChange) {
  auto part = NewPart();
  part->ApplyAttributeList(nullptr, Own(CAttribute::WK_PKGREF, "u5"), page.get(), &design);
  part->ApplyAttributeList(nullptr, Own(CAttribute::WK_PKGTYPE, "DIP8"), page.get(), &design);
  CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
  int cancelled = -1;
  {
    AnsweringDialogs dialogs({"u5", "", "dip8", ""});
    page->SetFlags(0);
    EXPECT_EQ(part->EditAttribute(&refdes, &cancelled, &design, page.get(), 0), 0);
    EXPECT_EQ(dialogs.shown.packageType, "DIP8");
    EXPECT_EQ(cancelled, 0);
    EXPECT_STREQ(Value(*part, CAttribute::WK_PKGTYPE), "DIP8");
    EXPECT_EQ(page->IsModified(), 0);
  }
  {
    AnsweringDialogs dialogs({"U5", "", "dip8", ""});
    EXPECT_EQ(part->EditAttribute(&refdes, &cancelled, &design, page.get(), 0), 1);
    EXPECT_STREQ(Value(*part, CAttribute::WK_PKGREF), "U5");
    EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U5");
    EXPECT_STREQ(Value(*part, CAttribute::WK_PKGTYPE), "DIP8");
  }
}

// The gates offered are those of the part's gate type, or of the package's
// only one when the part names none; a gate type the package lacks offers
// none and hands the dialog the package's refusal (1023) to tell.
TEST_F(PartRelinkAndDesignator, TheDesignatorDialogGetsTheGatesOrWhyThereAreNone) {
  UsePackages();
  struct Case {
    const char* gateType;
    std::vector<std::string> gates;
    int error;
  };
  const Case cases[] = {{"", {"A", "B"}, 0}, {"G", {"A", "B"}, 0}, {"NOPE", {}, 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gateType);
    auto part = NewPart();
    part->SetPackage(part->FindPackage(libraries.get()));
    ASSERT_NE(part->GetPackage(), nullptr);
    if (*c.gateType) part->ApplyAttributeList(nullptr, Own(CAttribute::WK_GATETYPE, c.gateType), page.get(), &design);
    CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
    int cancelled = -1;
    AnsweringDialogs dialogs({"U1", "", "", c.gateType});
    part->EditAttribute(&refdes, &cancelled, &design, page.get(), 0);
    EXPECT_EQ(dialogs.shownGates, c.gates);
    EXPECT_EQ(dialogs.shown.gateListError, c.error);
  }
}

}  // namespace part_editing_test
}  // namespace
