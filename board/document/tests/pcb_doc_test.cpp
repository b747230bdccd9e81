// The board document: its template's texts, the recent-file rule of its
// path, the design it makes on new and open (modified from the start; no
// document without a design), the close question of its views, the
// tool-bar lists emptied on close and the forwarders to its design.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/document/pcb_doc.h"
#include "board/document/print_setup.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/app.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/view.h"
#include "platform/gdi/gdi_print.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace pcb_doc_test {

// An application that keeps the paths offered to its recent-file list.
class RecordingApp : public CWinApp {
 public:
  RecordingApp() : CWinApp("docapp") {}
  // Only records the path; the base class is not called, so its own list stays untouched.
  void AddToRecentFileList(const char* path) override { recent.emplace_back(path); }
  std::vector<std::string> recent;
};

// A document with the board template, off any window; it is the test's to
// delete.
struct DocFixture : ::testing::Test {
  // The template needs its texts loaded before a document can use it: the extension rule and the
  // texts checked below come from there.
  DocFixture() : docTemplate(129, RUNTIME_CLASS(PCBDoc), nullptr, nullptr) { docTemplate.LoadTemplate(); }
  // Links the document to the template without adding it to the template's list. Auto-delete is
  // off because the tests hold these documents as local objects, which must not be deleted by
  // closing or by losing their last view.
  void Adopt(PCBDoc* doc) {
    doc->m_pDocTemplate = &docTemplate;
    doc->m_bAutoDelete = FALSE;
  }
  RecordingApp app;
  CMultiDocTemplate docTemplate;
  kstv::testing::TestDir dir;
};

// Each text is fetched by its index; a failed lookup and a wrong text are reported separately.
TEST_F(DocFixture, TheTemplateTextsOfBoardFiles) {
  const std::pair<CDocTemplate::DocStringIndex, const char*> fields[] = {
      {CDocTemplate::docName, "unnamedTZA"},
      {CDocTemplate::fileNewName, "Trazelon Layout"},
      {CDocTemplate::filterName, "Trazelon Layout Files (*.tza)"},
      {CDocTemplate::filterExt, ".TZA"},
      {CDocTemplate::regFileTypeId, "Trazelon.Layout"},
      {CDocTemplate::regFileTypeName, "Trazelon Layout"},
  };
  for (const auto& [index, text] : fields) {
    CString value;
    EXPECT_TRUE(docTemplate.GetDocString(value, index)) << text;
    EXPECT_STREQ(value, text);
  }
}

TEST_F(DocFixture, OnlyFilesOfTheTemplatesExtensionAreRecent) {
  // Only the last extension of the file name counts, in any case: "board.tza.bak" ends in .bak,
  // and in "x.tza/inner" the .tza belongs to a folder.
  const std::pair<const char*, bool> cases[] = {
      {"board.tza", true},      {"BOARD.TZA", true},       {"mixed.TzA", true},  {"board.tzv", false},
      {"noextension", false},   {"board.tza.bak", false},  {"x.tza/inner", false}, {"board.nlf", false},
  };
  for (const auto& [name, recent] : cases) {
    PCBDoc doc;
    Adopt(&doc);
    app.recent.clear();
    const std::string path = dir.win(name);
    doc.SetPathName(path.c_str(), TRUE);
    EXPECT_EQ(app.recent.size(), recent ? 1u : 0u) << name;
    // The path is taken even when the file is kept out of the recent list.
    EXPECT_FALSE(doc.GetPathName().IsEmpty()) << name;
    // The caller's no keeps the file out whatever its extension.
    app.recent.clear();
    doc.SetPathName(path.c_str(), FALSE);
    EXPECT_TRUE(app.recent.empty()) << name;
  }
}

TEST_F(DocFixture, AnEmptyPathEmptiesThePathAndNothingElse) {
  // An empty string and a null pointer must behave alike.
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    PCBDoc doc;
    Adopt(&doc);
    doc.SetPathName(dir.win("kept.tza").c_str(), FALSE);
    // The title is read after the first path is set, so the comparison shows that clearing the
    // path does not clear or rename it.
    const CString title = doc.GetTitle();
    app.recent.clear();
    doc.SetPathName(empty, TRUE);
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_STREQ(doc.GetTitle(), title);
    EXPECT_TRUE(app.recent.empty());
  }
}

