// Symbols for a list of models: a wizard of the test's own sets the template
// and holds a page; Finish makes one copy per model and writes the symbol
// library, which is read back through the library reader.
// The TEMPLATE takes the parameters of the model's definition line; a
// library held by another program is held by a peer program through the
// real hub (quenta/tests/hub_peer.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "schematic/wizards/model_symbol_job.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace model_symbol_job_test {

namespace td = kstv::testdriver;

int g_workAlive = 0;

// A page the wizard holds until it finishes.
class CountedPage : public IWizardPage {
 public:
  CountedPage() { ++g_workAlive; }
  ~CountedPage() override { --g_workAlive; }
  int Run(HWND) override { return kWizardCancel; }
  IWizardPage* CreateNextPage() override { return nullptr; }
  int IsLastPage() override { return 1; }
  int ReplacesCurrent() override { return 0; }
  void EnableNext(int) override {}
  void EnableBack(int) override {}
};

// The wizard's own part: its pages make the template (with a PART, a user
// attribute and a TEMPLATE, and a REFDES when asked); Step stands for them
// and leaves a page on the stack.
class TestJob : public CModelSymbolJob {
 public:
  TestJob(CPtrDList* names, const std::string& path, CPtrDList* definitions)
      : CModelSymbolJob(names, path.c_str(), "second", nullptr, definitions) {}
  IWizardPage* CreateFirstPage() override { return nullptr; }
  int Step() {
    PushPage(new CountedPage);
    if (!makeTemplate) return 0;
    m_template = new CSymbol("TEMPL");
    m_template->ReplaceAttribute(new CAttribute("PART", "old"), 0);
    m_template->ReplaceAttribute(new CAttribute("NOTE", "user"), 0);
    m_template->ReplaceAttribute(new CAttribute("TEMPLATE", "X^@REFDES %A @MODEL"), 0);
    if (refdes) {
      auto* r = new CAttribute("REFDES", refdes);
      r->SetAttrFlags(r->GetAttrFlags() | CAttribute::kNotWritten);
      m_template->ReplaceAttribute(r, 0);
    }
    return 0;
  }
  bool makeTemplate = true;
  const char* refdes = nullptr;
};

std::string Value(CSymbol* symbol, const char* name) {
  CAttribute* a = symbol->FindAttributeNamedLike(name);
  return a ? a->GetValue() : "<none>";
}

class ModelSymbolJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    definitions_.AddTail(ampLine_);
    names_.AddTail(amp_);
    names_.AddTail(buf_);
  }
  std::string Path(const std::string& name) const { return dir_.win("work/" + name); }
  kstv::testing::TestDir dir_;
  CPtrDList names_;
  CPtrDList definitions_;
  char amp_[4] = "AMP";
  char buf_[4] = "buf";
  char ampLine_[40] = ".subckt amp in out params: G=10";
};

TEST_F(ModelSymbolJobTest, NewSymbolsJoinTheEntriesOfAnExistingLibrary) {
  const std::string old = "*symbol OLD\nd old one\n@type p\n@attributes\n@graphics 40 20 0 0 10\n";
  dir_.write("work/parts.slb", "*version 8.0 0\n@index\nsymloc OLD 0 " + std::to_string(old.size()) + "\n" + old);
  TestJob job(&names_, Path("parts.slb"), &definitions_);
  job.Step();
  EXPECT_EQ(g_workAlive, 1);
  EXPECT_EQ(job.OnFinish(), 1);
  EXPECT_EQ(g_workAlive, 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];

  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(Path("parts.slb").c_str())), 0);
  for (const char* name : {"OLD", "AMP", "buf"}) {
    CSymbol* symbol = nullptr;
    EXPECT_EQ(library.FindEntry(name, &symbol), 0) << name;
  }
  CSymbol* amp = nullptr;
  ASSERT_EQ(library.FindEntry("AMP", &amp), 0);
  EXPECT_EQ(Value(amp, "PART"), "AMP");
  EXPECT_EQ(Value(amp, "MODEL"), "AMP");
  EXPECT_EQ(amp->FindAttributeNamedLike("MODEL")->GetShownElement(), 0);  // hidden
  EXPECT_EQ(Value(amp, "REFDES"), "X?");
  // Its definition line (any case) gives the parameter; buf has none.
  EXPECT_EQ(Value(amp, "TEMPLATE"), "X^@REFDES %A @MODEL PARAMS: ?G|G=@G||G=10|");
  EXPECT_EQ(Value(amp, "G"), "10");
  CSymbol* buf = nullptr;
  ASSERT_EQ(library.FindEntry("buf", &buf), 0);
  EXPECT_EQ(Value(buf, "TEMPLATE"), "X^@REFDES %A @MODEL");
  EXPECT_EQ(Value(amp, "NOTE"), "<none>");  // not a well-known attribute
}

