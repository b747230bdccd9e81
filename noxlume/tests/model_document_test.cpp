// A design document in a running framework program (its own small
// application with one template over the document): a new window is
// "Unnamed" and counted, messages are numbered and shown through the
// views' hints, the counts line, programs, the Close command and closing
// (which saves and counts one window less), Save As with LastFile, and the
// pending find list that documents empty of their own entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "noxlume/model/message_item.h"
#include "noxlume/model/mwmdi_doc.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/tests/model_fixture.h"
#include "platform/framework/framework.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"

namespace {
namespace model_document_test {

using kstv::noxlume_test::ModelTest;
namespace td = kstv::testdriver;

// The test's own template: the document strings of the viewer's template.
constexpr UINT IDR_TEST_MVLTYPE = 7128;
const StringTableEntry kTemplateStrings[] = {
    {IDR_TEST_MVLTYPE,
     "Kestrava Message Viewer\nNoxlume\nNoxlume\nNoxlume Files (*.mvl)\n.MVL\nNoxlume.Document\nNoxlume Document"}};

class HintView : public CView {
  DECLARE_DYNCREATE(HintView)
 public:
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
  std::vector<LPARAM> hints;
};
IMPLEMENT_DYNCREATE(HintView, CView)

class ViewerApp : public CWinApp {
 public:
  ViewerApp() : CWinApp("NoxlumeModelTest") {}
  BOOL InitInstance() override {
    AddDocTemplate(new CMultiDocTemplate(IDR_TEST_MVLTYPE, RUNTIME_CLASS(CMwmdiDoc), RUNTIME_CLASS(CFrameWnd),
                                         RUNTIME_CLASS(HintView)));
    return TRUE;
  }
};

// The application's side of the documents: the open-window count, the ini
// file and the column widths read from a file.
class CountingHost : public CMwmdiDocHost {
 public:
  CString GetViewerIniFile() const override { return ini; }
  void CountDesignWindows(int delta) override { windows += delta; }
  void SetColumnWidthSettings(const LONG widths[4]) override { loadedWidths.assign(widths, widths + 4); }
  CString ini;
  int windows = 0;
  std::vector<LONG> loadedWidths;
};

class UpdateProbe : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on;
    CCmdUI::Enable(on);
  }
  BOOL enabled = -1;
};

class Document : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    RegisterStringTable(kTemplateStrings, 1);
    host.ini = dir.win("windows/viewer.ini").c_str();
    SetMwmdiDocHost(&host);
    SetPendingFindList(&pending);
    app = new ViewerApp;
    ASSERT_TRUE(app->InitInstance());
  }
  void TearDown() override {
    app->CloseAllDocuments(FALSE);
    td::RunUntilIdle();
    delete app;
    SetMwmdiDocHost(nullptr);
    SetPendingFindList(nullptr);
    ModelTest::TearDown();
  }
  CMwmdiDoc* NewWindow() {
    POSITION p = app->GetFirstDocTemplatePosition();
    return static_cast<CMwmdiDoc*>(app->GetNextDocTemplate(p)->OpenDocumentFile(nullptr));
  }
  static HintView* ViewOf(CDocument* doc) {
    POSITION p = doc->GetFirstViewPosition();
    return static_cast<HintView*>(doc->GetNextView(p));
  }
  static BOOL CloseEnabled(CMwmdiDoc* doc) {
    UpdateProbe probe;
    probe.m_nID = ID_FILE_CLOSE;
    probe.DoUpdate(doc, TRUE);
    return probe.enabled;
  }

  CountingHost host;
  CPendingFindList pending;
  ViewerApp* app = nullptr;
};

TEST_F(Document, ANewWindowIsUnnamedAndCounted) {
  CMwmdiDoc* a = NewWindow();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetTitle(), "Unnamed");
  EXPECT_EQ(a->GetName(), "Unnamed");
  EXPECT_EQ(a->GetBaseName(), "Unnamed");
  EXPECT_EQ(host.windows, 1);
  NewWindow();
  EXPECT_EQ(host.windows, 2);
  // The title becomes the design key: the file stem and base name follow.
  a->SetTitle(dir.win("work/d/amp").c_str());
  EXPECT_EQ(a->GetFileStem(), CString(dir.win("work/d/amp").c_str()));
  EXPECT_EQ(a->GetBaseName(), "amp");
  EXPECT_EQ(a->GetMvlName(), CString(dir.win("work/d/amp.MVL").c_str()));
  EXPECT_EQ(a->GetName(), "Unnamed");
}

