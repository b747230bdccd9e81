// The autorouter's design file: the board handed over as nested lists
// (header, structure, placement, library, network, wiring), written from the
// design and its autorouter rule set. The items write their own records;
// this file fixes where they stand and in which order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/autorouter/design_file.h"
#include "board/geometry/shapes.h"
#include "board/model/autorouter_rule.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "board/model/component.h"
#include "board/model/dsn_net_rules.h"
#include "board/model/footprint.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pad_item.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"
#include "board/model/via.h"
#include "common/managedfile.h"

namespace {

// The longest statement a rule formats.
constexpr int kStatementRoom = 1024;
// The grown boundary's margin on every side of the keep-in (inches).
constexpr double kBoundaryMargin = 0.05;

// "    %s\n" (indent blanks first) of the rule's statement; nothing for an
// empty one.
int WriteStatement(CManagedFile* file, const char* indent, const PCBRule& rule, int inContext) {
  // The buffer starts empty, so a rule that formats no text is skipped and answers 0, the same as
  // a line written without fault. Callers therefore need no test of their own for rules without a
  // statement.
  char text[kStatementRoom] = "";
  rule.FormatStatement(text, sizeof text, inContext);
  if (text[0] == '\0') return 0;
  return file->Printf("%s%s\n", indent, text);
}

// One "<indent>%s\n" line per name the autorouter knows padstack by.
int WriteViaNames(CManagedFile* file, const PCBNetRules& rules, const PCBLayerTable* layers, const char* padstack,
                  const char* indent) {
  // One padstack can stand for several names, or for none, so the caller must not count on exactly
  // one line. The names are gathered first and written in the order ExpandViaName gives them; the
  // first failing write ends the loop with its code.
  std::vector<std::string> names;
  rules.ExpandViaName(padstack, &names, layers, nullptr, nullptr);
  for (const std::string& name : names)
    if (int rc = file->Printf("%s%s\n", indent, name.c_str())) return rc;
  return 0;
}

// The through padstack, or the via pairs of a blind/buried via.
int WriteViaPadstack(CManagedFile* file, PCBDesign* design, const PCBNetRules& rules, const PCBPadstack& padstack) {
  if (rules.IsBlindBuriedVia(padstack.GetName().c_str())) return padstack.WriteViaPairs(design, file);
  return padstack.WriteRoutePadstack(design, file, 0);
}

// Calls each for the data of every node in list order. The next pointer is read after the call, so
// the callback must not remove the node it is given. It has no way to stop the walk either: loops
// that must end at the first error walk the nodes themselves.
template <typename Each>
void ForEachItem(PCBItemList& list, Each each) {
  for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next)
    each(static_cast<PCBItem*>(node->data));
}

// The test-point side of a pad's state bits; null when neither is set.
const char* TestPointSide(PCBItem* pad) {
  // A pad without a flag word counts as one without test points. Callers use the null answer as
  // their filter, so a pad with neither bit yields no point line.
  const std::uint32_t* word = pad->GetFlagWord();
  if (word == nullptr) return nullptr;
  const bool front = (*word & PCB_PAD_TESTPOINT_TOP) != 0;
  const bool back = (*word & PCB_PAD_TESTPOINT_BOTTOM) != 0;
  if (front && back) return "both";
  if (front) return "front";
  if (back) return "back";
  return nullptr;
}

// Formats one entry of the test point list as text, so that the caller can gather entries before
// it knows whether the list is needed. With 1.5, 2, "front" and "GND" the entry reads (point
// 1.500000 2.000000 front (net GND) (type protect)); a null net leaves the name blank.
std::string PointLine(double x, double y, const char* side, const char* net) {
  char line[kStatementRoom];
  std::snprintf(line, sizeof line, "      (point %.6f %.6f %s (net %s) (type protect))\n", x, y, side,
                net != nullptr ? net : "");
  return line;
}