TEST_F(DocFixture, ANewOrOpenedDocumentIsModifiedAndHoldsItsDesign) {
  PCBDoc fresh;
  Adopt(&fresh);
  fresh.SetTitle("unnamedTZA1");
  ASSERT_TRUE(fresh.OnNewDocument());
  EXPECT_TRUE(fresh.IsModified());
  ASSERT_NE(fresh.GetDesign(), nullptr);
  // Named after the title until saved under a name of its own.
  const std::string& path = fresh.GetDesign()->GetPath();
  // "unnamedTZA1" has 11 characters, so the separator before it sits at size - 12. This check
  // keeps that index in range and requires something in front of the separator.
  ASSERT_GT(path.size(), 12u);
  EXPECT_EQ(path.substr(path.size() - 11), "unnamedTZA1");
  EXPECT_TRUE(path[path.size() - 12] == '\\' || path[path.size() - 12] == '/') << path;
  EXPECT_EQ(fresh.GetDesign()->IsNewDesign(), 1);

  // An empty file is enough for the open to succeed; the design then takes the file's full path
  // and does not count as new.
  dir.write("open.tza", "");
  PCBDoc opened;
  Adopt(&opened);
  ASSERT_TRUE(opened.OnOpenDocument(dir.win("open.tza").c_str()));
  EXPECT_TRUE(opened.IsModified());
  ASSERT_NE(opened.GetDesign(), nullptr);
  EXPECT_EQ(opened.GetDesign()->GetPath(), dir.win("open.tza"));
  EXPECT_EQ(opened.GetDesign()->IsNewDesign(), 0);
}

// The copies of the application's printer as its device mode holds them.
short ApplicationCopies(CWinApp& app) {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  // Without a default printer the answer is -1, which cannot be mistaken for the 3 or 5 copies
  // used in the test.
  if (!app.GetPrinterDeviceDefaults(&pd)) return -1;
  const auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
  const short copies = mode != nullptr ? mode->dmCopies : -1;
  GlobalUnlock(pd.hDevMode);
  return copies;
}

// The print dialog's set-up is the application's: OK keeps the printer it
// chose for every later print, Cancel keeps the one before.
TEST_F(DocFixture, PrintSetupSetsUpTheApplicationsPrinter) {
  namespace td = kstv::testdriver;
  // Answers are queued for whichever dialog comes next, so the queue is cleared at both ends to
  // keep this test apart from others.
  td::ClearDialogScripts();
  td::CommonDialogAnswer three;
  three.copies = 3;
  td::QueueCommonDialogAnswer(three);
  ShowPrintSetup();
  EXPECT_EQ(ApplicationCopies(app), 3);
  td::CommonDialogAnswer cancelled;
  cancelled.ok = false;
  // Five differs from the three already kept, so a cancelled dialog that still changed the printer
  // would show.
  cancelled.copies = 5;
  td::QueueCommonDialogAnswer(cancelled);
  ShowPrintSetup();
  EXPECT_EQ(ApplicationCopies(app), 3);
  td::ClearDialogScripts();
}

// A document whose design cannot be made.
class NoDesignDoc : public PCBDoc {
 protected:
  // PCBDoc makes its design through this virtual method for both new and open, so one override
  // makes both paths fail.
  PCBDesign* CreateDesign(const char*, bool) override { return nullptr; }
};

TEST_F(DocFixture, NoDesignMeansNoDocument) {
  NoDesignDoc fresh;
  Adopt(&fresh);
  fresh.SetTitle("unnamedTZA1");
  EXPECT_FALSE(fresh.OnNewDocument());
  EXPECT_EQ(fresh.GetDesign(), nullptr);
  dir.write("open.tza", "");
  NoDesignDoc opened;
  Adopt(&opened);
  EXPECT_FALSE(opened.OnOpenDocument(dir.win("open.tza").c_str()));
  EXPECT_EQ(opened.GetDesign(), nullptr);
  // The forwarders do nothing without a design.
  COLORREF colour = 7;
  // The colour starts at 7 so that a failed lookup that still wrote to it would be noticed.
  EXPECT_FALSE(opened.GetLayerColor("[Top]", &colour));
  EXPECT_EQ(colour, 7u);
  opened.OnActivateApp();
}

