// A net's pieces of the autorouter design file: its entry of the network
// section and its wiring.
#include <cstring>
#include <string>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/dsn_rules.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_units.h"
#include "common/managedfile.h"

namespace {

// The rule set the net's own rule lines are kept under.
constexpr const char* kNetRuleSet = "NONE";
// The longest rule line the rules format.
constexpr int kRuleLineRoom = 1024;

}  // namespace

// The parts go out in a fixed order: head line, pins, width rule, clearance rule, via list,
// remaining rule lines, closing bracket. The first nonzero code from a write ends the method at
// once and is returned, so the entry then stays unclosed. A result of 0 also covers a net that was
// passed over because it has no connections or an argument was null.
int PCBNet::WriteDsnNet(PCBItemContext* ctx, CManagedFile* file, PCBDsnRules* rules) {
  if (ctx == nullptr || file == nullptr || rules == nullptr || HasNoConnections()) return 0;
  const char* name = GetNameText() != nullptr ? GetNameText() : "";
  const bool fixed = (m_flags & PCB_FIXED) != 0;
  if (int rc = file->Printf("    (net %s%s\n", name, fixed ? "(type fix)" : "")) return rc;
  if (int rc = rules->WritePins(file, this)) return rc;
  PCBUnits* units = UnitsOf(ctx);
  if (const std::string text = AttributeValueOf(this, ctx, PCBKey::NET_TRACE_WIDTH); !text.empty()) {
    double width = units->ParseLength(text.c_str());
    // The floor applies only while the rules use minimums: a width of 0.1 with a minimum of 0.15
    // is written as 0.150000, and a width of 0.2 stays. The two are compared as plain numbers, so
    // both must be in the same unit.
    if (rules->UsesMinimums() && width < rules->MinimumWidth()) width = rules->MinimumWidth();
    if (int rc = file->Printf("      (rule (width %.6f))\n", width)) return rc;
  }
  if (const std::string text = AttributeValueOf(this, ctx, PCBKey::NET_CLEARANCE); !text.empty()) {
    double clearance = units->ParseLength(text.c_str());
    if (rules->UsesMinimums() && clearance < rules->MinimumClearance()) clearance = rules->MinimumClearance();
    if (int rc = file->Printf("      (rule (clearance %.6f))\n", clearance)) return rc;
  }
  if (const std::string padstack = AttributeValueOf(this, ctx, PCBKey::NET_PADSTACK); !padstack.empty()) {
    if (int rc = file->Printf("      (circuit (use_via \n")) return rc;
    // One padstack attribute can stand for several vias, each on its own line. The two brackets
    // opened above are closed together after the loop.
    for (const std::string& via : rules->ViaPadstacksFor(padstack.c_str()))
      if (int rc = file->Printf("        %s\n", via.c_str())) return rc;
    if (int rc = file->Printf("      ))\n")) return rc;
  }
  const int lines = rules->CountNetRules(name, kNetRuleSet);
  for (int i = 0; i < lines; ++i) {
    if (rules->PlacedInOtherSection(rules->NetRuleKind(name, kNetRuleSet, i))) continue;
    char text[kRuleLineRoom] = "";
    // A rule that cannot be formatted is left out without failing the export, unlike a failed
    // write.
    if (rules->FormatNetRule(name, kNetRuleSet, i, text, sizeof text) != 0) continue;
    if (int rc = file->Printf("      %s\n", text)) return rc;
  }
  return file->Printf("    )\n");
}

int PCBNet::WriteDsnWiring(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 0;
  const char* name = GetNameText() != nullptr ? GetNameText() : "";
  const int fixed = (m_flags & PCB_FIXED) ? 1 : 0;
  // Wires go before vias, and a failed wire write keeps the vias from being written. A missing
  // list simply adds nothing.
  if (m_segments != nullptr)
    if (int rc = m_segments->WriteDsnWires(name, file, fixed)) return rc;
  if (m_vias != nullptr) return m_vias->WriteDsnVias(name, file, ctx, fixed);
  return 0;
}

int PCBNet::WriteDsnFills(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr || m_fills == nullptr) return 0;
  return m_fills->WriteDsnPlanes(GetNameText() != nullptr ? GetNameText() : "", file, ctx);
}
