// The running application's library reload and its irreversible-operation
// questions. A configured symbol library is rewritten on disk and read
// again: the open design's placed port follows the new definition (its
// description and width are those of the new file), an instance whose
// symbol changed its type becomes the class the new type wants, a library
// that cannot be read leaves the old one in place. The questions are answered by
// dialog scripts; which question comes up and what the "Don't show this
// dialog again." box does to the settings follows the rules of the
// questions (the box ticked turns the controlling setting off and inverts
// its changed mark).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/app/tests/drevna_windows.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_library_reload_test {

namespace td = kstv::testdriver;

// A port symbol "P" with its description and drawing width.
std::string PortBody(const std::string& description, int width) {
  return "*symbol P\nd " + description + "\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n" +
         "a 0 u 0 0 0 10 hln 100 ERC=i\n@graphics " + std::to_string(width) + " 10 0 0 12\n";
}

class DrevnaLibraryReload : public drevna_windows::ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("interface port", 20)}}));
    dir_.write("libs/marker.slb", LibraryText({{"M", PortBody("marker", 20)}}));
    dir_.write("windows/kstv.ini", PartsIni("[Tornvik]\r\nmarkerlib=marker.slb\r\n"));
    dir_.write("work/ports.sch", DesignFileText({PortPage(1, PortRecord(1, "P", 100, 100, nullptr))}, 2));
    saved_ = {g_warnUndoRedo.m_value, g_warnUndoRedo.m_changed, g_warnUndoRedoLoseUndo.m_value,
              g_warnUndoRedoLoseUndo.m_changed, g_warnUndoRedoSymlib.m_value, g_warnUndoRedoSymlib.m_changed};
  }
  void TearDown() override {
    ProgramOnDesktop::TearDown();
    g_warnUndoRedo.m_value = saved_[0];
    g_warnUndoRedo.m_changed = saved_[1];
    g_warnUndoRedoLoseUndo.m_value = saved_[2];
    g_warnUndoRedoLoseUndo.m_changed = saved_[3];
    g_warnUndoRedoSymlib.m_value = saved_[4];
    g_warnUndoRedoSymlib.m_changed = saved_[5];
  }
  CSchObject* FirstPort(CSchPage* page) {
    CPtrDListNode* n = page ? page->GetPortList()->GetHead() : nullptr;
    return n ? static_cast<CSchObject*>(n->data) : nullptr;
  }

  // The symbol wizard's model-library road clicked through as a user does,
  // from a symbol window: entry page (from a model library), the model
  // library work/models.lib, the symbol library symbolLibrary, the replace
  // or new-library page (Next, as it opens), the subcircuit page (Next)
  // and Finish on the save page. The message box log is cleared first; the
  // text of the fourth page comes back.
  std::string RunModelLibraryWizard(const std::string& symbolLibrary) {
    td::ClearMessageBoxLog();
    using dialog_test_support::Click;
    td::QueueDialogScript([](HWND h) {
      Click(h, 201);
      Click(h, 1);
    });
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, PathRemoveExt(dir_.win("work/models.lib").c_str()));
      Click(h, 1);
    });
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, PathRemoveExt(symbolLibrary.c_str()));
      Click(h, 1);
    });
    std::string fourth;
    td::QueueDialogScript([&](HWND h) {
      fourth = dialog_test_support::Text(h, 601);
      Click(h, 1);
    });
    td::QueueDialogScript([](HWND h) { Click(h, 1); });    // no subcircuits
    td::QueueDialogScript([](HWND h) { Click(h, 102); });  // the save page: Finish
    app_->mainFrame->SendMessage(WM_COMMAND, 33035, 0);
    td::RunUntilIdle();
    return fourth;
  }

  std::vector<int> saved_;
};

TEST_F(DrevnaLibraryReload, AChangedLibraryFileIsReadAgainAndThePlacedPortFollowsIt) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  CSchObject* port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  ASSERT_NE(port->GetSymbol(), nullptr);
  EXPECT_STREQ(port->GetSymbol()->GetDescription(), "interface port");
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* before = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(before, nullptr);

  // A placing tool holds the old symbol by its name.
  CPageEditContext* placing = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(placing, nullptr);
  placing->partName = "P";
  placing->foundSymbol = port->GetSymbol();

  dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("changed port", 40)}}));
  GetPartBrowser()->refresh = 0;
  int changed = 0;
  CPtrDList collected;
  ASSERT_EQ(app_->ReloadLibraryByPath(path.c_str(), &changed, &collected), 0);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(collected.GetCount(), 1);
  EXPECT_EQ(collected.GetHead()->data, before);
  CLibraryFile* after = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.FindByPath(path.c_str()), after);
  collected.RemoveAll();

  // The design binds its instances to the new library; the old one goes.
  EXPECT_EQ(app_->UpdateDesignsWithPrompt(before), 0);
  EXPECT_EQ(GetPartBrowser()->refresh, 1);
  port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  ASSERT_NE(port->GetSymbol(), nullptr);
  EXPECT_STREQ(port->GetSymbol()->GetDescription(), "changed port");
  EXPECT_EQ(port->GetSymbol()->GetWidth(), 40);
  // The placing tool follows the new symbol (the old one went with its
  // library).
  EXPECT_EQ(placing->foundSymbol, port->GetSymbol());
}

