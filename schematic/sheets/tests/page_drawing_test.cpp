// The drawing pass of a page: the layer order, hidden objects left out
// where the pass says so, and the border framing the page first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/objects/display_map.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/tests/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {
namespace page_drawing_test {

// An object that draws its name as a text, so that the order of the pass
// shows in the device's log.
class NamedObject : public CSchObject {
 public:
  explicit NamedObject(const char* name, std::uint32_t flags = 0) : m_name(name) { AddFlags(flags); }
  int AttachToPage(CSchPage*, int) override { return 0; }
  int DetachFromPage(CSchPage*, int) override { return 0; }
  CSchObject* Clone() override { return nullptr; }
  char* Read(CManagedFile*, char*, int, int*) override { return nullptr; }
  int Write(CManagedFile*) override { return 0; }
  void* AddToPageList(CSchPage*) override { return nullptr; }
  int Draw(const CSchRect*) override {
    GetCurrentOutputDevice()->DrawText(m_name.c_str(), 0, 0, 100, 'l', 'b', 0, false, nullptr);
    return 1;
  }

 private:
  std::string m_name;
};

// A recording device is the current one; the page boundary's switch is
// put back afterwards.
class PageDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetCurrentOutputDevice(&device_);
    boundary_ = GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_display;
  }
  void TearDown() override {
    GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_display = boundary_;
    SetCurrentOutputDevice(previous_);
  }
  CRecordingDevice device_;
  COutputDevice* previous_ = nullptr;
  int boundary_ = 1;
};

TEST_F(PageDrawing, LayersPaintInTheirOrderAndHiddenObjectsStayAway) {
  const std::uint32_t hidden = 0x10;
  CSchPage page;
  page.SetStoredSize(0, 0, 'i', 'A');
  // Each list gets one shown object, and where the pass leaves hidden ones
  // out, one hidden object too; buses and wires are drawn whatever the flag.
  page.GetGraphicList()->AddTail(new NamedObject("graphic"));
  page.GetGraphicList()->AddTail(new NamedObject("hidden graphic", hidden));
  page.GetJunctionList()->AddTail(new NamedObject("junction"));
  page.GetJunctionList()->AddTail(new NamedObject("hidden junction", hidden));
  page.GetWireList()->AddTail(new NamedObject("wire", hidden));
  page.GetMarkerList()->AddTail(new NamedObject("marker"));
  page.GetViewpointList()->AddTail(new NamedObject("viewpoint"));
  page.GetTitleBlockList()->AddTail(new NamedObject("title"));
  page.GetBusList()->AddTail(new NamedObject("bus", hidden));
  page.GetPortList()->AddTail(new NamedObject("port"));
  page.GetPartList()->AddTail(new NamedObject("part"));
  page.GetPartList()->AddTail(new NamedObject("hidden part", hidden));
  page.GetPartList()->AddTail(new NamedObject("variant part", 0x80));
  page.SetSimulationOnly(1);
  GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_display = 0;  // no border in the log
  device_.Clear();
  EXPECT_EQ(page.Draw(nullptr), 0);
  std::vector<std::string> texts;
  for (const RecordedCall& c : device_.CallsNamed("DrawText")) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"part", "port", "bus", "title", "viewpoint", "marker",
                                             "SIMULATION ONLY PAGE", "wire", "junction", "graphic"}));
  // The page's own text: 200 percent at the origin, top-left aligned.
  const RecordedCall sim = device_.CallsNamed("DrawText")[6];
  EXPECT_EQ(sim.args[0], 0);
  EXPECT_EQ(sim.args[1], 0);
}

TEST_F(PageDrawing, TheBorderFramesThePageBeforeItsObjects) {
  GetDisplayMap().GetItem(DE_PAGEBOUNDARY).m_display = 1;
  CSchPage page;
  page.SetStoredSize(0, 0, 'i', 'A');
  page.GetGraphicList()->AddTail(new NamedObject("graphic"));
  page.SetupView();
  device_.Clear();
  page.Draw(nullptr);
  // The inner rectangle is the drawing area of size A (970 x 720 by
  // default, at pin-to-pin 10 the same in drawing units).
  int width = 0, height = 0;
  PageSizeExtent('A', &width, &height, nullptr, nullptr);
  bool inner = false;
  for (const RecordedCall& c : device_.CallsNamed("DrawRect"))
    inner = inner || c.args == std::vector<long long>{0, 0, width, height};
  EXPECT_TRUE(inner) << device_.Log();
  const std::vector<RecordedCall>& calls = device_.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().name, "DrawText");
  EXPECT_EQ(calls.back().text, "graphic");
  bool rectFirst = false;
  for (const RecordedCall& c : calls) {
    if (c.name == "DrawRect") {
      rectFirst = true;
      break;
    }
    if (c.name == "DrawText" && c.text == "graphic") break;
  }
  EXPECT_TRUE(rectFirst);
}

}  // namespace page_drawing_test
}  // namespace
