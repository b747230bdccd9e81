// The CADSTAR netlist: ".csp 23", the part list twice (references with the
// package before the component text's ':', then with the part after it),
// and each signal as its quoted name followed by one line per consecutive
// pair of connections.
#include "schematic/netlist/layout_netlist_writers.h"

#include <cstring>

namespace {

constexpr int kErrors = 2402;

// The component text before and after its first ':' (the whole text for
// both when it has none).
std::string BeforeColon(const std::string& text) {
  const std::size_t at = text.find(':');
  return at == std::string::npos ? text : text.substr(0, at);
}
std::string AfterColon(const std::string& text) {
  const std::size_t at = text.find(':');
  return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

CCadstarNetlistWriter::CCadstarNetlistWriter(const CToolOutput* target, const char* path)
    : CLayoutNetlistWriter(target, path) {}

int CCadstarNetlistWriter::CheckRefDes(const char* name) { return FailsWordRule(name, 7) ? kErrors : 0; }

int CCadstarNetlistWriter::CheckNetName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  return n == 0 || n > 12 || name[0] == '$' || HoldsLayoutSpecial(name);
}

int CCadstarNetlistWriter::WriteHeader(CManagedFile* file, const CNetlistPortList*) { return Put(file, ".csp 23\n"); }

int CCadstarNetlistWriter::WriteParts(CManagedFile* file, CLayoutPackageTree* packages) {
  Put(file, ".ifl\nmyfile.ind\n/.cpi\n");
  for (auto& [key, package] : *packages)
    Putf(file, "/%-12s %s\n", package.refDes.c_str(), BeforeColon(package.componentText).c_str());
  Put(file, ".eod\n.pcb\n.com\n");
  for (auto& [key, package] : *packages)
    Putf(file, "%-12s L %s\n", package.refDes.c_str(), AfterColon(package.componentText).c_str());
  return writeError;
}

int CCadstarNetlistWriter::BeginNets(CManagedFile* file) { return Put(file, ".con\n"); }

int CCadstarNetlistWriter::WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList*,
                                     const CNodeNameSets&) {
  for (auto& [name, signal] : *signals) {
    const std::vector<CNetlistPartPinEntry>& pins = signal.net->partPins;
    if (pins.size() < 2) continue;
    Putf(file, "\"%s\"\n", signal.name.c_str());
    for (std::size_t i = 0; i + 1 < pins.size(); ++i)
      Putf(file, "%s %s  %s %s\n", pins[i].reference.c_str(), pins[i].pin.c_str(), pins[i + 1].reference.c_str(),
           pins[i + 1].pin.c_str());
  }
  return writeError;
}

int CCadstarNetlistWriter::WriteTrailer(CManagedFile* file) { return Put(file, ".eod\n"); }
