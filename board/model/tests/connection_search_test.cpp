// The design's connection search: which copper of a board the copper of a
// via, a segment, a fill or a net not yet in the board touches, layer by
// layer, with the pads' and segments' real sizes and the fills' outlines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/contact.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/component.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"

namespace connection_search_test {
namespace {

// U1 stands at (1, 1) and U2 at (3, 1); pin 1 of each (RND, round 0.05 on
// both copper layers) lies 0.2 left of it, pin 2 (TOPPAD, round 0.05 on
// Component only) 0.2 right. SIG joins the two pins 1 and has a trace on
// Component along y = 2 (width 0.01: copper from y 1.995 to 2.005);
// OTHER joins the pins 2; LOOSE is a floating trace on Solder along
// x = 2 from y 2 to 3.
const char kBoard[] =
    "*footprint TWO 2 THRU\n@pins\npin 1 -0.2 0 0 RND thru\npin 2 0.2 0 0 TOPPAD smtTop\n"
    "*package P2\n@types 1\ng P2 A\n@pinout\nt TWO\ng P2\np P1 1\np P2 2\n"
    "*padStacks\n"
    "@padStack RND 0.02 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 45 0.01\n"
    "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
    "onLayer: Solder [Bottom] round 0.05 0.05 0.01 45 0.01\n"
    "@padStack TOPPAD 0 0 0 0.005 0 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 45 0.01\n"
    "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
    "@padStack VIA40 0.02 0 0 0.01 1 0 0 1\ndescription: \ntemplate: round 0.04 0.04 0.01 0 0.01\n"
    "onLayer: Component [Top] round 0.04 0.04 0.01 0 0.01\n"
    "onLayer: Solder [Bottom] round 0.04 0.04 0.01 0 0.01\n"
    "*component P2 TWO U1 1 1 0 Component NONE\n"
    "*component P2 TWO U2 3 1 0 Component NONE\n"
    "*net SIG\n+ U1.1 U2.1\n@seg Component 0.5 2 1.5 2 0.01 0 -\n"
    "*net OTHER\n+ U1.2 U2.2\n"
    "*net LOOSE\n@seg Solder 2 2 2 3 0.01 0 -\n";

class ConnectionSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    canvas_.design = &design_;
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.canvas = &canvas_;
    dir_.write("work/in.tza", kBoard);
    CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
    ASSERT_EQ(design_.ResyncPadstacks(), 0);
    design_.BindPadstacks(&ctx_);
    top_ = design_.GetLayerTable()->FindByName("Component", 1);
    bottom_ = design_.GetLayerTable()->FindByName("Solder", 1);
    ASSERT_NE(top_, nullptr);
    ASSERT_NE(bottom_, nullptr);
    via_ = design_.PadstackIdByName("VIA40");
  }

  // "U1.1" for a pin, "SIG seg" for a net's segment (via, fill).
  static std::string Name(PCBContact* contact) {
    if (auto* pin = dynamic_cast<PCBNetTerminal*>(contact->partner)) {
      auto* component = dynamic_cast<PCBComponent*>(contact->reporter);
      return std::string(component != nullptr ? component->GetRefdesText() : "?") + "." + pin->GetPinNumber();
    }
    PCBNet* net = contact->reporter != nullptr ? contact->reporter->GetNet() : nullptr;
    const char* kind = dynamic_cast<PCBSegment*>(contact->partner) ? "seg"
                       : dynamic_cast<PCBVia*>(contact->partner)   ? "via"
                       : dynamic_cast<PCBAreaFill*>(contact->partner) ? "fill"
                                                                     : "?";
    return std::string(net != nullptr ? net->GetNameText() : "?") + " " + kind;
  }

  // The touched items and their nets, in the list's order.
  void Search(PCBItem* item, std::vector<std::string>* names, std::vector<std::string>* nets) {
    PCBContactList contacts;
    const int count = design_.FindContacts(&canvas_, item, &contacts);
    EXPECT_EQ(count, contacts.Count());
    for (PCBContact* c = contacts.First(); c != nullptr; c = contacts.Next()) {
      EXPECT_EQ(c->callerData, item);
      names->push_back(Name(c));
      PCBNet* net = design_.ContactNet(c);
      nets->push_back(net != nullptr ? net->GetNameText() : "-");
    }
  }