// Save to Library from a symbol window into the configured library the
// open design uses: the design's placed port takes the saved definition
// (the description and width written in the test's own library text),
// not only the library file.
TEST_F(DrevnaLibraryReload, SaveToLibraryIntoALoadedLibraryUpdatesTheOpenDesign) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  CSymView* view = drevna_program::OpenNewSymbolWindow(app_);
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->symbol, nullptr);
  dir_.write("work/changed.slb", LibraryText({{"P", PortBody("changed port", 40)}}));
  CSymbolLibrary changed;
  ASSERT_EQ(changed.Read(CPathName(dir_.win("work/changed.slb").c_str())), 0);
  CSymbol* definition = nullptr;
  ASSERT_EQ(changed.FindEntry("P", &definition), 0);
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(context->symbol->AssignResolved(*definition, 0, nullptr), 0);
  context->symbol->SetName("P");
  context->symbol->SetModified();

  td::CommonDialogAnswer answer;
  answer.files = {dir_.win("libs/parts.slb")};
  td::QueueCommonDialogAnswer(answer);
  app_->mainFrame->SendMessage(WM_COMMAND, 32924, 0);
  td::RunUntilIdle();

  CSymbolLibrary written;
  ASSERT_EQ(written.Read(CPathName(dir_.win("libs/parts.slb").c_str())), 0);
  CSymbol* saved = nullptr;
  ASSERT_EQ(written.FindEntry("P", &saved), 0);
  EXPECT_STREQ(saved->GetDescription(), "changed port") << "the library file holds the saved symbol";
  CSchObject* port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  ASSERT_NE(port->GetSymbol(), nullptr);
  EXPECT_STREQ(port->GetSymbol()->GetDescription(), "changed port");
  EXPECT_EQ(port->GetSymbol()->GetWidth(), 40);
}

// The symbol wizard's model-library road run to its save into the
// configured library the open design uses (libs/parts.slb, loaded at
// start-up): the file gets the wizard's symbol for the diode model and
// keeps the port symbol it held, and the program's loaded copy of the
// library is read again, so that the new symbol can be found there and
// the design's port still has its definition. The pages are clicked as a
// user does: entry page (from a model library), model library, symbol
// library, the replace page (the library exists), the subcircuit page (no
// subcircuits) and Finish on the save page.
TEST_F(DrevnaLibraryReload, TheSymbolWizardSavesIntoALoadedLibraryAndTheProgramReadsItAgain) {
  dir_.write("work/models.lib", ".model D1N4148 D(IS=2.52n RS=.568)\n");
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  ASSERT_NE(drevna_program::OpenNewSymbolWindow(app_), nullptr);
  const std::string path = dir_.win("libs/parts.slb");
  ASSERT_NE(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), nullptr) << "the configured library is loaded";
  const std::string counts = RunModelLibraryWizard(path);

  // One model, no symbol of its name in the library yet.
  EXPECT_NE(counts.find("symbols for 1 of the models"), std::string::npos) << counts;
  EXPECT_NE(counts.find("identical names is 0."), std::string::npos) << counts;
  for (const std::string& box : td::MessageBoxLog()) ADD_FAILURE() << "message box: " << box;

  CSymbolLibrary written;
  ASSERT_EQ(written.Read(CPathName(path.c_str())), 0);
  CSymbol* diode = nullptr;
  CSymbol* kept = nullptr;
  EXPECT_EQ(written.FindEntry("D1N4148", &diode), 0) << "the library file holds the wizard's symbol";
  ASSERT_EQ(written.FindEntry("P", &kept), 0) << "and the symbol it held before";
  EXPECT_STREQ(kept->GetDescription(), "interface port");

  CLibraryFile* loaded = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(loaded, nullptr);
  auto* symbols = dynamic_cast<CSymbolLibrary*>(loaded);
  ASSERT_NE(symbols, nullptr);
  CSymbol* found = nullptr;
  EXPECT_EQ(symbols->FindEntry("D1N4148", &found), 0) << "the program's copy was read again";
  CSchObject* port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  ASSERT_NE(port->GetSymbol(), nullptr);
  EXPECT_STREQ(port->GetSymbol()->GetDescription(), "interface port");
}

