// Set Implementation ended with the dialog's second button: the block's
// symbol's list of views is edited instead of the DEFAULT implementation,
// and an editor that changed something marks the page and its schematic
// modified.
#include <string>
#include <vector>

#include "schematic/objects/tests/block_instance_fixture.h"
#include "schematic/sheets/part_dialog_seam.h"

namespace {
namespace block_implementation_views_test {

using block_instance_test::BlockTest;

// Set Up Block answers its second button; the list editor answers what the
// case gives (0: something changed) and records that it was run.
struct SecondButtonDialogs : IPartDialogs {
  int EditRefDes(CRefDesRecord*, const std::vector<std::string>&, const std::vector<std::string>&) override {
    return IDCANCEL;
  }
  int EditOptParams(CPartInstance*, CSchematic*, CSchPage*, int*) override { return IDCANCEL; }
  int EditImplementation(CImplementationRecord* record, CPtrDList*) override {
    record->name = "never.sch";  // must not become the DEFAULT
    return 501;
  }
  int EditBlockPin(CSymbolPin*, CSymbol*) override { return IDCANCEL; }
  int EditSymbolPins(CSymbol*, int, const char*) override { return 0; }
  int EditSymbolImplementations(CSymbol*, int flags, const char* title) override {
    calls.push_back(std::to_string(flags) + " " + title);
    return viewsAnswer;
  }
  int viewsAnswer = 0;
  std::vector<std::string> calls;
};

TEST_F(BlockTest, SecondButtonOfSetImplementationEditsTheViews) {
  struct Case {
    int editorAnswer;
    int modified;
  };
  for (const Case& c : {Case{0, 1}, Case{3, 0}}) {
    SCOPED_TRACE(c.editorAnswer);
    SecondButtonDialogs dialogs;
    dialogs.viewsAnswer = c.editorAnswer;
    IPartDialogs* previous = SetPartDialogs(&dialogs);
    CBlockInstance b;
    CTestPage shown;
    EXPECT_EQ(b.SetBlockImplementation(&shown), c.editorAnswer);
    SetPartDialogs(previous);
    // The editor runs once, with flags 0 and the block's description as
    // its title ("Block " and the designator "HB?").
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"0 Block HB?"}));
    EXPECT_EQ(b.GetSymbol()->GetDefaultImplementation(), nullptr);
    EXPECT_EQ(shown.IsModified(), c.modified);
  }
}

}  // namespace block_implementation_views_test
}  // namespace
