// The application texts and board selections the editor receives: the
// keyword table, the guard on texts that change files or start programs,
// the answers the senders get, and the walk of a board selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "schematic/links/tests/links_hub.h"
#include "schematic/links/tests/received_texts_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace received_texts_test {

namespace td = kstv::testdriver;
using Calls = std::vector<std::string>;

// The base fixture supplies the recording flow `flow_` and the helpers that start the hub, the
// tools and the listeners. Each test sets what `flow_` answers, sends texts, then compares
// `flow_.calls`.
class ReceivedTextsTest : public links_hub::LinksHubTest {};

// Each row is one text with its answer and its operations. Keywords match in any case:
// "checknetlist d.sch" runs CheckNetlist, and "Sorvan" fills in for the missing second word. A
// wrong word count gives 2634 and no call, while an unknown keyword gives 0 and no call.
TEST_F(ReceivedTextsTest, KeywordsWordCountsAndTheirOperations) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD peer = StartListener("Trazelon");  // a registered suite program
  const struct {
    const char* text;
    int result;
    // The whole log is compared, in order, so an extra or a swapped call fails the row too.
    // "LibraryDelete a.slb used.slb" ends with one UpdateDesigns because the flow says true for a
    // name containing "used"; "LibraryChange a.slb" gets false and logs none.
    Calls calls;
  } cases[] = {
      {"", 2634, {}},
      {" \t\r\n", 2634, {}},
      {"Unknown a b", 0, {}},
      {"checknetlist d.sch", 0, {"CheckNetlist d.sch Sorvan"}},
      {"CheckNetlist \"my d.sch\" Mirtel", 0, {"CheckNetlist my d.sch Mirtel"}},
      {"CheckNetlist", 2634, {}},
      {"CheckNetlist a b c", 2634, {}},
      {"STARTPROBEFILE d.sch", 0, {"StartZovadFile d.sch"}},
      {"OKtoAddTraces d.dat", 0, {"OkToAddTraces d.dat"}},
      {"OKtoAddTraces", 2634, {}},
      {"MakeDatabase c.cir 2", 0, {"MakeDatabase c.cir 2"}},
      {"CheckSyntax c.cir 1", 0, {"SyntaxCheckEnded c.cir 1"}},
      {"Abort whatever it is", 0, {"AbortJob"}},
      {"File Open\nC:\\d\\x.sch\nOK", 0, {"Forward", "OpenDocument C:\\d\\x.sch"}},
      {"File Save\nC:\\d\\x.sch\nOK", 2634, {}},
      {"File Open", 2634, {}},
      {"optparam d.sch", 0, {"TakeOptimizerParameters d.sch"}},
      {"LibraryDelete a.slb used.slb", 0, {"DropLibrary a.slb", "DropLibrary used.slb", "UpdateDesigns"}},
      {"LibraryDelete", 2634, {}},
      {"LibraryChange a.slb", 0, {"ReloadLibrary a.slb"}},
      {"LibraryChange", 0, {}},
      {"CloseFile a.slb", 0, {"ReleaseLibraryCache a.slb"}},
      {"LibraryListChanged", 0, {"ReloadLibraryList", "ViewerToTop"}},
      {"GoTo d.sch X=10 Y=-20 PAGE=2", 0, {"Forward", "GoTo d.sch 10 -20 2 [] [] []"}},
      {"GoTo d.sch X=10 Y=20 PAGE=2 IN sub.sch \"U1 X\" /top/U1", 0,
       {"Forward", "GoTo d.sch 10 20 2 [sub.sch] [\"U1 X\" ] [/top/U1]"}},
      {"GoTo d.sch X=ten Y=20 PAGE=2", 2634, {}},
      {"GoTo d.sch X=1 Y=2", 2634, {}},
      {"Find d.sch a b LABEL", 0, {"Forward", "Find d.sch HASSIGNAL [] [] []"}},
      {"Find d.sch a b PART f.sch inst /p", 0, {"Forward", "Find d.sch PART [f.sch] [inst ] [/p]"}},
      {"Find d.sch a b PART x R1 f.sch /p", 0, {"Forward", "Find d.sch PART [f.sch] [R1] [/p]"}},
      {"Clear_Selection d.sch", 0, {"ClearSelection d.sch"}},
      {"Clear_Selection closed.sch", 0, {}},
      {"Locate DEVICE x d.sch R1", 0, {"Forward", "Locate d.sch DEVICE R1 []"}},
      {"Locate PINNODE x d.sch U1 3", 0, {"Forward", "Locate d.sch PINNODE U1 [3]"}},
      {"Locate DEVICE x d.sch", 2634, {}},
  };
  for (const auto& c : cases) {
    // The flow only appends to its log, so without this a row would also see the calls of the rows
    // before it.
    flow_.calls.clear();
    EXPECT_EQ(tools.HandleAppText(c.text, peer), c.result) << c.text;
    EXPECT_EQ(flow_.calls, c.calls) << c.text;
  }
}

