// The symbol wizard's spacer pins, its Finish into a new, an open and an
// unwritable target library, and its Cancel.
#include <gtest/gtest.h>

#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/symbol_wizard.h"

namespace {
namespace symbol_wizard_test {

namespace td = kstv::testdriver;

// Runs the symbol wizard against real library commands, an edit context and files in a test
// directory, with message boxes logged and answered by the test driver. The wizard holds the
// symbol it is given until `Finish` or `Cancel` succeeds; then the context has a symbol and the
// wizard none. Each test builds a wizard through the fixture, ends it one way and checks the
// context, the files or the logged messages. This helper makes the ordinary pins that must survive
// where spacers do not.
CSymbolPin* Pin(const char* name, const char* number, int y) {
  auto* pin = new CSymbolPin(name, 'n', number);
  pin->MoveTo(CSchPoint(0, y));
  return pin;
}

class SymbolWizardTest : public ::testing::Test {
 protected:
  // `device_` is declared before `previous_`, so it already exists when it is installed here. The
  // message log is shared by all tests and has to start empty for the count of one box further
  // down.
  SymbolWizardTest() : previous_(SetCurrentOutputDevice(&device_)) { td::ClearMessageBoxLog(); }
  ~SymbolWizardTest() override { SetCurrentOutputDevice(previous_); }

  // A wizard over a symbol with pins A and B and two spacers between them.
  CSymbolWizard* Wizard(const std::string& target) {
    auto* symbol = new CSymbol("AMP");
    symbol->SetSize(40, 40);
    symbol->SetOrigin(CSchPoint(0, 10));
    // A second call replaces the wizard, and the pointer returned earlier is then no longer valid.
    // The pins are added afterwards because the spacers come from the wizard itself.
    wizard_ = std::make_unique<CSymbolWizard>(&commands_, &context_, symbol, target.c_str());
    symbol->AddPin(Pin("A", "1", 10));
    CSymbolPin* first = wizard_->NewSpacerPin();
    symbol->AddPin(first);
    CSymbolPin* second = wizard_->NewSpacerPin();
    symbol->AddPin(second);
    symbol->AddPin(Pin("B", "2", 20));
    return wizard_.get();
  }

  kstv::testing::TestDir dir_;
  CRecordingDevice device_;
  COutputDevice* previous_;
  CSymEditCommands commands_;
  CSymEditContext context_{nullptr};
  // Declared last and so destroyed first, while the commands and the context it was given still
  // exist.
  std::unique_ptr<CSymbolWizard> wizard_;
};

TEST_F(SymbolWizardTest, SpacerPinsAreNumberedAndNeverWritten) {
  CSymbolWizard* w = Wizard(dir_.win("work/new.slb"));
  CSymbol* s = w->GetSymbol();
  ASSERT_EQ(s->GetPinCount(), 4);
  EXPECT_STREQ(s->GetPin(1)->GetName(), "<space0>");
  EXPECT_STREQ(s->GetPin(2)->GetName(), "<space1>");
  EXPECT_TRUE(w->IsSpacerPin(s->GetPin(1)));
  EXPECT_FALSE(w->IsSpacerPin(s->GetPin(0)));
  EXPECT_EQ(s->GetPin(1)->GetLength(), 0);
  // Five spacers 0 to 4 make the next one 5.
  for (int i = 0; i < 3; ++i) s->AddPin(w->NewSpacerPin());
  CSymbolPin* next = w->NewSpacerPin();
  EXPECT_STREQ(next->GetName(), "<space5>");
  // A spacer's record is empty, also a copy's.
  dir_.write("work/pin.txt", "");
  CManagedFile out(CPathName(dir_.win("work/pin.txt").c_str()), "w+");
  // Writing a spacer reports success although it puts nothing into the file.
  EXPECT_EQ(next->Write(&out), 0);
  // The copy has to remain a spacer: an ordinary pin with the same name would write a record.
  CSymbolPin* copy = next->Clone();
  EXPECT_EQ(copy->Write(&out), 0);
  delete copy;
  // Starts at -1, so a position that `Tell` did not fill in cannot pass for 0.
  long written = -1;
  EXPECT_EQ(out.Tell(&written), 0);
  EXPECT_EQ(written, 0);
  // This pin was never added to the symbol, so the test deletes it.
  delete next;
}

TEST_F(SymbolWizardTest, FinishIntoANewLibraryDropsTheSpacers) {
  const std::string target = dir_.win("work/new.slb");
  CSymbolWizard* w = Wizard(target);
  w->SetPackage(new CPackageDef("AMP", nullptr, nullptr));
  // Fetched before `Finish`, after which the wizard returns null.
  CSymbol* symbol = w->GetSymbol();
  ASSERT_EQ(w->Finish(), 1);
  EXPECT_EQ(context_.symbol, symbol) << "handed over";
  EXPECT_EQ(w->GetSymbol(), nullptr);
  ASSERT_EQ(symbol->GetPinCount(), 2);
  EXPECT_STREQ(symbol->GetPin(0)->GetName(), "A");
  EXPECT_STREQ(symbol->GetPin(1)->GetName(), "B");
  EXPECT_TRUE(dir_.exists("work/new.slb"));
  EXPECT_TRUE(dir_.exists("work/new.plb"));
  // The symbol is stored in the library; saving writes it (and offers the
  // library for configuration: No).
  td::QueueMessageBoxAnswer(IDNO);
  ASSERT_EQ(commands_.SaveLibrary(&context_), 0);
  // A fresh library object reads the file back, so the check covers what was saved and not what is
  // held in memory.
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(target.c_str())), 0);
  CSymbol* back = nullptr;
  ASSERT_EQ(reread.FindEntry("AMP", &back), 0);
  EXPECT_EQ(back->GetPinCount(), 2);
}