// The file name with its extension, as the header names the board.
std::string BoardFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Writes the default via and, as spares, the other padstacks that rules ask for. It also fills
// m_viaPadstacks, which WriteDsnPadstacks reads later to define those padstacks in the library, so
// it has to run first. Without a default via, or with one the padstack table does not know, it
// writes nothing and answers 0.
int PCBNetRules::WriteDsnVias(PCBDesign* design, CManagedFile* file) {
  const char* via = GetViaPadstack();
  if (design == nullptr || file == nullptr || via == nullptr) return 0;
  PCBPadstackTable& table = design->GetPadstackDefinitions();
  if (table.IndexOfName(via) < 0) return 0;
  // Compares pointers, not names: two rules that name the same padstack resolve to the same table
  // entry, and it is listed once.
  auto listed = [this](const PCBPadstack* padstack) {
    return std::find(m_viaPadstacks.begin(), m_viaPadstacks.end(), padstack) != m_viaPadstacks.end();
  };
  // A name that the table does not hold is passed over without an error, so a rule for an absent
  // padstack adds no spare.
  auto add = [&](const std::string& name) {
    const int index = table.IndexOfName(name.c_str());
    if (index < 0) return;
    PCBPadstack* padstack = table.At(index);
    if (padstack != nullptr && !listed(padstack)) m_viaPadstacks.push_back(padstack);
  };
  // A via rule names its padstack itself, while a test point rule carries its padstacks in its
  // children.
  for (const auto& rule : m_rules) {
    if (rule->ParamId() == PCB_RULE_USE_VIA) add(rule->padstack);
    if (rule->ParamId() == PCB_RULE_ADD_TEST_POINT)
      for (int i = 0; i < rule->ChildCount(); ++i) add(rule->ChildAt(i)->padstack);
  }
  // The default via may have come in through a rule as well. It is taken out because it already
  // stands at the head of the via list and WriteDsnPadstacks writes it separately; left in, it
  // would be written twice in both places.
  PCBPadstack* byDefault = table.At(table.IndexOfName(via));
  m_viaPadstacks.erase(std::remove(m_viaPadstacks.begin(), m_viaPadstacks.end(), byDefault), m_viaPadstacks.end());

  const PCBLayerTable* layers = design->GetLayerTable();
  if (int rc = file->Printf("    (via\n")) return rc;
  if (int rc = WriteViaNames(file, *this, layers, via, "      ")) return rc;
  if (!m_viaPadstacks.empty()) {
    // No line break follows the keyword, so the first spare name continues on this line. With no
    // spares the whole list is left out rather than written empty.
    if (int rc = file->Printf("      (spare")) return rc;
    for (const PCBPadstack* padstack : m_viaPadstacks)
      if (int rc = WriteViaNames(file, *this, layers, padstack->GetName().c_str(), "      ")) return rc;
    if (int rc = file->Printf("      )\n")) return rc;
  }
  return file->Printf("    )\n");
}

// Writes the default width and clearances, then one clearance for each pairing of pin, smd and via
// with pin, smd, via, wire and area. The values are worked out in locals, so the stored rule set
// stays as it was.
int PCBNetRules::WriteDsnRule(CManagedFile* file) {
  if (file == nullptr) return 0;
  double width = defaultWidth;
  double clearance = defaultClearance;
  double via = viaClearance;
  // The manufacturer's values act only as a floor. With a clearance of 0.012, a via clearance of
  // 0.008 and a manufacturer's clearance of 0.010, the clearance stays 0.012 and the via clearance
  // rises to 0.010.
  if (useMfgMinimum) {
    width = std::max(width, mfgWidth);
    clearance = std::max(clearance, mfgClearance);
    via = std::max(via, mfgClearance);
  }
  // Taken after the floor is applied, so it includes it. In the example above the pairings with a
  // wire get 0.012 and all other pairings 0.010.
  const double wire = std::max(clearance, via);
  static const char* const kTypes[] = {"pin_pin", "pin_smd", "pin_via", "pin_wire", "pin_area",
                                       "smd_pin", "smd_smd", "smd_via", "smd_wire", "smd_area",
                                       "via_pin", "via_smd", "via_via", "via_wire", "via_area"};
  if (int rc = file->Printf("    (rule\n")) return rc;
  if (int rc = file->Printf("      (width %.6f)\n", width)) return rc;
  if (int rc = file->Printf("      (clearance %.6f)\n", clearance)) return rc;
  for (const char* type : kTypes) {
    // The wire against anything keeps the larger of the two clearances.
    const bool toWire = std::string(type).ends_with("_wire");
    if (int rc = file->Printf("      (clearance %.6f (type %s))\n", toWire ? wire : via, type)) return rc;
  }
  return file->Printf("    )\n");
}

// The terminal point setting is written after the control rules whatever they hold, so this
// section is never empty, even for a rule set without control rules.
int PCBNetRules::WriteDsnControl(CManagedFile* file) {
  if (file == nullptr) return 0;
  if (int rc = file->Printf("    (control\n")) return rc;
  for (const auto& rule : m_rules)
    if (rule->kind == PCB_RULE_CONTROL)
      if (int rc = WriteStatement(file, "      ", *rule, 1)) return rc;
  if (int rc = file->Printf("      (force_to_terminal_point on)\n")) return rc;
  return file->Printf("    )\n");
}

