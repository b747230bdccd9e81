// The layers' part of the autorouter design file: each routable layer's
// block (power plane, mixed or signal layer by the nets' fill on it) and the
// nets of the power planes.
#include <cstring>
#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_item_list.h"
#include "common/managedfile.h"

namespace {

// A rule text longer than this is cut, as the layer line keeps it.
constexpr int kRuleSuffixSize = 100;

// The nets of nets with fill on layer, in list order, and their summed area.
struct PlaneFill {
  std::vector<PCBNet*> nets;
  double area = 0.0;
};

PlaneFill FillOn(PCBLayer* layer, PCBItemList* nets, PCBItemContext* ctx) {
  PlaneFill fill;
  if (nets == nullptr) return fill;
  for (CPtrDListNode* node = nets->GetHead(); node != nullptr; node = node->next) {
    auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(node->data));
    if (net == nullptr) continue;
    const double area = net->FillAreaOnLayer(layer, ctx);
    if (area == 0.0) continue;
    fill.nets.push_back(net);
    fill.area += area;
  }
  return fill;
}

bool IsOuterCopper(const PCBLayer* layer) {
  return layer->GetKind() == PCB_KIND_TOP || layer->GetKind() == PCB_KIND_BOTTOM;
}

// A plane needs fill: with a board area of 0 (no keep-in found) or a 0 %
// threshold the comparison alone would pass a layer holding none, which
// would then go out as a power plane of no net, closed to routing.
bool ReachesPlane(double area, double percent, double boardArea) {
  return area != 0.0 && area * 100.0 >= percent * boardArea;
}

const char* DirectionWord(std::int32_t direction) {
  switch (direction) {
    case PCB_ROUTE_ORTHOGONAL:
      return "orthogonal";
    case PCB_ROUTE_HORIZONTAL:
      return "horizontal";
    case PCB_ROUTE_VERTICAL:
      return "vertical";
    default:
      return "invalid";
  }
}

int WriteUseNets(CManagedFile* file, const PlaneFill& fill) {
  for (PCBNet* net : fill.nets) {
    const char* name = net->GetNameText() != nullptr ? net->GetNameText() : "";
    if (int rc = file->Printf("      (use_net %s)\n", name)) return rc;
  }
  return 0;
}

void Count(int* counter) {
  if (counter != nullptr) ++*counter;
}

}  // namespace

int PCBLayer::WriteDsnLayer(PCBItemList* nets, CManagedFile* file, PCBItemContext* ctx, double percent,
                            double boardArea, const PCBNetRules* rules, int* power, int* mixed, int* signal) {
  if (file == nullptr) return 1;
  char suffix[kRuleSuffixSize] = "";
  if (rules != nullptr)
    if (const PCBRule* rule = rules->FindRule(PCB_RULE_DELAY_PER_LENGTH, PCB_RULE_QDTLAYER, m_name))
      rule->FormatStatement(suffix, sizeof suffix, 1);
  const PlaneFill fill = FillOn(this, nets, ctx);

  if (ReachesPlane(fill.area, percent, boardArea) && !IsOuterCopper(this)) {
    if (int rc = file->Printf("    (layer %s (type power)\n", m_name)) return rc;
    if (int rc = WriteUseNets(file, fill)) return rc;
    if (int rc = file->Printf("    )\n")) return rc;
    Count(power);
    return 0;
  }
  if (fill.area != 0.0) {
    if (int rc = file->Printf("    (layer %s (type mixed) (cost 0 (type length) %s)\n", m_name, suffix)) return rc;
    if (int rc = WriteUseNets(file, fill)) return rc;
    if (int rc = file->Printf("    )\n")) return rc;
    Flag(PCB_LAYER_SET, PCB_LFLAG_MIXED);
    Count(mixed);
    return 0;
  }
  if (int rc = file->Printf("    (layer %s (type signal) %s\n", m_name, suffix)) return rc;
  if (int rc = file->Printf("      (direction %s)\n", DirectionWord(m_direction.Get()))) return rc;
  if (int rc = file->Printf("    )\n")) return rc;
  Count(signal);
  return 0;
}

int PCBLayer::CollectPlaneNets(PCBItemList* nets, PCBItemContext* ctx, double percent, double boardArea,
                               PCBItemList* out) {
  if (out == nullptr || IsOuterCopper(this)) return 0;
  const PlaneFill fill = FillOn(this, nets, ctx);
  if (!ReachesPlane(fill.area, percent, boardArea)) return 0;
  int added = 0;
  for (PCBNet* net : fill.nets) {
    if (out->Contains(net)) continue;
    out->AddTail(net);
    ++added;
  }
  return added;
}

int PCBLayerTable::WriteDsnLayers(PCBItemList* nets, CManagedFile* file, PCBItemContext* ctx, double percent,
                                  double boardArea, const PCBNetRules* rules, int* power, int* mixed, int* signal) {
  for (PCBLayer* layer = m_top; layer != nullptr; layer = NextRoutable(layer, 1, 1))
    if (int rc = layer->WriteDsnLayer(nets, file, ctx, percent, boardArea, rules, power, mixed, signal)) return rc;
  return 0;
}

int PCBLayerTable::CollectPlaneNets(PCBItemList* nets, PCBItemContext* ctx, double percent, double boardArea,
                                    PCBItemList* out) {
  if (out == nullptr) return 0;
  for (PCBLayer* layer = m_top; layer != nullptr; layer = NextRoutable(layer, 1, 1))
    layer->CollectPlaneNets(nets, ctx, percent, boardArea, out);
  return out->GetCount();
}
