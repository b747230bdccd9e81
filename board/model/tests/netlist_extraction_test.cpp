// The board's own netlist: its first line at a fixed clock (the date is
// Python's time.asctime of the same time, in UTC), the components' records
// before the nets', the nets that have connections and only those of the
// live edit state, "*end", and the first failing writer's answer, which
// stops the writing and leaves the file as far as it was written.
// The expected files are worked out by hand from the record formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/connection.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_components.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace netlist_extraction_test {

// Mon Jan  5 08:07:09 2026 UTC: a one-digit day shows asctime's padding.
constexpr long long kFixedClock = 1767600429;

// Python's time.asctime of the local time of seconds ("" without python3).
std::string PythonAscTime(long long seconds) {
  const std::string python = kstv::testing::FindTool("python3");
  std::string out;
  if (python.empty() ||
      kstv::testing::RunCapture({python, "-c", "import time,sys; sys.stdout.write(time.asctime(time.localtime(" +
                                                   std::to_string(seconds) + ")))"},
                                &out) != 0)
    return "";
  return out;
}

// A component as the board will hold it: it files itself into the export
// lists and writes a record of its own (a stand-in for the component's).
class ExportedComponent : public TestBoardComponent {
 public:
  using TestBoardComponent::TestBoardComponent;
  void AddToLists(PCBItemList* lists) override {
    lists[0].AddTail(this);
    lists[1].AddTail(this);
  }
  int WriteRecord(PCBItemContext*, CManagedFile* file) override {
    return file->Printf("*component %s\n", properties[PCBKey::REFDES].c_str());
  }
};