// The same road into a symbol library that does not exist yet: the wizard
// makes the file, and configuring it loads it into the program (first in
// the search order, as a newly configured library goes), so that its new
// symbol can be found; the library the design uses stays loaded and the
// port keeps its definition.
TEST_F(DrevnaLibraryReload, TheSymbolWizardsNewLibraryIsLoadedWhenItIsConfigured) {
  dir_.write("work/models.lib", ".model D1N4148 D(IS=2.52n RS=.568)\n");
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  ASSERT_NE(drevna_program::OpenNewSymbolWindow(app_), nullptr);
  const std::string path = dir_.win("libs/made.slb");
  ASSERT_EQ(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), nullptr);
  const std::string question = RunModelLibraryWizard(path);

  EXPECT_NE(question.find("does not exist"), std::string::npos) << question;
  for (const std::string& box : td::MessageBoxLog()) ADD_FAILURE() << "message box: " << box;
  CSymbolLibrary written;
  ASSERT_EQ(written.Read(CPathName(path.c_str())), 0) << "the wizard made the library file";
  CSymbol* diode = nullptr;
  EXPECT_EQ(written.FindEntry("D1N4148", &diode), 0);

  CLibraryFile* loaded = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(loaded, nullptr) << "the new library was loaded when it was configured";
  EXPECT_EQ(GetSymbolLibraryRegistry()->GetAt(0), loaded);
  auto* symbols = dynamic_cast<CSymbolLibrary*>(loaded);
  ASSERT_NE(symbols, nullptr);
  CSymbol* found = nullptr;
  EXPECT_EQ(symbols->FindEntry("D1N4148", &found), 0);
  EXPECT_NE(GetSymbolLibraryRegistry()->FindByPath(dir_.win("libs/parts.slb").c_str()), nullptr);
  CSchObject* port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  ASSERT_NE(port->GetSymbol(), nullptr);
  EXPECT_STREQ(port->GetSymbol()->GetDescription(), "interface port");
}

// A symbol "name" of the type letter with one pin "1" at its origin.
std::string PinnedBody(const std::string& name, char type) {
  return "*symbol " + name + "\nd one pin\n@type " + std::string(1, type) +
         " 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 20 10 0 0 12\n";
}

// Edit Symbol on a placed part opens the symbol window on a copy of the
// part's library of its own, not on the program's loaded copy: a reload of
// the program's copy (as after a write of the file) frees nothing the
// window holds, and the window keeps its library and symbol.
TEST_F(DrevnaLibraryReload, ASymbolWindowOnAPartHoldsACopyOfItsOwnThroughAReload) {
  dir_.write("libs/parts.slb", LibraryText({{"SW", PinnedBody("SW", 'p')}, {"P", PortBody("interface port", 20)}}));
  dir_.write("work/switch.sch", DesignFileText({"*page 1 0 0 0 iA\n@parts\npart 1 SW 100 100 h\n"}, 2));
  ASSERT_TRUE(Start({dir_.win("work/switch.sch")}));
  g_warnUndoRedoSymlib.m_value = 0;
  CSchPage* page = FirstPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetPartList()->GetCount(), 1);
  auto* part = static_cast<CSchObject*>(page->GetPartList()->GetHead()->data);
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  view->GetPageContext()->selection.Add(part, 0);
  app_->mainFrame->SendMessage(WM_COMMAND, 33008, 0);  // Edit Symbol
  td::RunUntilIdle();
  auto* symbolView = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
  ASSERT_NE(symbolView, nullptr);
  CSymEditContext* shown = symbolView->GetContext();
  ASSERT_TRUE(shown && shown->symbolLibrary && shown->symbol);
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* library = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(PathCompare(shown->symbolLibrary->GetPath(), path.c_str()), 0);
  ASSERT_NE(shown->symbolLibrary, library) << "the window shares the program's copy";
  EXPECT_TRUE(shown->ownsLibraries);
  CSymbolLibrary* own = shown->symbolLibrary;

  dir_.write("libs/parts.slb", LibraryText({{"SW", PinnedBody("SW", 'p')}, {"P", PortBody("new port", 30)}}));
  EXPECT_EQ(app_->ReloadLibrariesAndUpdate(library, nullptr), 0);
  EXPECT_NE(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), library) << "the program took a fresh copy";
  EXPECT_EQ(symbolView->GetContext()->symbolLibrary, own);
  EXPECT_STREQ(symbolView->GetContext()->symbol->GetName(), "SW");
}

