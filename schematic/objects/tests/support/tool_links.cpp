// Test definitions of the design-flow services: a fixed view list and the
// ports a test gives for a netlist file.
#include "schematic/flow/tool_links.h"

#include <map>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/snapshots.h"

std::map<std::string, std::vector<std::pair<std::string, int>>> g_xnfPorts;

void ListKnownViews(CPtrDList* views) {
  static const char* const kViews[] = {"DEFAULT", "XILINX"};
  for (const char* v : kViews) views->AddTail(const_cast<char*>(v));
}

CPtrDList* ReadXnfPorts(const char* path) {
  for (const auto& [file, ports] : g_xnfPorts) {
    if (lstrcmpi(file.c_str(), path) != 0 || ports.empty()) continue;
    CPtrDList* list = new CPtrDList;
    for (const auto& [name, type] : ports) list->AddTail(new CPinSpec(name.c_str(), type));
    return list;
  }
  return nullptr;
}
