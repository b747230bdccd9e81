// The PADS-PCB netlist: "*PADS-PCB*", the part list, and the signals with
// their connections packed into lines of twelve-character cells.
#include "schematic/netlist/layout_netlist_writers.h"

#include <cstring>

namespace {
constexpr int kErrors = 2402;
constexpr CLayoutTextFormat kPads = {
    "*PADS-PCB*\n", "*Part*\n", "%-12s %s\n", false, "*Net*\n", "*Signal*    %s\n", "%s.%s", "", "*End*\n",
};
}  // namespace

CPadsNetlistWriter::CPadsNetlistWriter(const CToolOutput* target, const char* path)
    : CLayoutTextNetlistWriter(target, path, kPads) {}

int CPadsNetlistWriter::CheckRefDes(const char* name) { return FailsWordRule(name, 7) ? kErrors : 0; }

int CPadsNetlistWriter::CheckNetName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  return n == 0 || n >= 13 || HoldsLayoutSpecial(name);
}
