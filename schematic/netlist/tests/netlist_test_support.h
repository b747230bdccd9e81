// The netlist tests' page of placed parts: symbols made by hand, parts
// placed on a real page of a test design, their netlist records made for a
// run kind, and the nets on their pins named by hand (the builder that
// joins and names nets in a run is not needed for these tests).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "schematic/library/symbol.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

namespace netlist_test_support {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the text of every netlist message while it lives.
struct KeptMessages : CKeepingReporter {
  KeptMessages() : CKeepingReporter(&CNetlistMessages::SetReporter) {}
};

class PartBench {
 public:
  PartBench() {
    NetlistRunState().Reset();
    AddTestPage(&design, &page);
  }
  ~PartBench() {
    parts.clear();
    page.Clear();
  }

  // A symbol of type kind with the pins (in order) and shared attributes.
  CSymbol* Symbol(const char* name, char kind, const std::vector<std::string>& pins, const Pairs& attrs = {}) {
    symbols.emplace_back(MakeTestSymbol(name, kind, attrs, CSchRect(0, 0, 40, 20)));
    int y = 0;
    for (const std::string& p : pins) AddTestPin(symbols.back().get(), p.c_str(), 0, y += 10);
    return symbols.back().get();
  }
  // A part of symbol with its own attributes.
  CPartInstance* Place(CSymbol* symbol, const Pairs& attrs, unsigned long id = 0) {
    CPartInstance* part = AddTestPart(&page, symbol, id ? id : ++lastId, 100, 200);
    for (const auto& [n, v] : attrs) {
      CAttribute* a = new CAttribute(n.c_str(), v.c_str());
      a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
      part->AddAttribute(a);
    }
    return part;
  }
  // The record of part in a run, inside the block path (empty: top level).
  CNetlistPart* Record(CPartInstance* part, const char* blockPath = "", CNetlistPart* parent = nullptr,
                       int runKind = CNetlistPart::kSimulationRun, int mode = 0, int* result = nullptr) {
    CHierPath path;
    std::string rest = blockPath;
    for (std::size_t dot; !rest.empty(); rest = dot == std::string::npos ? "" : rest.substr(dot + 1)) {
      dot = rest.find('.');
      path.Append(rest.substr(0, dot).c_str());
    }
    CNetlistPartContext context;
    context.parent = parent;
    context.designName = "design.sch";
    parts.push_back(std::make_unique<CNetlistPart>(part, 1, "", &path, "", &nets, context, runKind, mode, result));
    return parts.back().get();
  }
  // The first member pin named pin.
  static CNetlistPin* Pin(CNetlistPart* part, const char* pin) {
    for (auto& g : part->pinGroups)
      for (auto& m : g->members)
        if (m->name == pin) return m.get();
    return nullptr;
  }
  // Gives the net on the pin the name (and node name) net.
  static CNetlistNet* Name(CNetlistPart* part, const char* pin, const char* net, const char* node = nullptr) {
    CNetlistNet* n = Pin(part, pin)->connection->net;
    n->AddName(net);
    n->nodeName = node ? node : net;
    return n;
  }
  // ExpandTemplate then ResolvePins; the result of the stage that failed
  // first.
  int Expand(CNetlistPart* part, const char* text, std::string* device, std::string* alias) {
    char out[4096];
    bool quotes = false;
    int code = part->ExpandTemplate(text, out, sizeof out, nullptr, &quotes);
    const int pins = part->ResolvePins(out, device, alias, &parts, &nets);
    return code ? code : pins;
  }

  TestSchematic design;
  CSchPage page{&design, nullptr};
  std::vector<std::unique_ptr<CSymbol>> symbols;
  CNetlistNetList nets;
  CNetlistPartList parts;
  unsigned long lastId = 0;
};

}  // namespace netlist_test_support