// Each message gets the next sequence number and the views the total as
// the hint; the counts follow the severities (fatal only in the total).
TEST_F(Document, MessagesAreNumberedAndShownByHint) {
  CMwmdiDoc* doc = NewWindow();
  HintView* view = ViewOf(doc);
  view->hints.clear();
  const int severities[] = {1, 3, 3, 2, 0};
  for (int s : severities) doc->AddMessage(Item(s, "m"));
  EXPECT_EQ(view->hints, (std::vector<LPARAM>{1, 2, 3, 4, 5}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(doc->GetMessage(i)->m_nSequence, i + 1);
  EXPECT_EQ(doc->GetTotal(), 5);
  EXPECT_EQ(doc->GetFatalCount(), 2);
  EXPECT_EQ(doc->CountsLine(), "  5 Messages:   1 Error, 1 Warning, 1 Info");
  doc->DeleteAllMessages();
  EXPECT_EQ(doc->GetMessageCount(), 0);
  EXPECT_EQ(doc->CountsLine(), "  0 Messages:   0 Error, 0 Warning, 0 Info");
  doc->AddMessage(Item(0, "again"));
  EXPECT_EQ(doc->GetMessage(0)->m_nSequence, 1);
}

// The counts line's two steps: the singular with one message, the plural
// otherwise; two fatal messages count in none of the three. With a buffer
// it is copied there, without one it is shown in the "showMessageCounts" box.
TEST_F(Document, CountsLine) {
  struct Case {
    std::vector<int> severities;
    const char* line;
  } cases[] = {
      {{1}, "  1 Message:   0 Error, 1 Warning, 0 Info"},
      {{3, 3}, "  2 Messages:   0 Error, 0 Warning, 0 Info"},
      {{}, "  0 Messages:   0 Error, 0 Warning, 0 Info"},
      {{2, 2, 0, 1, 2}, "  5 Messages:   3 Error, 1 Warning, 1 Info"},
  };
  for (const Case& c : cases) {
    CMwmdiDoc* doc = Doc("d/x");
    for (int s : c.severities) doc->AddMessage(Item(s, "m"));
    char buffer[80];
    doc->FormatCounts(buffer);
    EXPECT_STREQ(buffer, c.line);
  }
  td::ClearMessageBoxLog();
  CMwmdiDoc* doc = Doc("d/y");
  doc->AddMessage(Item(1, "m"));
  doc->FormatCounts(nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "showMessageCounts|  1 Message:   0 Error, 1 Warning, 0 Info");
}

TEST_F(Document, ProgramsHaveNoDuplicates) {
  CMwmdiDoc* doc = Doc("d/x");
  doc->AddProgram("drevna;1");
  doc->AddProgram("sorvanad;1");
  doc->AddProgram("drevna;1");
  ASSERT_EQ(doc->GetProgramCount(), 2);
  EXPECT_EQ(doc->GetProgram(1), "sorvanad;1");
  doc->RemoveProgram("nobody");
  doc->RemoveProgram("drevna;1");
  ASSERT_EQ(doc->GetProgramCount(), 1);
  EXPECT_EQ(doc->GetProgram(0), "sorvanad;1");
}

// Close (57602) is enabled only while the window holds a message; closing
// counts one window less and saves the messages, without a question.
TEST_F(Document, CloseIsEnabledWithMessagesAndSaves) {
  CMwmdiDoc* doc = NewWindow();
  doc->SetTitle(dir.win("work/amp").c_str());
  EXPECT_FALSE(CloseEnabled(doc));
  doc->AddMessage(Item(2, "short"));
  EXPECT_TRUE(CloseEnabled(doc));
  ASSERT_EQ(host.windows, 1);
  td::ClearMessageBoxLog();
  EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr));
  td::RunUntilIdle();
  EXPECT_EQ(host.windows, 0);
  EXPECT_TRUE(dir.exists("work/amp.MVL"));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // The saved file gives a new window its message and the column widths.
  CMwmdiDoc* again = NewWindow();
  again->SetTitle(dir.win("work/amp").c_str());
  EXPECT_EQ(MwLoadDesignMessages(*again), 1);
  EXPECT_EQ(again->GetMessage(0)->m_strText, "short");
  EXPECT_EQ(host.loadedWidths, (std::vector<LONG>{-1, -1, -1, -1}));
}