// The library's symbols change their type letters: SW from a component
// (p) to a No Connect (c), still a part; P from one port kind (h) to
// another (g); Q from a port (h) to a component (p). After the program's
// reload SW is still a part, joined to its wire, P still a port and Q is a
// part now, each with its id and place; the saved design holds them so.
// The expected records are the page block's layouts: "part" and "port"
// records "id symbol x y orientation", and the junction of SW's pin 1
// with wire 2 ("j 100 100", "+ p 1 1", "+ w 2").
TEST_F(DrevnaLibraryReload, ASymbolOfAnotherTypeMakesTheInstanceItsTypeWantsAndIsSavedSo) {
  dir_.write("libs/parts.slb",
             LibraryText({{"SW", PinnedBody("SW", 'p')}, {"P", PinnedBody("P", 'h')}, {"Q", PinnedBody("Q", 'h')}}));
  const std::string block =
      "*page 1 0 0 0 iA\n@ports\nport 4 P 300 100 h\nport 5 Q 300 200 h\n@parts\npart 1 SW 100 100 h\n"
      "@conn\nw 2\ns 100 100 200 100 3\n@junction\nj 100 100\n+ p 1 1\n+ w 2\n";
  dir_.write("work/switch.sch", DesignFileText({block}, 6));
  ASSERT_TRUE(Start({dir_.win("work/switch.sch")}));
  CSchPage* page = FirstPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetPartList()->GetCount(), 1);
  ASSERT_EQ(page->GetPortList()->GetCount(), 2);
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* library = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(library, nullptr);

  dir_.write("libs/parts.slb",
             LibraryText({{"SW", PinnedBody("SW", 'c')}, {"P", PinnedBody("P", 'g')}, {"Q", PinnedBody("Q", 'p')}}));
  // The library was read: 0, whatever the update of the designs answered
  // (2941 "Symbol type(s) have changed.  Fixup was done" here, the answer
  // of a replacement by another class, reported to the message viewer).
  EXPECT_EQ(app_->ReloadLibrariesAndUpdate(library, nullptr), 0);
  page = FirstPage();
  ASSERT_NE(page, nullptr);
  // The instance of an id in a page list.
  auto find = [](CPtrDList* list, unsigned long id) -> CSchObject* {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      if (static_cast<CSchObject*>(n->data)->GetId() == id) return static_cast<CSchObject*>(n->data);
    return nullptr;
  };
  CSchObject* sw = find(page->GetPartList(), 1);
  CSchObject* p = find(page->GetPortList(), 4);
  CSchObject* q = find(page->GetPartList(), 5);
  ASSERT_NE(sw, nullptr);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_NE(dynamic_cast<CPartInstance*>(sw), nullptr);
  EXPECT_EQ(sw->GetSymbol()->GetType(), 'c');
  EXPECT_EQ(*sw->GetPosition(), CSchPoint(100, 100));
  EXPECT_NE(dynamic_cast<CPortInstance*>(p), nullptr);
  EXPECT_EQ(p->GetSymbol()->GetType(), 'g');
  EXPECT_NE(dynamic_cast<CPartInstance*>(q), nullptr);
  EXPECT_EQ(*q->GetPosition(), CSchPoint(300, 200));
  EXPECT_EQ(page->GetPortList()->GetCount(), 1);
  EXPECT_EQ(page->GetTitleBlockList()->GetCount(), 0) << "nothing became an annotation object";

  CPageEditContext* context = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(app_->schematicCommands->OnSave(context), 0);
  const std::string saved = dir_.read("work/switch.sch");
  const std::size_t at = saved.find("*page 1");
  ASSERT_NE(at, std::string::npos) << saved;
  const std::string written = saved.substr(at);
  for (const char* line : {"\nport 4 P 300 100 h\n", "\npart 1 SW 100 100 h\n", "\npart 5 Q 300 200 h\n",
                           "\nj 100 100\n+ p 1 1\n+ w 2\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
  const std::size_t parts = written.find("@parts");
  ASSERT_NE(parts, std::string::npos);
  EXPECT_LT(written.find("port 4 P"), parts) << "P stays in the port section";
  EXPECT_GT(written.find("part 5 Q"), parts) << "Q moved to the part section";
}

// The update of the open designs answers the first answer of a loaded
// page, except that a real error of a later page replaces a "symbol
// definition changed" (2907) met before it, and 2907 alone becomes 0. One
// page holds the port P whose definition changes (2907), the other a part
// of the symbol GONE that no library holds (2814 "Cannot find symbol:",
// shown by the placeholder UNKNOWN); in either order the update answers
// 2814.
TEST_F(DrevnaLibraryReload, ARealErrorOfAnyPageIsTheUpdatesAnswer) {
  const std::string portPage = PortRecord(1, "P", 100, 100, nullptr);
  const std::string gonePart = "@parts\npart 2 GONE 200 100 h\n";
  const std::string unknown = "*symbol UNKNOWN\nd placeholder\n@type p 8.0\n@graphics 20 10 0 0 12\n";
  for (const bool portFirst : {true, false}) {
    SCOPED_TRACE(portFirst ? "the changed port on page 1" : "the missing symbol on page 1");
    dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("interface port", 20)}, {"UNKNOWN", unknown}}));
    const std::string one = portFirst ? PortPage(1, portPage) : "*page 1 0 0 0 iA\n" + gonePart;
    const std::string two = portFirst ? "*page 2 0 0 0 iA\n" + gonePart : PortPage(2, portPage);
    dir_.write("work/mixed.sch", DesignFileText({one, two}, 3));
    ASSERT_TRUE(Start({dir_.win("work/mixed.sch")}));
    POSITION at = app_->schematicTemplate->GetFirstDocPosition();
    auto* doc = at ? dynamic_cast<CDrevnaDoc*>(app_->schematicTemplate->GetNextDoc(at)) : nullptr;
    ASSERT_TRUE(doc && doc->design);
    CSchPage* second = nullptr;
    doc->design->GetPage(2, &second, 0);
    ASSERT_NE(second, nullptr);
    CSchPage* first = FirstPage();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetPortList()->GetCount() + second->GetPortList()->GetCount(), 1);

    const std::string path = dir_.win("libs/parts.slb");
    dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("changed port", 40)}, {"UNKNOWN", unknown}}));
    int changed = 0;
    CPtrDList collected;
    ASSERT_EQ(app_->ReloadLibraryByPath(path.c_str(), &changed, &collected), 0);
    ASSERT_EQ(collected.GetCount(), 1);
    auto* before = static_cast<CLibraryFile*>(collected.GetHead()->data);
    collected.RemoveAll();
    EXPECT_EQ(app_->UpdateDesignsWithPrompt(before), 2814);
    CSchObject* port = FirstPort(portFirst ? first : second);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(port->GetSymbol()->GetDescription(), "changed port") << "the change was made all the same";
    drevna_program::StopProgram(app_);
    app_ = nullptr;
  }
}