// Writes the general rules in their stored order. Via grid rules are handled apart, since one rule
// may need a line for each name the autorouter knows its padstack by.
int PCBNetRules::WriteDsnGeneralRules(CManagedFile* file, const PCBLayerTable* layers) {
  if (file == nullptr) return 0;
  std::vector<std::string> used;
  CollectUsedVias(&used);
  for (const auto& rule : m_rules) {
    if (rule->kind != PCB_RULE_GENERAL) continue;
    if (rule->ParamId() != PCB_RULE_GRID_VIA) {
      if (int rc = WriteStatement(file, "    ", *rule, 0)) return rc;
      continue;
    }
    // A grid for a padstack that is not among the used vias is dropped. The binary search relies
    // on CollectUsedVias delivering the names in ascending order; unsorted names could make a used
    // via look unused.
    if (!std::binary_search(used.begin(), used.end(), rule->padstack)) continue;
    std::vector<std::string> names;
    ExpandViaName(rule->padstack.c_str(), &names, layers, nullptr, nullptr);
    for (const std::string& name : names)
      if (int rc = file->Printf("    (grid via %.6f %s)\n", rule->value, name.c_str())) return rc;
  }
  return 0;
}

// Stops at the first shape that answers other than 0 and returns that code. WriteDesignFile does
// not break off on it but keeps it as its final answer.
int PCBNetRules::WriteDsnShapes(PCBDesign* design, CManagedFile* file) {
  if (design == nullptr || file == nullptr) return 0;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  int result = 0;
  for (CPtrDListNode* node = ExportShapes().GetHead(); node != nullptr && result == 0; node = node->next)
    result = static_cast<PCBItem*>(node->data)->WriteDsnShape(&ctx, file);
  return result;
}

// Components may add footprints of their own to images while they write their placement; the
// caller writes these in the library section, so placement must come before it.
int PCBNetRules::WriteDsnPlacement(PCBDesign* design, CManagedFile* file,
                                   std::vector<std::unique_ptr<PCBFootprint>>* images) {
  if (design == nullptr || file == nullptr) return 0;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  if (int rc = file->Printf("  (placement\n")) return rc;
  int result = 0;
  for (CPtrDListNode* node = ExportComponents().GetHead(); node != nullptr && result == 0; node = node->next)
    if (auto* component = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(node->data)))
      result = component->WriteDsnPlacement(&ctx, file, images);
  // The list is closed even when a component failed, because the caller goes on with the library
  // section after such a fault. The component's code is returned only once the bracket is written.
  if (int rc = file->Printf("  )\n")) return rc;
  return result;
}

// Defines the padstacks that other sections refer to by name: the default via, the spares gathered
// by WriteDsnVias, and the pins' padstacks in three variants each. Via padstacks go through
// WriteViaPadstack because blind and buried ones are written as via pairs.
int PCBNetRules::WriteDsnPadstacks(PCBDesign* design, CManagedFile* file) {
  if (design == nullptr || file == nullptr) return 0;
  PCBPadstackTable& table = design->GetPadstackDefinitions();
  if (const char* via = GetViaPadstack(); via != nullptr && table.IndexOfName(via) >= 0)
    if (int rc = WriteViaPadstack(file, design, *this, *table.At(table.IndexOfName(via)))) return rc;
  for (const PCBPadstack* padstack : m_viaPadstacks)
    if (int rc = WriteViaPadstack(file, design, *this, *padstack)) return rc;
  for (const PCBPadstack* padstack : m_pinPadstacks)
    for (int variant : {0, 1, -1})
      if (int rc = padstack->WriteRoutePadstack(design, file, variant)) return rc;
  return 0;
}