TEST_F(SymbolWizardTest, FinishIntoTheOpenLibraryDoesNotReopenIt) {
  dir_.write("work/open.slb", "*version 8.0 0\n@index\n");
  const std::string target = dir_.win("work/open.slb");
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context_, nullptr, target.c_str()), 0);
  // Kept to show that `Finish` stores into this same object; a reopened library would lose
  // whatever had not been saved.
  CSymbolLibrary* open = context_.symbolLibrary;
  CSymbolWizard* w = Wizard(target);
  ASSERT_EQ(w->Finish(), 1);
  EXPECT_EQ(context_.symbolLibrary, open);
  EXPECT_STREQ(context_.symbol->GetName(), "AMP");
  CSymbol* stored = nullptr;
  EXPECT_EQ(open->FindEntry("AMP", &stored), 0);
}

TEST_F(SymbolWizardTest, AnUnwritableTargetStopsFinishAndKeepsTheSymbol) {
  // The directory "missing" is never created, so the library file cannot be created in it.
  const std::string target = dir_.win("work/missing/new.slb");
  CSymbolWizard* w = Wizard(target);
  CSymbol* symbol = w->GetSymbol();
  EXPECT_EQ(w->Finish(), 0);
  // Asserted, not just expected, because the next line reads the first entry.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot open file for writing " + target), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(w->GetSymbol(), symbol) << "the wizard keeps its symbol";
  EXPECT_NE(context_.symbol, symbol);
}

TEST_F(SymbolWizardTest, CancelStartsAnEmptySymbol) {
  CSymbolWizard* w = Wizard("");
  EXPECT_EQ(w->Cancel(), 1);
  EXPECT_EQ(w->GetSymbol(), nullptr);
  // Stops the test here on null, since the following lines go through the pointer.
  ASSERT_NE(context_.symbol, nullptr);
  EXPECT_STREQ(context_.symbol->GetName(), "");
  EXPECT_EQ(context_.symbol->GetWidth(), 40);
  EXPECT_EQ(context_.symbol->GetPinCount(), 0);
  // Not committed: Finish cancels.
  CSymbolWizard* again = Wizard("");
  again->SetCommit(0);
  // The symbol left by the first `Cancel`. `Finish` without commit must put another empty one in
  // its place, not the wizard's symbol with its four pins.
  CSymbol* shown = context_.symbol;
  EXPECT_EQ(again->Finish(), 1);
  EXPECT_NE(context_.symbol, shown);
  EXPECT_EQ(context_.symbol->GetPinCount(), 0);
}

}  // namespace symbol_wizard_test
}  // namespace