// Save As writes the body alone (from the format version on) to the file
// the user names and puts its path into LastFile of section "Noxlume" in
// the viewer's ini file; the window takes the file's title. A name typed
// without an extension gets the template's ".MVL".
TEST_F(Document, SaveAsWritesTheBodyAndLastFile) {
  CMwmdiDoc* doc = NewWindow();
  doc->SetTitle(dir.win("work/amp").c_str());
  doc->AddMessage(Item(0, "only"));
  td::CommonDialogAnswer answer;
  answer.files = {dir.win("work/list.mvl")};
  td::QueueCommonDialogAnswer(answer);
  EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr));
  td::RunUntilIdle();
  const std::string body = dir.read("work/list.mvl");
  // Version 1, then 2: no object header in front.
  EXPECT_EQ(body.substr(0, 8), std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
  const std::string mvlStart = std::string("\x07Unnamed", 8);
  EXPECT_EQ(body.substr(8, 8), mvlStart);
  char last[512] = "";
  GetPrivateProfileString("Noxlume", "LastFile", "", last, sizeof last, host.ini);
  EXPECT_EQ(CString(last).CompareNoCase(dir.win("work/list.mvl").c_str()), 0) << last;
  EXPECT_NE(doc->GetTitle().Find("list"), -1) << doc->GetTitle().str();

  td::CommonDialogAnswer bare;
  bare.files = {dir.win("work/named")};
  td::QueueCommonDialogAnswer(bare);
  EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr));
  td::RunUntilIdle();
  EXPECT_TRUE(dir.exists("work/named.MVL"));
  EXPECT_FALSE(dir.exists("work/named"));
  EXPECT_EQ(dir.read("work/named.MVL").substr(0, 8), std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
}

// The pending list: a message may wait twice; the entries whose target is
// a prefix of the registering name (any case) are taken in order, the others
// stay; a document's entries go with it.
TEST_F(Document, PendingFindsMatchByPrefix) {
  CMwmdiDoc* a = Doc("d/a");
  CMwmdiDoc* b = Doc("d/b");
  CMessageItem* drevna = Item(2, "to drevna");
  drevna->m_strTarget = "Drev";
  CMessageItem* sim = Item(2, "to sorvanad");
  sim->m_strTarget = "sorvanad";
  a->AddMessage(drevna);
  b->AddMessage(sim);
  pending.Add(drevna, a);
  pending.Add(sim, b);
  pending.Add(drevna, a);
  EXPECT_TRUE(pending.TakeMatching("Sorvan").empty());  // the target is longer than the name
  auto taken = pending.TakeMatching("DREVNA;1");
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, drevna);
  EXPECT_EQ(taken[1].document, a);
  ASSERT_EQ(pending.GetCount(), 1u);
  EXPECT_EQ(pending.Entries()[0].message, sim);
  pending.Add(drevna, a);
  pending.RemoveDocument(b);
  ASSERT_EQ(pending.GetCount(), 1u);
  EXPECT_EQ(pending.Entries()[0].document, a);
  pending.Clear();
  EXPECT_TRUE(pending.IsEmpty());
}

// Deleting a document's messages (Clear, MW_CLEAR, MW_SET_DESIGN) or the
// document takes its waiting find requests out, so that a program that
// registers later is never sent a freed message; other documents' entries
// stay. Under the address sanitizer build the taken entries' texts are
// read, which would fault on a freed message.
TEST_F(Document, DeletedMessagesLeaveThePendingList) {
  CMwmdiDoc* a = NewWindow();
  CMwmdiDoc* b = NewWindow();
  CMessageItem* first = Item(2, "from a");
  first->m_strTarget = "drevna";
  a->AddMessage(first);
  CMessageItem* second = Item(2, "from b");
  second->m_strTarget = "drevna";
  b->AddMessage(second);
  pending.Add(first, a);
  pending.Add(second, b);
  pending.Add(first, a);
  a->DeleteAllMessages();
  ASSERT_EQ(pending.GetCount(), 1u);
  EXPECT_EQ(pending.Entries()[0].message, second);

  CMessageItem* third = Item(2, "from a again");
  third->m_strTarget = "drevna";
  a->AddMessage(third);
  pending.Add(third, a);
  a->OnCloseDocument();  // the window closes: the document is deleted
  b->SetTitle(dir.win("work/b").c_str());
  for (const CPendingFindList::Entry& e : pending.TakeMatching("drevna;1")) EXPECT_EQ(e.message->m_strText, "from b");
  EXPECT_TRUE(pending.IsEmpty());
}

}  // namespace model_document_test
}  // namespace
