// A placed part relinked when neither its symbol nor the placeholder symbol
// can be found. Expected reports and values are the part's rules worked by
// hand.
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/objects/symbol_instance.h"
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

}  // namespace part_editing_test
}  // namespace