TEST_F(DrevnaLibraryReload, TheMarkerLibraryReadAgainIsTheMarkerListsAndTheOldOneLeavesEveryList) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  const std::string path = dir_.win("libs/marker.slb");
  CSymbolLibraryList* markers = app_->GetMarkerLibraries();
  ASSERT_EQ(markers->GetCount(), 1);
  CLibraryFile* before = markers->GetAt(0);
  ASSERT_EQ(GetSymbolLibraryRegistry()->opened.FindByPath(path.c_str()), before);

  dir_.write("libs/marker.slb", LibraryText({{"M", PortBody("changed marker", 20)}}));
  int changed = 0;
  CPtrDList collected;
  ASSERT_EQ(app_->ReloadLibraryByPath(path.c_str(), &changed, &collected), 0);
  EXPECT_EQ(changed, 1);
  collected.RemoveAll();
  CLibraryFile* after = GetSymbolLibraryRegistry()->opened.FindByPath(path.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  // The marker list follows the new library as the registry does ...
  ASSERT_EQ(markers->GetCount(), 1);
  EXPECT_EQ(markers->GetAt(0), after);
  // ... and a list still naming the old one (a dialog's, say) loses it
  // when it is freed.
  CSymbolLibraryList stale;
  stale.libraries.AddTail(before);
  EXPECT_EQ(app_->UpdateDesignsWithPrompt(before), 0);
  EXPECT_EQ(stale.GetCount(), 0);
  ASSERT_EQ(markers->GetCount(), 1);
  auto* library = dynamic_cast<CSymbolLibrary*>(markers->GetAt(0));
  ASSERT_NE(library, nullptr);
  char description[40] = "";
  CLibEntry* entry = library->index->FindEntry("M");
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(library->GetDescription(entry, description, sizeof description), 0);
  EXPECT_STREQ(description, "changed marker");
}

TEST_F(DrevnaLibraryReload, ANewerRecoveryCopyOfAnOpenLibraryTakesItsPlaceAndTheDesignFollows) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* before = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(before, nullptr);
  // The recovery copy of the open library, newer than the library.
  dir_.write("libs/parts.slv", LibraryText({{"P", PortBody("recovered port", 30)}}));
  const long now = PathGetFileTime(dir_.win("libs/parts.slv").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(path.c_str(), 1, now - 600), 0);
  CEditWindow* window = app_->GetActiveSchematicView()->GetEditWindow();
  ASSERT_NE(window, nullptr);
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(window->CheckLibraryAutosave(path.c_str(), ".slv", nullptr, nullptr), 0);
  EXPECT_FALSE(PathIsFile(dir_.win("libs/parts.slv").c_str()));
  // The library was read again from the recovered file and the placed
  // port is bound to the new object.
  CLibraryFile* after = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  CSchObject* port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  ASSERT_NE(port->GetSymbol(), nullptr);
  EXPECT_STREQ(port->GetSymbol()->GetDescription(), "recovered port");
  EXPECT_EQ(port->GetSymbol()->GetWidth(), 30);
}