// A view that answers the close question as told and counts the asks.
class AnsweringView : public CView, public PCBDocumentView {
 public:
  // The close question comes from PCBDocumentView, a base separate from CView, so a view may lack
  // it, as PlainView does.
  explicit AnsweringView(int answer) : answer(answer) {}
  void OnDraw(CDC*) override {}
  int QueryClose() override {
    ++asked;
    return answer;
  }
  int answer;
  int asked = 0;
};

class PlainView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

TEST_F(DocFixture, EveryViewIsAskedUntilOneRefuses) {
  struct Case {
    std::vector<int> answers;  // -1: a view without the close question
    BOOL result;
    std::vector<int> asked;
  };
  // With answers 1, 0, 1 the first view agrees and the second refuses, so the third is not asked
  // and the counts are 1, 1, 0. No views at all means yes, and a view without the question is
  // passed over without stopping the round.
  const Case cases[] = {
      {{}, TRUE, {}},
      {{1, 1}, TRUE, {1, 1}},
      {{1, 0, 1}, FALSE, {1, 1, 0}},
      {{0, 1}, FALSE, {1, 0}},
      {{-1, 1}, TRUE, {0, 1}},
  };
  for (const Case& c : cases) {
    PCBDoc doc;
    Adopt(&doc);
    std::vector<std::unique_ptr<CView>> views;
    std::vector<AnsweringView*> answering;
    for (int answer : c.answers) {
      if (answer < 0) {
        views.push_back(std::make_unique<PlainView>());
        // The null keeps this vector in step with the views, so index i means the same view in
        // both; its expected count is 0.
        answering.push_back(nullptr);
      } else {
        auto view = std::make_unique<AnsweringView>(answer);
        // The plain pointer is taken before the move empties the unique_ptr; it stays valid
        // because the view itself does not move.
        answering.push_back(view.get());
        views.push_back(std::move(view));
      }
      doc.AddView(views.back().get());
    }
    EXPECT_EQ(doc.SaveModified(), c.result);
    for (std::size_t i = 0; i < answering.size(); ++i)
      EXPECT_EQ(answering[i] != nullptr ? answering[i]->asked : 0, c.asked[i]) << i;
    // The views are destroyed before the document, which was declared earlier, so each is taken
    // off while both still exist.
    for (auto& view : views) doc.RemoveView(view.get());
  }
}

class CountingLists : public PCBToolbarLists {
 public:
  void EmptyLists() override { ++emptied; }
  void UseViaButton() override {}
  void UsePinButton() override {}
  int emptied = 0;
};

TEST_F(DocFixture, ClosingEmptiesTheToolbarListsAndDeletesTheDocument) {
  CountingLists lists;
  // The previous lists are kept so that the last line can put them back before the local object
  // goes away.
  PCBToolbarLists* before = SetToolbarLists(&lists);
  // Made with new and not adopted: auto-delete keeps its default, so closing deletes the document,
  // which must not be touched afterwards.
  auto* doc = new PCBDoc;
  doc->m_pDocTemplate = &docTemplate;
  // Put on the template's list so that the check after the close can see it was taken off again.
  docTemplate.AddDocument(doc);
  doc->SetTitle("unnamedTZA1");
  ASSERT_TRUE(doc->OnNewDocument());
  doc->OnCloseDocument();  // deletes doc with its design
  EXPECT_EQ(lists.emptied, 1);
  EXPECT_EQ(docTemplate.GetFirstDocPosition(), nullptr);
  // SetToolbarLists returns the lists it replaces, so this restores the old ones and shows that
  // closing emptied the installed lists without removing them.
  EXPECT_EQ(SetToolbarLists(before), &lists);
}

TEST_F(DocFixture, LayerColoursAndActivationGoToTheDesign) {
  PCBDoc doc;
  Adopt(&doc);
  doc.SetTitle("unnamedTZA1");
  ASSERT_TRUE(doc.OnNewDocument());
  PCBLayerTable* table = doc.GetDesign()->GetLayerTable();
  PCBLayer* layer = table->GetAt(0);
  ASSERT_NE(layer, nullptr);
  std::uint32_t expected = 0;
  // The expected colour comes straight from the layer table, so the test depends on no particular
  // colour value.
  ASSERT_EQ(table->GetColourByName(layer->GetName(), &expected), 1);
  COLORREF colour = 0;
  EXPECT_TRUE(doc.GetLayerColor(layer->GetName(), &colour));
  EXPECT_EQ(colour, expected);
  EXPECT_FALSE(doc.GetLayerColor("no such layer", &colour));
  EXPECT_FALSE(doc.GetLayerColor(nullptr, &colour));

  doc.OnActivateApp();
  // Activating the application brings a new design to 1, while a design already at 2 stays there.
  EXPECT_EQ(doc.GetDesign()->GetActivation(), 1);
  doc.GetDesign()->SetActivation(2);
  doc.OnActivateApp();
  EXPECT_EQ(doc.GetDesign()->GetActivation(), 2);
}

