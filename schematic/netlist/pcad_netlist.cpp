// The P-CAD netlist: "BOARD = <design>.pcb;", the parts as
// "<component> = <reference>;" and each signal as "<name> = " followed by
// one connection per line and ";".
#include "schematic/netlist/layout_netlist_writers.h"

#include <cstring>

namespace {
constexpr int kErrors = 2402;
constexpr CLayoutTextFormat kPcad = {
    "BOARD = %s.pcb;\n\n", "PARTS\n\n", "%s = %s;\n", true, "\nNETS\n\n", "%s = ", "%s/%s \n", ";\n", "",
};
}  // namespace

CPcadNetlistWriter::CPcadNetlistWriter(const CToolOutput* target, const char* path)
    : CLayoutTextNetlistWriter(target, path, kPcad) {}

// Reference designators follow the signal name rule.
int CPcadNetlistWriter::CheckRefDes(const char* name) { return CheckNetName(name) ? kErrors : 0; }

int CPcadNetlistWriter::CheckNetName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  return n == 0 || n >= 25 || std::strpbrk(name, "$=%;") != nullptr;
}
