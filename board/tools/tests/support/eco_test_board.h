// The small board the forward pass tests and its fuzz entry apply change
// records to: examples/boards/two-layer.tza on the canvas of a window
// without a screen, with the link that applies orders to it, and records
// made through the kinds' setters. The example's records: R1 at (0.5,
// 0.5), R2 at (1.5, 0.5), R3 at (1.5, 1.5) turned 90 degrees, all of
// package RES with footprint R0805 (pins 1 and 2); nets IN (R1.2, R2.1),
// OUT (R2.2, R3.1), GND (R1.1, R3.2). The fixture drops net IN, so that
// R1.2 and R2.1 are free, and gives R2 a VALUE and GND a user attribute
// CLASS, and a second footprint R1206 that package RES allows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/changeorders/pcb_eco_link.h"
#include "board/commands/pcb_tool.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/eco_board_context.h"
#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_item.h"

namespace eco_test_board {

inline std::string ExampleText() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

inline std::string FixtureText() {
  std::string text = ExampleText();
  const std::size_t from = text.find("*net IN\n");
  text.erase(from, text.find("*net OUT\n") - from);
  text = Replaced(text, "*component RES R0805 R2 1.5 0.5 0 Component NONE\n",
                  "*component RES R0805 R2 1.5 0.5 0 Component NONE\n@attribute VALUE=1k\n");
  text = Replaced(text, "*net GND\n", "*net GND\n@attribute CLASS=POWER\n");
  // A second footprint the package allows: R1206, its pins 0.06 off the
  // origin.
  text = Replaced(text, "*package RES\n",
                  "*footprint R1206 2 SMT\n@refdes 4\n@comptype 8\n@graphics\n@pins\n"
                  "pin 1 -0.06 0 0 SMD smtTop\npin 2 0.06 0 0 SMD smtTop\n*package RES\n");
  text = Replaced(text, "p P2 2\n", "p P2 2\nt R1206\ng RES\np P1 1\np P2 2\n");
  return text;
}

// The messages the board's reporter sends, as their texts.
class KeptMessages : public CMessageViewerClient {
 public:
  KeptMessages() : CMessageViewerClient(nullptr, "h.hlp", nullptr), m_previous(BoardDiagReporter().SetViewerClient(this)) {
    SetDesign("b.tza", nullptr, FALSE);
    texts.clear();
  }
  ~KeptMessages() override { BoardDiagReporter().SetViewerClient(m_previous); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    const std::size_t at = text.find("TXT~=");
    if (at != std::string::npos) texts.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_previous;
};

// A window without a screen: what the commands show in its status line.
class StatusWindow : public PCBToolHost {
 public:
  void SetStatusText(const char* text) override {
    if (text != nullptr && *text != '\0') shown.push_back(text);
  }
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int index) override { cursor = index; }
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  std::vector<std::string> shown;
  // The cursor the window shows now.
  int cursor = PCB_CURSOR_ARROW;
};

// One board read from the fixture on the canvas of a window without a
// screen, and the link that applies orders to it.
class Board {
 public:
  explicit Board(kstv::testing::TestDir& dir, const std::string& text = FixtureText()) : m_dir(dir) {
    dir.write("work/in.tza", text);
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    {
      CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
      EXPECT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    }
    ctx.layers = design.GetLayerTable();
    canvas = std::make_unique<PCBWindowCanvas>(&design, &window);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    ctx.canvas = canvas.get();
    context = std::make_unique<PCBEcoBoardContext>(canvas.get());
    // The board's settings give the lengths the commands write.
    m_previous = PCBEnvironment::SetCurrent(&design.GetEnvironment());
  }
  ~Board() { PCBEnvironment::SetCurrent(m_previous); }
  // The board as saved, without carriage returns.
  std::string Text() {
    m_dir.write("work/out.tza", "");
    {
      CManagedFile out(CPathName(m_dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    std::string text;
    for (char ch : m_dir.read("work/out.tza"))
      if (ch != '\r') text += ch;
    return text;
  }

  PCBDesign design;
  StatusWindow window;
  PCBItemContext ctx;
  std::unique_ptr<PCBWindowCanvas> canvas;
  std::unique_ptr<PCBEcoBoardContext> context;
  PCBEcoLink link{&design};

 private:
  kstv::testing::TestDir& m_dir;
  PCBEnvironment* m_previous = nullptr;
};

// Records made through the kinds' setters.
template <class Kind>
std::unique_ptr<CEcoItem> Record(std::vector<std::pair<int (*)(CEcoItem*, const char*), const char*>> fields,
                                 std::uint32_t stamp = 7) {
  auto item = std::make_unique<Kind>();
  item->stamp = stamp;
  for (auto& [set, text] : fields) set(item.get(), text);
  return item;
}
inline int Ref(CEcoItem* i, const char* t) { return i->SetRef(t, i->stamp); }
inline int NewRef(CEcoItem* i, const char* t) { return i->SetNewRef(t); }
inline int Net(CEcoItem* i, const char* t) { return i->SetNet(t); }
inline int NewNet(CEcoItem* i, const char* t) { return i->SetNewNet(t); }
inline int Pin(CEcoItem* i, const char* t) { return i->SetPin(t); }
inline int Pin2(CEcoItem* i, const char* t) { return i->SetPin2(t); }
inline int Type(CEcoItem* i, const char* t) { return i->SetPartType(t); }
inline int Package(CEcoItem* i, const char* t) { return i->SetFootprint(t); }
inline int Name(CEcoItem* i, const char* t) { return i->SetAttrName(t); }
inline int Value(CEcoItem* i, const char* t) { return i->SetAttrValue(t); }

}  // namespace eco_test_board