// A recovery copy in which the port symbol P became a component: the
// placed port is fixed up into a part (the update answers 2941), and the
// prompt still says the schematics were updated (28440), as after any
// replaced library.
TEST_F(DrevnaLibraryReload, ARecoveryCopyThatChangesASymbolsTypeStillReportsTheUpdate) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  const std::string path = dir_.win("libs/parts.slb");
  dir_.write("libs/parts.slv", LibraryText({{"P", PinnedBody("P", 'p')}}));
  const long now = PathGetFileTime(dir_.win("libs/parts.slv").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(path.c_str(), 1, now - 600), 0);
  CEditWindow* window = app_->GetActiveSchematicView()->GetEditWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(app_->GetStatusBar(), nullptr);
  app_->GetStatusBar()->prompt.clear();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(window->CheckLibraryAutosave(path.c_str(), ".slv", nullptr, nullptr), 0);
  CSchPage* page = FirstPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetPortList()->GetCount(), 0);
  EXPECT_EQ(page->GetPartList()->GetCount(), 1) << "the port became a part";
  EXPECT_EQ(app_->GetStatusBar()->prompt, "Updated schematics to use new symbols.");
}

TEST_F(DrevnaLibraryReload, TheCurrentSymbolLibraryIsTheOneTheSymbolDocumentEdits) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  const std::string path = dir_.win("libs/parts.slb");
  auto* library = dynamic_cast<CSymbolLibrary*>(GetSymbolLibraryRegistry()->FindByPath(path.c_str()));
  ASSERT_NE(library, nullptr);
  // No symbol library document yet.
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(path.c_str()), 0);
  app_->OnNewSymbolLibrary();
  CView* view = app_->GetSymbolView(1);
  ASSERT_NE(view, nullptr);
  auto* doc = dynamic_cast<CSymDoc*>(view->GetDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(path.c_str()), 0) << "the new document edits no library";
  // The window opens the file: its own copy, not the registry's object.
  ASSERT_EQ(dynamic_cast<CSymView*>(view)->OpenLibrary(path.c_str()), 0);
  ASSERT_NE(doc->GetSymbolLibrary(), nullptr);
  EXPECT_NE(doc->GetSymbolLibrary(), library);
  // Paths compare as the system compares them: case and '/' alike.
  std::string other = path;
  for (char& c : other) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string path;
    int expected;
  } cases[] = {{path, 1}, {other, 1}, {dir_.win("libs/marker.slb"), 0}};
  for (const auto& c : cases) EXPECT_EQ(app_->IsCurrentSymbolLibrary(c.path.c_str()), c.expected) << c.path;
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(nullptr), 0);
}

TEST_F(DrevnaLibraryReload, ReloadAndUpdateInOneStepAndAnUnreadableFileKeepsTheOldLibrary) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* library = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(library, nullptr);

  ASSERT_EQ(std::remove(dir_.host("libs/parts.slb").c_str()), 0);  // gone: cannot be read
  int changed = 1;
  EXPECT_NE(app_->ReloadLibraryPair(library, nullptr, &changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), library);
  EXPECT_STREQ(FirstPort(FirstPage())->GetSymbol()->GetDescription(), "interface port");

  dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("third port", 30)}}));
  EXPECT_EQ(app_->ReloadLibrariesAndUpdate(library, nullptr), 0);
  EXPECT_NE(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), library);
  EXPECT_STREQ(FirstPort(FirstPage())->GetSymbol()->GetDescription(), "third port");
  EXPECT_EQ(FirstPort(FirstPage())->GetSymbol()->GetWidth(), 30);
}

TEST_F(DrevnaLibraryReload, DetachingALibraryTakesItOutOfTheListsAndHandsItBack) {
  ASSERT_TRUE(Start());
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* library = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  if (!library) {
    app_->LoadPartLibraries();
    library = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  }
  ASSERT_NE(library, nullptr);
  int changed = 0;
  CPtrDList collected;
  EXPECT_EQ(app_->DetachLibraryByPath(path.c_str(), &changed, &collected), 0);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(collected.GetCount(), 1);
  EXPECT_EQ(collected.GetHead()->data, library);
  EXPECT_EQ(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), nullptr);
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.FindByPath(path.c_str()), nullptr);
  collected.RemoveAll();
  delete library;
}

