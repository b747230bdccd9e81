// The layers of the autorouter design file: each routable layer from the top
// layer on is a power plane, a mixed or a signal layer by the nets' fill on
// it, and the nets of the power planes are collected once each. Expected
// texts are written by hand from the formats; the fill areas are chosen so
// that the plane threshold (area x 100 against percent x board area) falls
// on either side.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/model/autorouter_rule.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/tests/support/board_seams.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace layer_dsn_test {

// An area fill as the layer block sees it: a layer and an area.
class Fill : public PCBItem {
 public:
  Fill(PCBLayer* layer, double area) : m_layer(layer), m_area(area) {}
  PCBLayer* GetLayer() override { return m_layer; }
  double ComputeArea() override { return m_area; }

 private:
  PCBLayer* m_layer;
  double m_area;
};

class LayerDsn : public ::testing::Test {
 protected:
  LayerDsn() : table(0, 1), rules(&design) {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    top = table.FindByName("Component", 0);
    bottom = table.FindByName("Solder", 0);
    // Component, Plane, Sig3, Solder; Sig3 hidden, protected and vertical.
    table.InsertBefore(table.IndexOfId(bottom->GetId()), plane = new PCBUserLayer("Plane", 0));
    table.InsertBefore(table.IndexOfId(bottom->GetId()), sig3 = new PCBUserLayer("Sig3", 0));
    sig3->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    sig3->Flag(PCB_LAYER_SET, PCB_LFLAG_PROTECTED);
    sig3->SetDirection(PCB_ROUTE_VERTICAL);
    table.RebuildDisplayOrder(0);

    gnd.SetName("GND");
    vcc.SetName("VCC");
    sig.SetName("SIG");
    // GND: 20 + 10 on the plane, 40 on the top layer, 50 on the silk
    // screen (no routing layer); VCC: 1 on the plane, 2 on the bottom.
    gnd.AddFill(new Fill(plane, 20));
    gnd.AddFill(new Fill(top, 40));
    gnd.AddFill(new Fill(plane, 10));
    gnd.AddFill(new Fill(table.FindByName("SilkTop", 0), 50));
    vcc.AddFill(new Fill(plane, 1));
    vcc.AddFill(new Fill(bottom, 2));
    nets.AddTail(&gnd);
    nets.AddTail(&sig);
    nets.AddTail(&vcc);
    // The length factors of the top layer and (named in another case) Sig3.
    rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_QDTLAYER, PCB_RULE_DELAY, PCB_RULE_DELAY_PER_LENGTH,
                                            "Component", "", "", "", 1.5, 0.0));
    rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_QDTLAYER, PCB_RULE_DELAY, PCB_RULE_DELAY_PER_LENGTH, "SIG3",
                                            "", "", "", 0.25, 0.0));
    // Another parameter of a layer is no length factor.
    rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_QDTLAYER, PCB_RULE_NOISE, PCB_RULE_NOISE_LAYER_WEIGHT,
                                            "Solder", "", "", "", 3.0, 0.0));
  }
  ~LayerDsn() override { nets.RemoveAll(); }

  template <typename Write>
  std::string Written(Write write) {
    {
      CManagedFile out(CPathName(dir.win("work/layers.dsn").c_str()), "wb");
      EXPECT_EQ(write(&out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir.read("work/layers.dsn");
  }

  kstv::testing::TestDir dir;
  BoardSeams seams;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  PCBNetRules rules;
  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
  PCBLayer* plane = nullptr;
  PCBLayer* sig3 = nullptr;
  PCBNet gnd, vcc, sig;
  PCBItemList nets;
};

TEST_F(LayerDsn, EachRoutingLayerIsAPowerMixedOrSignalLayerByItsFill) {
  int power = 0, mixed = 0, signal = 0;
  // Threshold 25% of 100: the plane's 31 passes, the top layer's 40 would,
  // but the top and bottom layers are never power planes.
  EXPECT_EQ(Written([&](CManagedFile* f) {
              return table.WriteDsnLayers(&nets, f, &ctx, 25.0, 100.0, &rules, &power, &mixed, &signal);
            }),
            "    (layer Component (type mixed) (cost 0 (type length) (rule (length_factor 1.500000)))\n"
            "      (use_net GND)\n"
            "    )\n"
            "    (layer Plane (type power)\n"
            "      (use_net GND)\n"
            "      (use_net VCC)\n"
            "    )\n"
            "    (layer Sig3 (type signal) (rule (length_factor 0.250000))\n"
            "      (direction vertical)\n"
            "    )\n"
            "    (layer Solder (type mixed) (cost 0 (type length) )\n"
            "      (use_net VCC)\n"
            "    )\n");
  EXPECT_EQ(power, 1);
  EXPECT_EQ(mixed, 2);
  EXPECT_EQ(signal, 1);
  // Only the layers written as mixed remember it.
  EXPECT_EQ(top->TestFlag(PCB_LFLAG_MIXED), 1);
  EXPECT_EQ(bottom->TestFlag(PCB_LFLAG_MIXED), 1);
  EXPECT_EQ(plane->TestFlag(PCB_LFLAG_MIXED), 0);
  EXPECT_EQ(sig3->TestFlag(PCB_LFLAG_MIXED), 0);

  // Above the threshold the plane is mixed; without rules no suffix.
  power = mixed = signal = 0;
  EXPECT_EQ(Written([&](CManagedFile* f) {
              return plane->WriteDsnLayer(&nets, f, &ctx, 31.5, 100.0, nullptr, &power, &mixed, &signal);
            }),
            "    (layer Plane (type mixed) (cost 0 (type length) )\n"
            "      (use_net GND)\n"
            "      (use_net VCC)\n"
            "    )\n");
  EXPECT_EQ(mixed, 1);
  EXPECT_EQ(plane->TestFlag(PCB_LFLAG_MIXED), 1);
}

TEST_F(LayerDsn, ASignalLayerNamesItsDirection) {
  struct {
    std::int32_t direction;
    const char* word;
  } cases[] = {{PCB_ROUTE_ORTHOGONAL, "orthogonal"}, {PCB_ROUTE_HORIZONTAL, "horizontal"}, {PCB_ROUTE_VERTICAL, "vertical"}};
  for (const auto& c : cases) {
    sig3->SetDirection(c.direction);
    int power = 0, mixed = 0, signal = 0;
    EXPECT_EQ(Written([&](CManagedFile* f) {
                return sig3->WriteDsnLayer(&nets, f, &ctx, 25.0, 100.0, nullptr, &power, &mixed, &signal);
              }),
              std::string("    (layer Sig3 (type signal) \n      (direction ") + c.word + ")\n    )\n");
    EXPECT_EQ(signal, 1);
  }
}

TEST_F(LayerDsn, ALayerWithoutFillIsASignalLayerWhateverTheThreshold) {
  // Sig3 holds no fill. A board area of 0 or a 0 % threshold lets any sum
  // reach the threshold; the empty layer stays a signal layer, the plane
  // with fill is still a power plane.
  struct {
    double percent;
    double boardArea;
  } cases[] = {{25.0, 0.0}, {0.0, 100.0}, {0.0, 0.0}};
  for (const auto& c : cases) {
    int power = 0, mixed = 0, signal = 0;
    EXPECT_EQ(Written([&](CManagedFile* f) {
                return sig3->WriteDsnLayer(&nets, f, &ctx, c.percent, c.boardArea, nullptr, &power, &mixed, &signal);
              }),
              "    (layer Sig3 (type signal) \n      (direction vertical)\n    )\n")
        << c.percent << " " << c.boardArea;
    EXPECT_EQ(power, 0);
    EXPECT_EQ(signal, 1);
    EXPECT_EQ(Written([&](CManagedFile* f) {
                return plane->WriteDsnLayer(&nets, f, &ctx, c.percent, c.boardArea, nullptr, &power, &mixed, &signal);
              }),
              "    (layer Plane (type power)\n      (use_net GND)\n      (use_net VCC)\n    )\n")
        << c.percent << " " << c.boardArea;
    EXPECT_EQ(power, 1);
    // Nothing to collect from the empty layer, the plane's two nets once.
    PCBItemList out;
    EXPECT_EQ(sig3->CollectPlaneNets(&nets, &ctx, c.percent, c.boardArea, &out), 0);
    EXPECT_EQ(table.CollectPlaneNets(&nets, &ctx, c.percent, c.boardArea, &out), 2);
    out.RemoveAll();
  }
}

TEST_F(LayerDsn, ThePowerPlanesNetsAreCollectedOnceEach) {
  struct {
    double percent;
    int count;  // VCC is held already
    const char* names;
  } cases[] = {
      {31.0, 2, "VCC GND "},   // 31 x 100 reaches 31 x 100: a plane
      {31.01, 1, "VCC "},      // just short of it
      {0.0, 2, "VCC GND "},    // every layer passes; top, bottom and Sig3 add none
  };
  for (const auto& c : cases) {
    PCBItemList out;
    out.AddTail(&vcc);
    EXPECT_EQ(table.CollectPlaneNets(&nets, &ctx, c.percent, 100.0, &out), c.count) << c.percent;
    std::string names;
    for (CPtrDListNode* node = out.GetHead(); node != nullptr; node = node->next)
      names += std::string(static_cast<PCBNet*>(static_cast<PCBItem*>(node->data))->GetNameText()) + " ";
    EXPECT_EQ(names, c.names) << c.percent;
    out.RemoveAll();
  }
  // The top layer's 40 passes the test but is never a plane.
  PCBItemList out;
  EXPECT_EQ(top->CollectPlaneNets(&nets, &ctx, 25.0, 100.0, &out), 0);
  EXPECT_EQ(out.GetCount(), 0);
}

}  // namespace layer_dsn_test