// Each guarded text is tried from three senders: an id the hub doesn't know, 0 for no sender, and
// this program itself. Only the last may reach the flow.
TEST_F(ReceivedTextsTest, TextsThatChangeFilesOrStartProgramsOnlyFromSuitePrograms) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD self = static_cast<DWORD>(IpcOwnId());
  const DWORD stranger = 0x7ffe;  // not registered with the hub
  for (const char* text : {"BackAnnotate d.sch SORVAN d.out", "File Open x.sch OK", "LibraryDelete a.slb",
                           "LibraryChange a.slb", "MakeDatabase c.cir 1", "optparam d.sch"}) {
    flow_.calls.clear();
    EXPECT_EQ(tools.HandleAppText(text, stranger), 2634) << text;
    EXPECT_EQ(tools.HandleAppText(text, 0), 2634) << text;
    // One check covers both refusals above, since the log was cleared before the first. It must
    // stand before the accepted call, which fills the log.
    EXPECT_TRUE(flow_.calls.empty()) << text;
    EXPECT_EQ(tools.HandleAppText(text, self), 0) << text;
    // Here it only matters that some operation ran; this test leaves its exact log line open.
    EXPECT_FALSE(flow_.calls.empty()) << text;
  }
  // The others are taken from anybody.
  flow_.calls.clear();
  // CheckSyntax only reports a result, so even the unregistered sender gets 0 and its operation
  // runs.
  EXPECT_EQ(tools.HandleAppText("CheckSyntax c.cir 0", stranger), 0);
  EXPECT_EQ(flow_.calls, (Calls{"SyntaxCheckEnded c.cir 0"}));
}

// Four texts go out but only three answers are expected: the first CheckNetlist succeeds and stays
// silent, two fail with 7, and BackAnnotate answers even its 0.
TEST_F(ReceivedTextsTest, SendersGetTheirAnswers) {
  StartHubAndTools();
  const DWORD peer = StartListener("Trazelon");
  const DWORD self = static_cast<DWORD>(IpcOwnId());
  // Sent by the listener, so the answers come back to it: CheckNetlist
  // answers only a failure, BackAnnotate always.
  flow_.result = 0;
  EXPECT_EQ(ListenerSends("Trazelon", peer, self, kIpcCmdAppText, "CheckNetlist d.sch"), "SENT 0 0 ");
  // The operations now fail with 7, which shows both in the "SENT 7" of the send and in the answer
  // text sent back.
  flow_.result = 7;
  EXPECT_EQ(ListenerSends("Trazelon", peer, self, kIpcCmdAppText, "CheckNetlist \"d.sch\" Sorvan"), "SENT 7 0 ");
  // The name goes out without quotes here, yet the expected answer is CheckNetlist "e.sch" 7:
  // answers quote the name however it came.
  EXPECT_EQ(ListenerSends("Trazelon", peer, self, kIpcCmdAppText, "checknetlist e.sch"), "SENT 7 0 ");
  flow_.result = 0;
  EXPECT_EQ(ListenerSends("Trazelon", peer, self, kIpcCmdAppText, "BACKANNOTATE d.sch TRAZELON d.bco"),
            "SENT 0 0 ");
  std::vector<std::string> texts;
  // Texts that begin with "peer:" are not answers and are left out; `rfind` with position 0
  // matches at the start only.
  for (const links_hub::Received& r : AllBefore("Trazelon", peer))
    if (r.text.rfind("peer:", 0) != 0) texts.push_back(r.text);
  // The answer names the request by its own spelling, whatever the
  // sender's case.
  EXPECT_EQ(texts, (std::vector<std::string>{"CheckNetlist \"d.sch\" 7", "CheckNetlist \"e.sch\" 7",
                                             "BackAnnotate \"d.sch\" 0"}));
}