TEST_F(ModelSymbolJobTest, ANewLibraryIsMadeAndATemplateReferenceIsKept) {
  TestJob job(&names_, Path("new.slb"), &definitions_);
  job.refdes = "U?";
  job.Step();
  EXPECT_EQ(job.OnFinish(), 1);
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(Path("new.slb").c_str())), 0);
  CSymbol* buf = nullptr;
  ASSERT_EQ(library.FindEntry("BUF", &buf), 0);
  // The template's REFDES, marked not to be written, is written now.
  EXPECT_EQ(Value(buf, "REFDES"), "U?");
  EXPECT_EQ(Value(buf, "PART"), "buf");
}

TEST_F(ModelSymbolJobTest, WithoutATemplateOrAfterAnAbortNothingIsWritten) {
  TestJob bare(&names_, Path("none.slb"), &definitions_);
  bare.makeTemplate = false;
  bare.Step();
  EXPECT_EQ(bare.OnFinish(), 1);
  EXPECT_EQ(g_workAlive, 0);
  EXPECT_FALSE(dir_.exists("work/none.slb"));

  TestJob aborted(&names_, Path("none.slb"), &definitions_);
  aborted.Step();
  EXPECT_EQ(aborted.OnCancel(), 1);
  EXPECT_EQ(aborted.OnFinish(), 1);
  EXPECT_FALSE(dir_.exists("work/none.slb"));
  EXPECT_EQ(aborted.GetSecondText(), CString("second"));
}

TEST_F(ModelSymbolJobTest, AnUnreadableLibraryIsNotOverwritten) {
  const std::string broken = "not a library\n";
  dir_.write("work/broken.slb", broken);
  TestJob job(&names_, Path("broken.slb"), &definitions_);
  job.Step();
  EXPECT_EQ(job.OnFinish(), 1);
  EXPECT_EQ(dir_.read("work/broken.slb"), broken);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find(Path("broken.slb")), std::string::npos) << td::MessageBoxLog().back();
}

class HeldLibraryTest : public hub_peer::HubPeerTest {};

TEST_F(HeldLibraryTest, ALibraryHeldByAnotherProgramIsNotTouched) {
  kstv::testing::Watchdog dog(120);
  StartHubAndRegister();
  const DWORD peer = StartPeer();
  ASSERT_NE(peer, 0u);
  const std::string path = dir_.win("work/held.slb");
  const std::string text = "*version 8.0 0\n@index\n";
  dir_.write("work/held.slb", text);
  ASSERT_EQ(PeerRequests(peer, path), "SENT 0");

  CPtrDList names;
  char amp[] = "AMP";
  names.AddTail(amp);
  TestJob job(&names, path, nullptr);
  job.Step();
  EXPECT_EQ(job.OnFinish(), 1);
  EXPECT_EQ(dir_.read("work/held.slb"), text);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The file is being used by another application " + path), std::string::npos)
      << td::MessageBoxLog()[0];
  // The peer still holds the file after the job's attempt.
  BOOL granted = TRUE;
  DWORD holder = 0;
  IpcRequestFile(path.c_str(), 3, &granted, &holder);
  EXPECT_FALSE(granted);
  EXPECT_EQ(holder, peer);

  // Once the peer gave the file back, the job gets it and writes.
  PeerRequests(peer, path, 22);
  td::ClearMessageBoxLog();
  TestJob again(&names, path, nullptr);
  again.Step();
  EXPECT_EQ(again.OnFinish(), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_NE(dir_.read("work/held.slb").find("symloc AMP"), std::string::npos);
}

}  // namespace model_symbol_job_test
}  // namespace