// Writes the nets with their classes and rules, then the existing copper and test points. The
// exported nets are gathered once into a vector, so both sections go through the same nets in the
// same order.
int PCBNetRules::WriteDsnNetworkAndWiring(PCBDesign* design, CManagedFile* file) {
  if (design == nullptr || file == nullptr) return 0;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  // The pin table is filled before the net rules are built on it, and it must outlive them, since
  // they are given its address.
  PCBDsnPinTable table;
  design->CollectDsnPins(&table);
  PCBDsnNetRules pins(design, &table);
  std::vector<PCBNet*> nets;
  ForEachItem(ExportNets(), [&](PCBItem* item) {
    if (auto* net = dynamic_cast<PCBNet*>(item)) nets.push_back(net);
  });

  if (int rc = file->Printf("  (network\n")) return rc;
  for (PCBNet* net : nets)
    if (int rc = net->WriteDsnNet(&ctx, file, &pins)) return rc;
  for (const auto& rule : m_rules)
    if (rule->kind == PCB_RULE_CLASSCLASS)
      if (int rc = WriteStatement(file, "    ", *rule, 0)) return rc;
  for (const auto& netClass : m_classes)
    if (int rc = netClass->WriteDsn(file)) return rc;
  for (const auto& rule : m_rules)
    if (rule->kind == PCB_RULE_CLASS)
      if (int rc = WriteStatement(file, "    ", *rule, 0)) return rc;
  if (int rc = file->Printf("  )\n")) return rc;

  // One segment, via or area fill in any exported net is enough to open the wiring section.
  // Otherwise the method ends here with 0 and the network section is the last thing it wrote.
  bool copper = false;
  for (PCBNet* net : nets)
    copper = copper || (net->Segments() != nullptr && net->Segments()->Count() > 0) ||
             (net->Vias() != nullptr && net->Vias()->Count() > 0) || net->CountAreaFills() > 0;
  if (!copper) return 0;

  if (int rc = file->Printf("  (wiring\n")) return rc;
  for (PCBNet* net : nets)
    if (int rc = net->WriteDsnWiring(&ctx, file)) return rc;
  // Point lines are collected from vias first and component pins second, and written only
  // afterwards, so that no empty test point list appears.
  std::vector<std::string> points;
  for (PCBNet* net : nets) {
    if (net->Vias() == nullptr) continue;
    // Next takes no argument, so the list itself keeps the place of the walk. The loop body must
    // not start another walk over the same list.
    for (PCBVia* via = net->Vias()->First(); via != nullptr; via = net->Vias()->Next())
      if (const char* side = TestPointSide(via)) {
        PCBPoint at;
        via->GetCentre(&at);
        points.push_back(PointLine(at.x, at.y, side, net->GetNameText()));
      }
  }
  ForEachItem(ExportComponents(), [&](PCBItem* item) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component == nullptr || component->Pins() == nullptr) return;
    // A pin's position depends on where its component is placed, so it is worked out in the
    // component's own context; a via gives its centre directly.
    const PCBItemContext placed = component->PlacementFor(&ctx);
    for (PCBNetTerminal* pin = component->Pins()->First(); pin != nullptr; pin = component->Pins()->Next())
      if (const char* side = TestPointSide(pin)) {
        const PCBPoint at = pin->PositionIn(&placed);
        PCBNet* net = design->FindOwnerNet(pin);
        points.push_back(PointLine(at.x, at.y, side, net != nullptr ? net->GetNameText() : nullptr));
      }
  });
  if (!points.empty()) {
    if (int rc = file->Printf("    (test_points\n")) return rc;
    for (const std::string& line : points)
      if (int rc = file->Printf("%s", line.c_str())) return rc;
    if (int rc = file->Printf("    )\n")) return rc;
  }
  return file->Printf("  )\n");
}

