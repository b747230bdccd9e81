// The library texts other suite programs send the running program, end to
// end: the real hub (quenta, a child of the test), the program in the
// test's process, and a listener (kstv-ipc-peer) registered on the hub as
// the model editor, which posts each text to the program as the model
// editor and the design manager do. Each test waits for the effect the
// text must have: a library rewritten on disk is read again and the open
// design's port shows the new symbol; a deleted library leaves the
// program; the library files are let go; a library added to the
// configured list is loaded. The expected descriptions and widths are the
// ones the test writes into the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/design_text.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_library_texts_test {

namespace td = kstv::testdriver;

constexpr WPARAM kCopy = 57634;  // Edit > Copy

// A port symbol with its description and drawing width.
std::string PortBody(const std::string& name, const std::string& description, int width) {
  return "*symbol " + name + "\nd " + description + "\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n" +
         "a 0 u 0 0 0 10 hln 100 ERC=i\n@graphics " + std::to_string(width) + " 10 0 0 12\n";
}
std::string PortBody(const std::string& description, int width) { return PortBody("P", description, width); }

class DrevnaLibraryTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    td::ClearMessageBoxLog();
    dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("interface port", 20)}}));
    dir_.write("libs/marker.slb", LibraryText({{"M", PortBody("M", "marker", 20)}}));
    // The symbol that stands in for one no library has.
    dir_.write("libs/standard.slb", LibraryText({{"UNKNOWN", PortBody("UNKNOWN", "unknown symbol", 30)}}));
    dir_.write("windows/kstv.ini", IniText(""));
    dir_.write("work/ports.sch", DesignFileText({PortPage(1, PortRecord(1, "P", 100, 100, nullptr))}, 2));
    const std::string bin = kstv::testing::BinaryDir() + "/bin/";
    ASSERT_GT(children_.Spawn({bin + "quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), dir_.win("work/ports.sch")}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the program did not register with the hub";
    const std::string log = dir_.host("work/parts.log");
    ASSERT_GT(children_.Spawn({bin + "kstv-ipc-peer", "Parts", log}), 0);
    const std::string registered = hub_peer::RegistrationLine(log, 20000);
    ASSERT_FALSE(registered.empty()) << "the listener did not register";
    std::sscanf(registered.c_str(), "REGISTERED %lx", &peer_);
    ASSERT_NE(peer_, 0ul);
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    app_ = nullptr;
    drevna_program::EndViewerOfDesktop();
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // The suite ini file: the library path, the marker library and the
  // configured list (LIB1, LIB2 and the extra lines).
  std::string IniText(const std::string& more) {
    return "[KESTRAVA]\r\nLIBPATH=" + dir_.win("libs") +
           "\r\n[Tornvik]\r\nmarkerlib=marker.slb\r\n[PART LIBS]\r\nLIB1=parts.slb\r\nLIB2=standard.slb\r\n" +
           more;
  }
  // The listener posts text to the program through the hub, as the model
  // editor sends its library texts.
  void SendFromModelEditor(const std::string& text) {
    char head[64];
    std::snprintf(head, sizeof head, "peer:notify %lx 30 ", static_cast<unsigned long>(IpcOwnId()));
    IpcNotify(kIpcCmdAppText, (head + text).c_str(), HwndFromId(static_cast<DWORD>(peer_)));
  }
  // The first port of the open design's first page.
  CSchObject* Port() {
    POSITION p = app_->schematicTemplate->GetFirstDocPosition();
    auto* doc = p ? dynamic_cast<CDrevnaDoc*>(app_->schematicTemplate->GetNextDoc(p)) : nullptr;
    CSchPage* page = nullptr;
    if (doc && doc->design) doc->design->FindLoadedPage(1, &page);
    CPtrDListNode* n = page ? page->GetPortList()->GetHead() : nullptr;
    return n ? static_cast<CSchObject*>(n->data) : nullptr;
  }
  std::string PortDescription() {
    CSchObject* port = Port();
    return port && port->GetSymbol() ? port->GetSymbol()->GetDescription() : "";
  }
  std::string Quoted(const std::string& rel) { return "\"" + dir_.win(rel) + "\""; }
  bool Exists(const std::string& rel) { return PathIsFile(dir_.win(rel).c_str()) == 1; }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CDrevnaApp* app_ = nullptr;
  unsigned long peer_ = 0;
};

// Two libraries named, one of them not loaded here: the loaded one is read
// again and the placed port takes the new definition; the other is passed
// over. A copy of the port on the clipboard keeps the old definition until
// it is pasted, and the old library object with it: the auto-copy name the
// test gives that object is a file its deletion removes.
TEST_F(DrevnaLibraryTexts, LibraryChangeReadsTheLibraryAgainAndThePlacedPortFollows) {
  const std::string path = dir_.win("libs/parts.slb");
  ASSERT_EQ(PortDescription(), "interface port");
  CLibraryFile* before = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(before, nullptr);
  dir_.write("work/old-parts.slv", "witness\n");
  before->autoCopyPath = dir_.win("work/old-parts.slv").c_str();
  CPageEditContext* context = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(context, nullptr);
  context->selection.Add(Port(), 0);
  app_->mainFrame->SendMessage(WM_COMMAND, kCopy, 0);
  td::RunUntilIdle();
  ASSERT_EQ(GetProgramClipboard().Objects().size(), 1u);
  dir_.write("libs/parts.slb", LibraryText({{"P", PortBody("changed port", 40)}}));
  SendFromModelEditor("LibraryChange " + Quoted("libs/other.slb") + " " + Quoted("libs/parts.slb"));
  ASSERT_TRUE(td::WaitUntil([&] { return PortDescription() == "changed port"; }, 20000))
      << "the port still shows \"" << PortDescription() << "\"";
  EXPECT_EQ(Port()->GetSymbol()->GetWidth(), 40);
  const CLibraryFile* after = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  ASSERT_TRUE(Exists("work/old-parts.slv")) << "the old library went while the clipboard holds its symbol";
  CSymbol* copied = GetProgramClipboard().Objects().front()->GetSymbol();
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(copied->GetDescription(), "interface port");

  // A library that cannot be read stays as it was, and the user is told.
  dir_.write("libs/parts.slb", "no library\n");
  SendFromModelEditor("LibraryChange " + Quoted("libs/parts.slb"));
  ASSERT_TRUE(td::WaitUntil([] { return !td::MessageBoxLog().empty(); }, 20000)) << "no warning about the read";
  EXPECT_NE(td::MessageBoxLog().front().find(path), std::string::npos) << td::MessageBoxLog().front();
  EXPECT_EQ(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), after);
  EXPECT_EQ(PortDescription(), "changed port");
  // The clipboard outlives the program in this process. Without the copy
  // nothing holds the old library: it goes at the latest with the program.
  GetProgramClipboard().Clear();
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  EXPECT_FALSE(Exists("work/old-parts.slv"));
}

// The port's library deleted: the port takes the standing-in "UNKNOWN"
// symbol. That library deleted as well, nothing can stand in: the port
// keeps drawing with the symbol it has (its library object stays while it
// does).
TEST_F(DrevnaLibraryTexts, LibraryDeleteLetsTheLibraryGoAndThePortTakesTheStandIn) {
  const std::string path = dir_.win("libs/parts.slb");
  ASSERT_NE(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), nullptr);
  SendFromModelEditor("LibraryDelete " + Quoted("libs/parts.slb"));
  ASSERT_TRUE(td::WaitUntil([&] { return GetSymbolLibraryRegistry()->FindByPath(path.c_str()) == nullptr; }, 20000))
      << "the library is still configured";
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.FindByPath(path.c_str()), nullptr);
  EXPECT_EQ(PortDescription(), "unknown symbol");
  EXPECT_EQ(Port()->GetSymbol()->GetWidth(), 30);

  const std::string standard = dir_.win("libs/standard.slb");
  SendFromModelEditor("LibraryDelete " + Quoted("libs/standard.slb"));
  ASSERT_TRUE(
      td::WaitUntil([&] { return GetSymbolLibraryRegistry()->FindByPath(standard.c_str()) == nullptr; }, 20000))
      << "the standard library is still configured";
  EXPECT_EQ(PortDescription(), "unknown symbol");
  InvalidateRect(app_->GetActiveSchematicView()->m_hWnd, nullptr, TRUE);
  td::RunUntilIdle();

  // The marker library goes too, from the Markers menu's list as well,
  // although a marker of its on the clipboard still holds one of its
  // symbols (so the object itself stays until the marker goes: the test's
  // auto-copy name for it is a file its deletion removes).
  const std::string marker = dir_.win("libs/marker.slb");
  auto* markers = dynamic_cast<CSymbolLibrary*>(GetSymbolLibraryRegistry()->opened.FindByPath(marker.c_str()));
  ASSERT_NE(markers, nullptr);
  ASSERT_EQ(app_->GetMarkerLibraries()->GetCount(), 1);
  CSymbol* symbol = nullptr;
  ASSERT_EQ(markers->FindEntry("M", &symbol), 0);
  GetProgramClipboard().Add(std::make_unique<CMarker>("M", symbol, 0));
  dir_.write("work/old-marker.slv", "witness\n");
  markers->autoCopyPath = dir_.win("work/old-marker.slv").c_str();
  SendFromModelEditor("LibraryDelete " + Quoted("libs/marker.slb"));
  ASSERT_TRUE(td::WaitUntil(
      [&] { return GetSymbolLibraryRegistry()->opened.FindByPath(marker.c_str()) == nullptr; }, 20000))
      << "the marker library is still open";
  EXPECT_EQ(app_->GetMarkerLibraries()->GetCount(), 0);
  EXPECT_TRUE(Exists("work/old-marker.slv")) << "the library went while the clipboard holds its symbol";
  GetProgramClipboard().Clear();
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  EXPECT_FALSE(Exists("work/old-marker.slv"));
}