  PCBVia* Via(double x, double y, PCBLayer* start, PCBLayer* end) {
    auto* via = new PCBVia(x, y, via_, start, end, design_.NewItemId());
    via->ResolvePadstack(&ctx_);
    return via;
  }
  PCBAreaFill* Fill(double left, double bottom, double right, double top, PCBLayer* layer) {
    std::vector<PCBPoint> corners{{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    auto* fill = new PCBAreaFill(&corners, 0.01, 0.01, layer);
    fill->NormalizeOutline(&design_);
    return fill;
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  PCBCanvas canvas_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
  std::int32_t via_ = 0;
};

TEST_F(ConnectionSearch, CopperTouchesWhereItsShapesMeetOnALayerBothHave) {
  // U1.1's pad is the circle of radius 0.025 about (0.8, 1), U1.2's about
  // (1.2, 1); a via's pad has radius 0.02.
  struct Case {
    const char* what;
    std::function<PCBItem*()> make;
    std::vector<std::string> names;
    std::vector<std::string> nets;
  };
  const std::vector<Case> cases = {
      // The fill's left edge x = 0.81 cuts the pad (which reaches 0.825);
      // the pad's centre lies outside the fill.
      {"pad over a fill's edge, centre outside", [&] { return Fill(0.81, 0.9, 1.1, 1.1, top_); }, {"U1.1"}, {"SIG"}},
      {"the same fill on the pad's other layer", [&] { return Fill(0.81, 0.9, 1.1, 1.1, bottom_); }, {"U1.1"}, {"SIG"}},
      // Edge at 0.826: 0.001 clear of the pad.
      {"fill edge just clear of the pad", [&] { return Fill(0.826, 0.9, 1.1, 1.1, top_); }, {}, {}},
      // Wholly inside a fill of its layer; a Component-only pad under a
      // Solder fill is not touched.
      {"pad inside a fill", [&] { return Fill(1.1, 0.9, 1.3, 1.1, top_); }, {"U1.2"}, {"OTHER"}},
      {"fill on a layer the pad lacks", [&] { return Fill(1.1, 0.9, 1.3, 1.1, bottom_); }, {}, {}},
      // Centres 0.03 apart, radii 0.025 + 0.02: the via lies on the pad
      // off its centre, as a click that did not snap puts it.
      {"via on a pad off its centre", [&] { return Via(0.83, 1.0, top_, bottom_); }, {"U1.1"}, {"SIG"}},
      // 0.05 apart: clear.
      {"via beside a pad", [&] { return Via(0.8, 1.05, top_, bottom_); }, {}, {}},
      {"via on Solder only over a Component pad", [&] { return Via(1.2, 1.0, bottom_, bottom_); }, {}, {}},
      // A via on the middle of SIG's trace, and on LOOSE's (Solder).
      {"via on a trace", [&] { return Via(1.0, 2.0, top_, bottom_); }, {"SIG seg"}, {"SIG"}},
      {"via on the other layer's trace", [&] { return Via(2.0, 2.5, top_, bottom_); }, {"LOOSE seg"}, {"LOOSE"}},
      // A trace crossing SIG's, on its layer and on the other one.
      {"trace crossing a trace",
       [&] { return new PCBSegment(1.0, 1.9, 1.0, 2.1, 0.01, 0.01, top_); },
       {"SIG seg"},
       {"SIG"}},
      {"crossing on another layer", [&] { return new PCBSegment(1.0, 1.9, 1.0, 2.1, 0.01, 0.01, bottom_); }, {}, {}},
      // Alongside: centre lines 0.008 apart, half widths 0.005 + 0.004.
      {"traces whose copper overlaps alongside",
       [&] { return new PCBSegment(0.6, 2.008, 1.4, 2.008, 0.008, 0.008, top_); },
       {"SIG seg"},
       {"SIG"}},
      // 0.01 apart: copper 0.001 clear.
      {"traces alongside, clear",
       [&] { return new PCBSegment(0.6, 2.01, 1.4, 2.01, 0.008, 0.008, top_); },
       {},
       {}},
      // A trace ending on a pad's rim (0.82 is inside the pad's 0.825).
      {"trace ending on a pad", [&] { return new PCBSegment(0.82, 1.0, 0.82, 1.5, 0.01, 0.01, bottom_); }, {"U1.1"}, {"SIG"}},
      // A net of two segments, as a trace being laid: one crossing SIG's
      // trace on Component, one crossing LOOSE's on Solder; the list
      // follows the design's order.
      {"a net of two segments",
       [&] {
         auto* net = new PCBNet;
         net->AddSegment(new PCBSegment(1.0, 1.9, 1.0, 2.1, 0.01, 0.01, top_));
         net->AddSegment(new PCBSegment(1.9, 2.5, 2.1, 2.5, 0.01, 0.01, bottom_));
         return net;
       },
       {"SIG seg", "LOOSE seg"},
       {"SIG", "LOOSE"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBItem> item(c.make());
    std::vector<std::string> names, nets;
    Search(item.get(), &names, &nets);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(nets, c.nets) << c.what;
    if (auto* net = dynamic_cast<PCBNet*>(item.get())) net->Segments()->DeleteAll();
  }
}

}  // namespace
}  // namespace connection_search_test