// Writes the sections in a fixed order, and some steps depend on earlier ones: the vias before the
// library, and the placement before the images. The answer is 0 only when everything was written;
// a failing write ends the method at once, so a nonzero answer can leave a partly written file.
int PCBNetRules::WriteDesignFile(PCBDesign* design, CManagedFile* file) {
  if (design == nullptr || file == nullptr) return kDesignFileNoView;
  PCBLayerTable* layers = design->GetLayerTable();
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = layers;

  if (int rc = file->Printf("(PCB %s\n", BoardFileName(design->GetPath()).c_str())) return rc;
  if (int rc = file->Printf("  (resolution inch %d)\n", static_cast<int>(g_qdtResolution.m_value))) return rc;
  if (int rc = file->Printf("  (structure\n")) return rc;

  // The keep-in and the board area are asked of the items on the keep-in
  // layer.
  PCBLayer* keepinLayer = layers != nullptr ? layers->GetBoardKeepin() : nullptr;
  PCBRect bounds;
  PCBShapeList outline;
  int pass = 0;
  double boardArea = 0.0;
  if (keepinLayer != nullptr) {
    pass = design->LayerPass(&bounds, &outline, keepinLayer);
    boardArea = design->FirstLayerValue(keepinLayer);
  }
  // The pass answers in three ways: 0 means there is no keep-in to work with, -1 lets the writing
  // go on, and any other value is an error number, reported and returned as it is.
  if (pass != 0 && pass != -1) {
    BoardDiagReporter().ReportError(static_cast<UINT>(pass), "");
    return pass;
  }
  // A keep-in without vertices, or one without width or height, bounds no area to route in and is
  // refused like a missing one. The outline code below relies on this test when it reads the first
  // vertex.
  if (pass == 0 || outline.vertices.empty() || bounds.right - bounds.left == 0.0 || bounds.top - bounds.bottom == 0.0) {
    BoardDiagReporter().ReportError(kDesignFileNoKeepin, "");
    return kDesignFileNoKeepin;
  }
  if (int rc = file->Printf("    (boundary\n")) return rc;
  // The first boundary is the keep-in's rectangle grown on all sides: bounds from 0 to 4 across
  // and 0 to 3 up give -0.05 -0.05 4.05 3.05. The second boundary follows the outline itself,
  // without the margin.
  if (int rc = file->Printf("      (rect pcb %.6f %.6f %.6f %.6f)\n", bounds.left - kBoundaryMargin,
                            bounds.bottom - kBoundaryMargin, bounds.right + kBoundaryMargin,
                            bounds.top + kBoundaryMargin))
    return rc;
  if (int rc = file->Printf("    )\n")) return rc;
  if (int rc = file->Printf("    (boundary\n")) return rc;
  if (int rc = file->Printf("      (path signal 0.0\n")) return rc;
  for (const PCBPoint& v : outline.vertices)
    if (int rc = file->Printf("        %.6f %.6f\n", v.x, v.y)) return rc;
  // The first vertex is repeated to close the path, so an outline of three vertices gives four
  // lines.
  if (int rc = file->Printf("        %.6f %.6f\n", outline.vertices.front().x, outline.vertices.front().y)) return rc;
  if (int rc = file->Printf("      )\n")) return rc;
  if (int rc = file->Printf("    )\n")) return rc;

  if (int rc = WriteDsnVias(design, file)) return rc;
  if (int rc = WriteDsnRule(file)) return rc;
  if (int rc = WriteDsnControl(file)) return rc;
  if (layers != nullptr) {
    // WriteDsnLayers needs somewhere to put these three values, but nothing here reads them
    // afterwards.
    int power = 0, mixed = 0, signal = 0;
    if (int rc = layers->WriteDsnLayers(&ExportNets(), file, &ctx, g_qdtPlanePercent.m_value, boardArea, this, &power,
                                        &mixed, &signal))
      return rc;
  }
  for (const auto& rule : m_rules)
    if (rule->kind == PCB_RULE_QDTLAYER && rule->ParamId() == PCB_RULE_NOISE_LAYER_WEIGHT)
      if (int rc = WriteStatement(file, "    ", *rule, 1)) return rc;
  int planeError = 0;
  for (CPtrDListNode* node = ExportNets().GetHead(); node != nullptr && planeError == 0; node = node->next)
    if (auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(node->data))) planeError = net->WriteDsnFills(&ctx, file);
  if (int rc = WriteDsnGeneralRules(file, layers)) return rc;
  if (planeError != 0) return planeError;
  // A keep-out or a part left out would have the router work on another
  // board than this one: the file goes on, but its first such fault is the
  // answer, so that the router is not started on it.
  int leftOut = WriteDsnShapes(design, file);
  if (int rc = file->Printf("  )\n")) return rc;

  // Holds the footprints that components hand over during placement. They must live until the
  // library section has written them, and are released right after it.
  std::vector<std::unique_ptr<PCBFootprint>> images;
  int placement = WriteDsnPlacement(design, file, &images);
  // A part writes no placement only without its footprint.
  if (placement == -1) placement = BOARD_MSG_COMPONENT_NO_FOOTPRINT;
  // A shape's fault takes precedence over a placement fault, since only the first one is reported
  // back.
  if (leftOut == 0) leftOut = placement;
  if (int rc = file->Printf("  (library\n")) return rc;
  for (CPtrDListNode* node = design->GetFootprints().GetHead(); node != nullptr; node = node->next)
    if (int rc = static_cast<PCBFootprint*>(node->data)->WriteDsnImage(&ctx, file)) return rc;
  for (const auto& image : images)
    if (int rc = image->WriteDsnImage(&ctx, file)) return rc;
  if (int rc = WriteDsnPadstacks(design, file)) return rc;
  if (int rc = file->Printf("  )\n")) return rc;
  images.clear();

  // Unlike a part left out, a fault in the network or wiring is returned at once, before the
  // closing bracket of the whole file.
  const int network = WriteDsnNetworkAndWiring(design, file);
  if (network != 0) return network;
  if (int rc = file->Printf(")\n")) return rc;
  return leftOut;
}

// The sections are written from the export lists of the rule set, so these are collected first. If
// that fails, its code is returned and nothing is written to the file.
int PCBDesign::WriteDesignFile(CManagedFile* file) {
  PCBNetRules& rules = GetNetRules();
  if (int rc = rules.CollectExportItems()) return rc;
  return rules.WriteDesignFile(this, file);
}