TEST_F(DrevnaLibraryTexts, CloseFileLetsGoOfTheLibraryFiles) {
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* library = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(library, nullptr);
  ASSERT_NE(library->file, nullptr);
  // The port's symbol was read from it: the file is open.
  ASSERT_EQ(library->file->m_state, MF_STATE_OPEN);
  SendFromModelEditor("CloseFile " + Quoted("libs/parts.slb"));
  ASSERT_TRUE(td::WaitUntil([&] { return library->file->m_state == MF_STATE_SUSPENDED; }, 20000))
      << "the library's file is still open";
  // The library itself stays, and reopens its file on the next use.
  EXPECT_EQ(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), library);
  EXPECT_EQ(PortDescription(), "interface port");
}

TEST_F(DrevnaLibraryTexts, LibraryListChangedLoadsALibraryAddedToTheConfiguredList) {
  const std::string path = dir_.win("libs/more.slb");
  dir_.write("libs/more.slb", LibraryText({{"Q", PortBody("Q", "more", 20)}}));
  dir_.write("windows/kstv.ini", IniText("LIB3=more.slb\r\n"));
  ASSERT_EQ(GetSymbolLibraryRegistry()->FindByPath(path.c_str()), nullptr);
  SendFromModelEditor("LibraryListChanged");
  ASSERT_TRUE(td::WaitUntil([&] { return GetSymbolLibraryRegistry()->FindByPath(path.c_str()) != nullptr; }, 20000))
      << "the added library was not loaded";
  EXPECT_NE(GetSymbolLibraryRegistry()->FindByPath(dir_.win("libs/parts.slb").c_str()), nullptr);
  EXPECT_EQ(PortDescription(), "interface port");
}

}  // namespace drevna_library_texts_test
}  // namespace