class NetlistExtraction : public ::testing::Test {
 protected:
  NetlistExtraction() : table(0, 1) {
    const char* tz = std::getenv("TZ");
    hadTz = tz != nullptr;
    if (hadTz) savedTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    KernelSetFakeTime(kFixedClock);
    path = dir.win("work/board.tza");
    design = std::make_unique<PCBDesign>(path.c_str());
    design->SetLayerTable(&table);
    ctx.design = design.get();
    ctx.layers = &table;
    ctx.canvas = &seams.canvas;
    seams.canvas.design = design.get();
  }
  ~NetlistExtraction() override {
    KernelClearFakeTime();
    if (hadTz)
      setenv("TZ", savedTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  ExportedComponent* AddComponent(const std::string& refdes, std::int32_t id,
                                  const std::vector<TestBoardComponent::PinSpec>& pins) {
    auto* component = new ExportedComponent(refdes, id, pins);
    component->level = design->GetEditLevel();
    design->AddToHistory(component);
    return component;
  }
  // A net of the current level whose pins are on it, with a connection
  // for each pair.
  PCBNet* AddNet(const char* name, std::int32_t id, const std::vector<PCBNetTerminal*>& pins,
                 const std::vector<std::pair<PCBNetTerminal*, PCBNetTerminal*>>& links) {
    auto* net = new PCBNet();
    net->SetName(name);
    net->SetNetId(id);
    for (PCBNetTerminal* pin : pins) pin->SetNetId(id);
    for (const auto& [a, b] : links)
      net->AddConnection(
          new PCBConnection(a->GetX(), a->GetY(), 1, a->GetId(), b->GetX(), b->GetY(), 1, b->GetId(), &ctx));
    design->StampItem(net);
    design->AddToHistory(net);
    return net;
  }
  // Extracts into work/board.bnl ("wt"): the result; the text in *text.
  int Extract(std::string* text, PCBItemContext* context) {
    const std::string out = dir.win("work/board.bnl");
    int result = -1;
    {
      CManagedFile file(CPathName(out.c_str()), "wt");
      result = design->ExtractNetlist(context, &file);
      EXPECT_EQ(file.Close(), 0);
    }
    *text = dir.read("work/board.bnl");
    return result;
  }
  std::string Header() const {
    return "*Trazelon netlist extracted from  -- " + path + " --  by Kestrava Trazelon on " +
           PythonAscTime(kFixedClock) + "\n";
  }

  kstv::testing::TestDir dir;
  BoardSeams seams;
  PCBLayerTable table;
  std::unique_ptr<PCBDesign> design;
  PCBItemContext ctx;
  std::string path;
  bool hadTz = false;
  std::string savedTz;
};

TEST_F(NetlistExtraction, AnEmptyBoardGivesTheFirstLineAndTheEnd) {
  ASSERT_FALSE(PythonAscTime(kFixedClock).empty()) << "python3 is needed for the independent date";
  EXPECT_EQ(PythonAscTime(kFixedClock), "Mon Jan  5 08:07:09 2026");
  std::string text;
  EXPECT_EQ(Extract(&text, &ctx), 0);
  EXPECT_EQ(text, Header() + "*end\n");
  // Without a context the design answers its own pin look-ups all the same.
  EXPECT_EQ(Extract(&text, nullptr), 0);
  EXPECT_EQ(text, Header() + "*end\n");
}

TEST_F(NetlistExtraction, ComponentsThenNetsWithConnectionsOfTheLiveState) {
  ExportedComponent* u1 = AddComponent("U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0.1, 0}});
  ExportedComponent* u2 = AddComponent("U2", 2, {{"3", 23, 1, 0}, {"4", 24, 1.1, 0}});
  AddNet("GND", 1, {u1->Pin("1"), u2->Pin("3")}, {{u1->Pin("1"), u2->Pin("3")}});
  // Pins on the net but no connection records: not written.
  AddNet("LOOSE", 2, {u1->Pin("2")}, {});
  PCBNet* old = AddNet("VCC", 3, {u2->Pin("4")}, {{u2->Pin("4"), u1->Pin("2")}});
  // A newer version of VCC replaces it (the old one superseded).
  design->BeginEditStep();
  old->SetFlagged();
  AddNet("VCC", 3, {}, {{u2->Pin("4"), u1->Pin("2")}, {u1->Pin("2"), u1->Pin("1")}});
  // A net added in a step that was then undone.
  design->BeginEditStep();
  AddNet("UNDONE", 4, {}, {{u1->Pin("1"), u2->Pin("4")}});
  design->SetEditLevel(design->GetEditLevel() - 1);

  std::string text;
  EXPECT_EQ(Extract(&text, &ctx), 0);
  EXPECT_EQ(text, Header() +
                      "*component U1\n"
                      "*component U2\n"
                      "*net GND\n"
                      "+ U1.1 U2.3\n"
                      "*net VCC\n"
                      "+ U2.4 U1.2\n"
                      "+ U1.2 U1.1\n"
                      "*end\n");
}

TEST_F(NetlistExtraction, AWriteErrorStopsTheWritingWithTheFirstNonZeroAnswer) {
  // A file open for reading takes no line: the first line's code, the
  // file's own, ends it.
  dir.write("work/ro.bnl", "kept\n");
  {
    CManagedFile file(CPathName(dir.win("work/ro.bnl").c_str()), "rt");
    EXPECT_EQ(design->ExtractNetlist(&ctx, &file), FILE_ERR_WRITE_MODE);
  }
  EXPECT_EQ(dir.read("work/ro.bnl"), "kept\n");
  EXPECT_EQ(design->ExtractNetlist(&ctx, nullptr), FILE_ERR_WRITE_MODE);

  // A disk that fills while the connections are written: many more bytes
  // than one stream buffer, so a "+" line meets the failure. The
  // connection writer answers a failed line with 1, and that answer is
  // handed on; what was written stays, and no "*end" follows.
  std::vector<TestBoardComponent::PinSpec> pins;
  for (int i = 0; i < 2000; ++i) pins.push_back({std::to_string(i + 1), 100 + i, 0.1 * i, 0});
  ExportedComponent* u = AddComponent("U1", 1, pins);
  std::vector<PCBNetTerminal*> all;
  std::vector<std::pair<PCBNetTerminal*, PCBNetTerminal*>> links;
  for (int i = 0; i < 2000; ++i) all.push_back(u->Pin(std::to_string(i + 1)));
  for (int i = 1; i < 2000; ++i) links.emplace_back(all[i - 1], all[i]);
  AddNet("BUS", 1, all, links);
  int result = -1;
  {
    CManagedFile file(CPathName(dir.win("work/full.bnl").c_str()), "wt");
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(256, [&] { result = design->ExtractNetlist(&ctx, &file); }));
    file.Close();
  }
  EXPECT_EQ(result, 1);
  const std::string written = dir.read("work/full.bnl");
  const std::string start = Header() + "*component U1\n*net BUS\n+ U1.1 U1.2\n";
  EXPECT_EQ(written.substr(0, start.size()), start);
  EXPECT_EQ(written.find("*end"), std::string::npos);
}

// A connection whose pin is no longer on the board answers the connection
// writer's own code for it; the net writer hands that on as its first
// non-zero result, so the extraction stops there with it: the lines before
// stay, the rest and "*end" are not written.
TEST_F(NetlistExtraction, AConnectionWhosePinIsGoneStopsTheExtractionWithItsCode) {
  ExportedComponent* u1 = AddComponent("U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0.1, 0}});
  PCBNet* gnd = AddNet("GND", 1, {u1->Pin("1"), u1->Pin("2")}, {{u1->Pin("1"), u1->Pin("2")}});
  // Pin id 99 is on no component of the board.
  gnd->AddConnection(new PCBConnection(0, 0, 1, 11, 0.5, 0, 1, 99, &ctx));
  gnd->AddConnection(new PCBConnection(0, 0, 1, 11, 0.1, 0, 1, 12, &ctx));
  ExportedComponent* u2 = AddComponent("U2", 2, {{"1", 21, 1, 0}, {"2", 22, 1.1, 0}});
  AddNet("VCC", 2, {u2->Pin("1"), u2->Pin("2")}, {{u2->Pin("1"), u2->Pin("2")}});

  std::string text;
  EXPECT_EQ(Extract(&text, &ctx), kPCBConnectionPinMissing);
  EXPECT_EQ(text, Header() +
                      "*component U1\n"
                      "*component U2\n"
                      "*net GND\n"
                      "+ U1.1 U1.2\n");
}

}  // namespace netlist_extraction_test