TEST_F(DrevnaLibraryReload, TheIrreversibleQuestionsFollowTheirSettings) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  CSchPage* page = FirstPage();
  ASSERT_NE(page, nullptr);
  CPageEditContext context;
  context.currentPage = page;
  std::vector<std::string> shown;
  // Answers the next question: the box ticked or not, OK or Cancel.
  auto answer = [&shown](bool tick, int button) {
    td::QueueDialogScript([&shown, tick, button](HWND dlg) {
      char text[512] = "";
      GetDlgItemText(dlg, 601, text, sizeof text);
      shown.push_back(text);
      if (tick) SendMessage(GetDlgItem(dlg, 201), BM_SETCHECK, BST_CHECKED, 0);
      SendMessage(GetDlgItem(dlg, button), BM_CLICK, 0, 0);
    });
  };
  const struct {
    int warnUndoRedo, loseUndo, level;
    const char* question;  // null: none asked
  } cases[] = {
      {0, 0, 5, nullptr},
      {0, 1, 1, nullptr},  // no undo step and WarnUndoRedo off: nothing to ask
      {0, 1, 2, nullptr},  // one undo step (level 2) and WarnUndoRedo off: nothing to ask
      {1, 1, 1, "This operation cannot be undone.\r\nContinue?"},
      {1, 1, 2, "This operation cannot be undone.\r\nContinue?"},
      {0, 1, 3, "This operation cannot be undone and undo information will be lost.\r\nContinue?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    g_warnUndoRedo.m_value = c.warnUndoRedo;
    g_warnUndoRedoLoseUndo.m_value = c.loseUndo;
    page->SetEditLevel(c.level);
    shown.clear();
    if (c.question) answer(false, IDOK);
    EXPECT_EQ(app_->ConfirmIrreversible(&context), 1);
    if (c.question) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.question);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
  td::ClearDialogScripts();

  // Cancel stops; the box ticked with OK turns the setting off, changed.
  g_warnUndoRedoLoseUndo.m_value = 1;
  g_warnUndoRedoLoseUndo.m_changed = 0;
  page->SetEditLevel(3);
  answer(false, IDCANCEL);
  EXPECT_EQ(app_->ConfirmIrreversible(&context), 0);
  EXPECT_EQ(g_warnUndoRedoLoseUndo.m_value, 1);
  EXPECT_EQ(g_warnUndoRedoLoseUndo.m_changed, 0);
  answer(true, IDOK);
  EXPECT_EQ(app_->ConfirmIrreversible(&context), 1);
  EXPECT_EQ(g_warnUndoRedoLoseUndo.m_value, 0);
  EXPECT_EQ(g_warnUndoRedoLoseUndo.m_changed, 1);

  // The library question has its own setting.
  g_warnUndoRedoSymlib.m_value = 0;
  EXPECT_EQ(app_->ConfirmLibraryChange(), 1);
  g_warnUndoRedoSymlib.m_value = 1;
  g_warnUndoRedoSymlib.m_changed = 0;
  shown.clear();
  answer(true, IDOK);
  EXPECT_EQ(app_->ConfirmLibraryChange(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "Making changes to a library used by any displayed pages will result in undo/redo information being "
            "lost.  Continue?");
  EXPECT_EQ(g_warnUndoRedoSymlib.m_value, 0);
  EXPECT_EQ(g_warnUndoRedoSymlib.m_changed, 1);
  page->SetEditLevel(1);
}

// A selected port whose definition changed is rebuilt by the update; the
// selection follows the new port, and that is no error: the update of a
// changed port definition (2907) answers 0, as it does without a selection.
TEST_F(DrevnaLibraryReload, ASelectionThatFollowsTheUpdateIsNoError) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  CSchObject* port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  CPageEditContext* context = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(context, nullptr);
  context->selection.Add(port, 0);
  ASSERT_EQ(context->selection.objects.GetCount(), 1);

  dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("changed port", 40)}}));
  const std::string path = dir_.win("libs/parts.slb");
  int changed = 0;
  CPtrDList collected;
  ASSERT_EQ(app_->ReloadLibraryByPath(path.c_str(), &changed, &collected), 0);
  collected.RemoveAll();
  EXPECT_EQ(app_->UpdateDesignsForNewSymbols(), 0);
  CSchObject* now = FirstPort(FirstPage());
  ASSERT_NE(now, nullptr);
  EXPECT_STREQ(now->GetSymbol()->GetDescription(), "changed port");
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  EXPECT_EQ(context->selection.objects.GetHead()->data, now) << "the selection holds the page's port";
}

// Objects copied to the program's clipboard hold symbols of the loaded
// libraries; the program's end empties the clipboard before those go.
TEST_F(DrevnaLibraryReload, TheProgramsEndEmptiesTheClipboard) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  CSchObject* port = FirstPort(FirstPage());
  ASSERT_NE(port, nullptr);
  GetProgramClipboard().Add(std::make_unique<CMarker>("M", port->GetSymbol(), 0));
  ASSERT_FALSE(GetProgramClipboard().IsEmpty());
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  EXPECT_TRUE(GetProgramClipboard().IsEmpty());
}

