// The Protel and Tango netlists: each package in brackets (reference
// designator, component text, then empty lines: three for Protel, two for
// Tango) and each signal in parentheses with one "<reference>-<pin>" line
// per connection.
#include "schematic/netlist/layout_netlist_writers.h"

#include <cstring>

namespace {
constexpr int kErrors = 2402;
constexpr CLayoutTextFormat kProtel = {
    "", "", "[\n%s\n%s\n\n\n\n]\n", false, "", "(\n%s\n", "%s-%s\n", ")\n", "",
};
constexpr CLayoutTextFormat kTango = {
    "", "", "[\n%s\n%s\n\n\n]\n", false, "", "(\n%s\n", "%s-%s\n", ")\n", "",
};
}  // namespace

CProtelNetlistWriter::CProtelNetlistWriter(const CToolOutput* target, const char* path)
    : CLayoutTextNetlistWriter(target, path, kProtel) {}

CProtelNetlistWriter::CProtelNetlistWriter(const CToolOutput* target, const char* path,
                                           const CLayoutTextFormat& texts)
    : CLayoutTextNetlistWriter(target, path, texts) {}

int CProtelNetlistWriter::CheckRefDes(const char* name) { return FailsWordRule(name, 13) ? kErrors : 0; }

int CProtelNetlistWriter::CheckNetName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  return n == 0 || n > 20 || HoldsLayoutSpecial(name);
}

CTangoNetlistWriter::CTangoNetlistWriter(const CToolOutput* target, const char* path)
    : CProtelNetlistWriter(target, path, kTango) {}