// "component" and "net" switch the kind of the names after them, commas separate names as blanks
// do, and a dot splits off the pin: "N1.1" becomes net N1 with pin 1.
TEST_F(ReceivedTextsTest, BoardSelectionSelectsPartsAndNets) {
  CLaunchTools& tools = StartHubAndTools();
  flow_.selections["U1"] = {0, 1, {1}};
  flow_.selections["U2"] = {0, 1, {2}};
  // The status adds up the counts but takes each page once: 1 + 1 + 3 gives 5 items, and pages 1,
  // 2 and 1, 2 give 2 pages.
  flow_.selections["N1"] = {0, 3, {1, 2}};
  EXPECT_EQ(tools.HandleSelection("d.sch component U1,U2 net N1.1"), 0);
  EXPECT_EQ(flow_.calls, (Calls{"Wait", "Forward", "SelectByName d.sch U1 [] PCB part",
                                "SelectByName d.sch U2 [] PCB part", "SelectByName d.sch N1 [1] PCB net",
                                "ShowSelectedPages d.sch 1 2", "Cursor", "Status 5 item(s) selected on 2 page(s)."}));
  // A net without pin ends the walk; a code is reported with name and pin.
  flow_.calls.clear();
  flow_.selections["U9"] = {2701, 0, {}};
  // U9 comes before any kind word and is taken as a part. N2 has no pin, so the walk stops there
  // with 2634 and U1 is never asked for; the pages, the cursor and the status still follow, so the
  // wait cursor doesn't stay on.
  EXPECT_EQ(tools.HandleSelection("d.sch U9.4 net N2 U1"), 2634);
  EXPECT_EQ(flow_.calls, (Calls{"Wait", "Forward", "SelectByName d.sch U9 [4] PCB part", "Warning 2701 U9:4",
                                "ShowSelectedPages d.sch", "Cursor", "Status 0 item(s) selected on 0 page(s)."}));
  // No words; a design that is not open.
  flow_.calls.clear();
  // Blanks, tabs and commas alone hold no word, which gives 2634. A closed design is no error and
  // gives 0. Neither gets as far as the wait cursor.
  EXPECT_EQ(tools.HandleSelection(" ,\t"), 2634);
  EXPECT_EQ(tools.HandleSelection("closed.sch component U1"), 0);
  EXPECT_TRUE(flow_.calls.empty());
}

// The board editor names the design by its board file or its layout
// netlist: the schematic of the same name is meant (the expected names are
// the paths with ".sch" put in place of the extension by hand).
TEST_F(ReceivedTextsTest, ABoardPathNamesTheSchematicOfTheSameName) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD peer = StartListener("Trazelon");
  // Only the schematic path counts as open, so a logged ClearSelection proves that the board name
  // was turned into it before the flow was asked.
  flow_.openDesigns = {"C:\\w\\d.sch"};
  const struct {
    const char* text;
    // An empty list means that the name was left as it came and matched no open design. In
    // "C:\w.tza\d" the ".tza" belongs to the directory, so it is no extension to replace. The
    // answer is 0 either way.
    Calls calls;
  } clears[] = {
      {"Clear_Selection \"C:\\w\\d.tza\"", {"ClearSelection C:\\w\\d.sch"}},
      {"Clear_Selection C:\\w\\d.NLF", {"ClearSelection C:\\w\\d.sch"}},
      {"Clear_Selection C:\\w\\d.sch", {"ClearSelection C:\\w\\d.sch"}},
      // Only the two board extensions are taken for the schematic.
      {"Clear_Selection C:\\w\\d.bco", {}},
      {"Clear_Selection C:\\w.tza\\d", {}},
  };
  for (const auto& c : clears) {
    flow_.calls.clear();
    EXPECT_EQ(tools.HandleAppText(c.text, peer), 0) << c.text;
    EXPECT_EQ(flow_.calls, c.calls) << c.text;
  }
  flow_.calls.clear();
  // R1 has no entry in `flow_.selections`, so the default answer applies: one item on page 1.
  EXPECT_EQ(tools.HandleSelection("\"C:\\w\\d.tza\" component R1"), 0);
  EXPECT_EQ(flow_.calls, (Calls{"Wait", "Forward", "SelectByName C:\\w\\d.sch R1 [] PCB part",
                                "ShowSelectedPages C:\\w\\d.sch 1", "Cursor",
                                "Status 1 item(s) selected on 1 page(s)."}));
}

// The same handlers are reached here through the hub with their own command numbers, so the sender
// sees the handler's code: 0 for a selection, 2634 for an empty one.
TEST_F(ReceivedTextsTest, SelectionsAndStatusTextsArriveAsMessages) {
  StartHubAndTools();
  const DWORD board = StartListener("Trazelon");
  const DWORD self = static_cast<DWORD>(IpcOwnId());
  EXPECT_EQ(ListenerSends("Trazelon", board, self, CLaunchTools::kCmdSelection, "d.sch component U1"),
            "SENT 0 0 ");
  EXPECT_EQ(ListenerSends("Trazelon", board, self, CLaunchTools::kCmdSelection, ""), "SENT 2634 0 ");
  EXPECT_EQ(ListenerSends("Trazelon", board, self, CLaunchTools::kCmdStatusText, "Routing..."), "SENT 0 0 ");
  // Only the last call is compared, as the selection before it has left its own lines in the log.
  EXPECT_EQ(flow_.calls.back(), "Status Routing...");
}

// No expectation is needed here: `ReceivedTextsFuzzOne` aborts the process when a result is
// neither 0 nor the invalid-message code.
TEST(ReceivedTextsFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/links/tests/received_texts_corpus", 4, ReceivedTextsFuzzOne);
}

}  // namespace received_texts_test
}  // namespace