// Two windows on the page of ports.sch, the first one's selection holding
// the port. The second window rotates the port, so both selections follow
// the rotated version; an undo then reaches the page without the windows
// being resynced (as it does from outside the window's own commands), so
// both selections still hold the rotated version, now undone history. The
// library update drops that history from the page: afterwards every
// selection holds only objects the page still shows (the port as it was
// before the rotation), never the version the update freed.
TEST_F(DrevnaLibraryReload, SelectionsOfEveryWindowLeaveTheVersionsTheUpdateFrees) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  drevna_windows::PortInTwoWindows rotation;
  ASSERT_NO_FATAL_FAILURE(RotateThePortInTwoWindows(&rotation));
  auto [one, two, page, port] = rotation;
  ASSERT_EQ(one->selection.objects.GetCount(), 1);
  void* rotated = one->selection.objects.GetHead()->data;
  ASSERT_NE(rotated, static_cast<void*>(port)) << "the rotation did not rebuild the port";
  ASSERT_EQ(page->Undo(nullptr), 1);
  ASSERT_EQ(FirstPort(page), port) << "the undo brings the port back";
  ASSERT_EQ(one->selection.objects.GetHead()->data, rotated) << "the first window was not resynced";

  dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("changed port", 40)}}));
  CLibraryFile* library = GetSymbolLibraryRegistry()->FindByPath(dir_.win("libs/parts.slb").c_str());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(app_->ReloadLibrariesAndUpdate(library, nullptr), 0);
  // The objects the page shows after the update.
  auto shown = [page](void* object) {
    for (CPageObjList* list : {page->GetPartList(), page->GetPortList(), page->GetWireList()}) {
      CObjFilterIter it(list, 1);
      for (CSchObject* o = it.First(); o; o = it.Next())
        if (o == object) return true;
    }
    return false;
  };
  for (CPageEditContext* context : {one, two}) {
    SCOPED_TRACE(context == one ? "first window" : "second window");
    ASSERT_EQ(context->selection.objects.GetCount(), 1);
    EXPECT_EQ(context->selection.objects.GetHead()->data, static_cast<void*>(FirstPort(page)));
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) EXPECT_TRUE(shown(n->data));
  }
  EXPECT_STREQ(FirstPort(page)->GetSymbol()->GetDescription(), "changed port");
}

// The update's answer when a selected object was rebuilt as another
// class: the part SW keeps its type and changes its definition (its page's
// answer is 2907, met first: parts come before ports), the selected port Q
// becomes a component and so a part. The selection follows Q to the part
// that now stands for it; that is no error, so 2907 alone becomes 0.
TEST_F(DrevnaLibraryReload, ASelectedPortRebuiltAsAPartLeavesTheUpdateWithoutError) {
  dir_.write("libs/parts.slb", LibraryText({{"SW", PinnedBody("SW", 'p')}, {"Q", PinnedBody("Q", 'h')}}));
  dir_.write("work/switch.sch",
             DesignFileText({"*page 1 0 0 0 iA\n@ports\nport 5 Q 300 200 h\n@parts\npart 1 SW 100 100 h\n"}, 6));
  ASSERT_TRUE(Start({dir_.win("work/switch.sch")}));
  CSchPage* page = FirstPage();
  ASSERT_NE(page, nullptr);
  CSchObject* port = FirstPort(page);
  ASSERT_NE(port, nullptr);
  CPageEditContext* context = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(context, nullptr);
  context->selection.Add(port, 0);

  std::string changedSw = PinnedBody("SW", 'p');
  changedSw.replace(changedSw.find("one pin"), 7, "changed");
  dir_.write("libs/parts.slb", LibraryText({{"SW", changedSw}, {"Q", PinnedBody("Q", 'p')}}));
  int changed = 0;
  CPtrDList collected;
  ASSERT_EQ(app_->ReloadLibraryByPath(dir_.win("libs/parts.slb").c_str(), &changed, &collected), 0);
  collected.RemoveAll();
  EXPECT_EQ(app_->UpdateDesignsForNewSymbols(), 0);
  page = FirstPage();
  EXPECT_EQ(page->GetPortList()->GetCount(), 0);
  CSchObject* q = nullptr;
  for (CPtrDListNode* n = page->GetPartList()->GetHead(); n; n = n->next)
    if (static_cast<CSchObject*>(n->data)->GetId() == 5) q = static_cast<CSchObject*>(n->data);
  ASSERT_NE(q, nullptr) << "Q became a part";
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  EXPECT_EQ(context->selection.objects.GetHead()->data, static_cast<void*>(q));
}

// The update's "Updating schematics to use new symbols..." is a prompt of
// the current edit window: with PROMPT on it is shown and cleared again
// (the prompt pane ends empty); with PROMPT off the edit windows show no
// prompts, so the pane keeps what it held.
TEST_F(DrevnaLibraryReload, TheUpdatesPromptIsTheEditWindowsAndFollowsThePromptSetting) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  CEditWindow* window = app_->GetActiveSchematicView()->GetEditWindow();
  ASSERT_NE(window, nullptr);
  CEditWindow::MakeCurrent(window);
  CMainStatusBar* bar = app_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  const int promptWas = g_prompt.m_value;
  const struct {
    int prompt;
    const char* after;
  } cases[] = {{1, ""}, {0, "earlier text"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    g_prompt.m_value = c.prompt;
    bar->SetPrompt("earlier text");
    EXPECT_EQ(app_->UpdateDesignsWithPrompt(nullptr), 0);
    EXPECT_EQ(bar->prompt, c.after);
  }
  g_prompt.m_value = promptWas;
}

}  // namespace drevna_library_reload_test
}  // namespace