// A drop-down list of the kind the main window's tool bar holds, on a host
// window.
struct ToolbarBox : DocFixture {
  void SetUp() override {
    ASSERT_TRUE(InitStandardControls());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BoardDocListHost";
    WNDCLASS existing{};
    // Window classes outlive the fixture, and registering a name twice fails, so an existing class
    // is reused.
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) ASSERT_TRUE(RegisterClass(&wc));
    host = CreateWindowEx(0, "BoardDocListHost", "host", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(host, nullptr);
    box = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 10, 10, 160, 150, host,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
  }
  void TearDown() override {
    // Destroying the host destroys its child box too.
    DestroyWindow(host);
    DesktopReset();
  }
  // The number of entries and the selected one's text.
  std::pair<int, std::string> Shown() const {
    const int count = static_cast<int>(SendMessage(box, CB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(SendMessage(box, CB_GETCURSEL, 0, 0));
    char text[128] = "";
    // With nothing selected CB_GETCURSEL gives -1 and the text stays empty. CB_GETLBTEXT is told
    // no buffer size, so entries must fit in 128 characters with their terminator.
    if (selected >= 0) SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return {count, text};
  }
  HWND host = nullptr;
  HWND box = nullptr;
};

TEST_F(ToolbarBox, EachListIsFilledFromAndChosenIntoTheDesignsSettings) {
  PCBDoc doc;
  Adopt(&doc);
  doc.SetTitle("unnamedTZA1");
  ASSERT_TRUE(doc.OnNewDocument());
  PCBEnvironment& settings = doc.GetDesign()->GetEnvironment();
  PCBLayerTable* table = doc.GetDesign()->GetLayerTable();

  doc.FillList(PCB_TOOLBAR_STYLES, box);
  // Filling also selects the design's current setting, here trace_8 among five styles, without the
  // test choosing one.
  EXPECT_EQ(Shown(), std::make_pair(5, std::string("trace_8")));
  doc.ListSelectionMade(PCB_TOOLBAR_STYLES, "trace_12");
  ASSERT_NE(settings.GetCurrentTraceStyle(), nullptr);
  EXPECT_EQ(settings.GetCurrentTraceStyle()->name, "trace_12");

  doc.FillList(PCB_TOOLBAR_GRIDS, box);
  EXPECT_EQ(Shown(), std::make_pair(18, std::string("50mil")));
  doc.ListSelectionMade(PCB_TOOLBAR_GRIDS, "100mil");
  // The grid is held in inches: 100 mil is 100 thousandths, 0.1.
  EXPECT_DOUBLE_EQ(settings.GetCurrentGrid(), 0.1);

  PCBLayer* last = table->GetAt(table->GetCount() - 1);
  // Layers are chosen first and filled afterwards, the reverse of the two lists above, so the fill
  // must select the layer just chosen.
  doc.ListSelectionMade(PCB_TOOLBAR_LAYERS, last->GetName());
  EXPECT_EQ(table->GetCurrent(), last);
  doc.FillList(PCB_TOOLBAR_LAYERS, box);
  EXPECT_EQ(Shown(), std::make_pair(table->GetCount(), std::string(last->GetName())));

  // Without a design nothing is filled or chosen.
  NoDesignDoc empty;
  Adopt(&empty);
  // The box still holds the layers from the step before; it is emptied so that a count of 0 proves
  // nothing was added.
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  for (PCBToolbarList list : {PCB_TOOLBAR_STYLES, PCB_TOOLBAR_LAYERS, PCB_TOOLBAR_GRIDS}) {
    empty.FillList(list, box);
    empty.ListSelectionMade(list, "trace_6");
    EXPECT_EQ(Shown().first, 0);
  }
}

}  // namespace pcb_doc_test
