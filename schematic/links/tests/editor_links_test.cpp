// The editing code's viewer and board links over the program's links: a
// marker's trace reaches a listener registered as the viewer, a cross-probe
// pick one registered as the board editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/links/editor_links.h"
#include "schematic/links/tests/links_hub.h"

namespace {
namespace editor_links_test {

class EditorLinksTest : public links_hub::LinksHubTest {};

TEST_F(EditorLinksTest, TracesAndPicksReachTheViewerAndTheBoardEditor) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD zovad = StartListener("Zovad");
  const DWORD board = StartListener("Trazelon");
  CEditorLinks links(tools);
  IZovadViewerLink* previousViewer = GetZovadViewerLink();
  links.Install(true);
  ASSERT_EQ(GetZovadViewerLink(), &links);
  // The data file of a design is the design's path with "dat".
  IZovadViewerLink* viewer = GetZovadViewerLink();
  viewer->AddTrace({"V(OUT)", "", 0}, "C:\\d\\amp.sch", "OUT");
  viewer->BeginBatch();
  viewer->AddTrace({"V(A)", "gain", 0}, "C:\\d\\amp.sch", "A");
  viewer->AddTrace({"V(B)", "", 0}, "C:\\d\\amp.sch", "B");
  viewer->SendBatch();
  viewer->BeginDeleteBatch();
  viewer->SendDeleteBatch();  // empty: nothing sent
  CSchEditController::BoardSelectLink* pick = CSchEditController::SetBoardSelectLink(&links);
  CSchEditController::SetBoardSelectLink(pick);
  ASSERT_EQ(pick, &links);
  pick->Begin("C:\\d\\amp.sch");
  pick->Add("R1");
  pick->Send();
  links.Install(false);
  EXPECT_EQ(GetZovadViewerLink(), nullptr);
  SetZovadViewerLink(previousViewer);

  std::vector<std::string> texts;
  for (const links_hub::Received& r : AllBefore("Zovad", zovad)) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"WINDOW SELECT_BY_FILE\nC:\\d\\amp.dat", "Trace Add\nV(OUT)\nOK",
                                             "WINDOW SELECT_BY_FILE\nC:\\d\\amp.dat",
                                             "Trace Add\nV(A);;gain!V(B)\nOK"}));
  texts.clear();
  for (const links_hub::Received& r : AllBefore("Trazelon", board))
    texts.push_back(std::to_string(r.command) + " " + r.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"30 Clear_Selection \"C:\\d\\amp.sch\"", "33 \"C:\\d\\amp.sch\" R1"}));
}

// The traces of deleted markers, between a delete batch and its sending,
// go out as one selection of the traces and a deletion; a trace batch
// afterwards adds again.
TEST_F(EditorLinksTest, TracesInsideADeleteBatchAreDeleted) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD zovad = StartListener("Zovad");
  CEditorLinks links(tools);
  IZovadViewerLink* previousViewer = GetZovadViewerLink();
  links.Install(true);
  IZovadViewerLink* viewer = GetZovadViewerLink();
  viewer->BeginDeleteBatch();
  viewer->AddTrace({"V(OUT)", "", 0}, "C:\\d\\amp.sch", "OUT");
  viewer->AddTrace({"-I(R1)", "Red", 0}, "C:\\d\\amp.sch", "");
  viewer->SendDeleteBatch();
  viewer->BeginBatch();
  viewer->AddTrace({"V(A)", "", 0}, "C:\\d\\amp.sch", "A");
  viewer->SendBatch();
  links.Install(false);
  SetZovadViewerLink(previousViewer);

  std::vector<std::string> texts;
  for (const links_hub::Received& r : AllBefore("Zovad", zovad)) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Trace Select\nSearch\nV(OUT)\nTrace Shift_Select\nSearch\n-I(R1)\nEdit Delete",
                       "WINDOW SELECT_BY_FILE\nC:\\d\\amp.dat", "Trace Add\nV(A)\nOK"}));
}

}  // namespace editor_links_test
}  // namespace
