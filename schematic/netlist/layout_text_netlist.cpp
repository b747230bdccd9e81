// The writers whose netlist is a package line per package and, per signal,
// a head, the connections and a tail (PADS, P-CAD, Protel, Tango): one
// table row of texts per format, and the name rules the formats share.
#include <cstdio>
#include <cstring>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/netlist/layout_netlist_writers.h"

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// The limit is exclusive: with a limit of 8, "ABC1234" (7 characters) passes and "ABCD1234" (8
// characters) fails. A null name counts as empty and fails too.
bool FailsWordRule(const char* name, std::size_t limit) {
  const std::size_t n = name ? std::strlen(name) : 0;
  if (n == 0 || n >= limit || !IsLetter(name[0])) return true;
  for (std::size_t i = 1; i < n; ++i)
    if (!IsLetter(name[i]) && !IsDigit(name[i])) return true;
  return false;
}

// A null name holds nothing and answers false, so this check alone does not reject a missing name.
bool HoldsLayoutSpecial(const char* name) { return name && std::strpbrk(name, "^[]&*{}()@?=\\ ") != nullptr; }

// The writer keeps a reference to the table row, not a copy, so the row must outlive the writer.
CLayoutTextNetlistWriter::CLayoutTextNetlistWriter(const CToolOutput* target, const char* path,
                                                   const CLayoutTextFormat& texts)
    : CLayoutNetlistWriter(target, path), format(texts) {}

int CLayoutTextNetlistWriter::WriteHeader(CManagedFile* file, const CNetlistPortList*) {
  const std::string base = designPath.IsEmpty() ? std::string() : std::string(PathGetBaseName(designPath.GetFullPath()));
  return Putf(file, format.header, base.c_str());
}

int CLayoutTextNetlistWriter::BeginParts(CManagedFile* file) { return Put(file, format.beginParts); }

int CLayoutTextNetlistWriter::WriteParts(CManagedFile* file, CLayoutPackageTree* packages) {
  for (auto& [key, package] : *packages) {
    // For a part R1 with component text RES, the two texts go out as RES, R1 when componentFirst
    // is set and as R1, RES otherwise. The package line's two %s must be written for that order.
    const char* first = format.componentFirst ? package.componentText.c_str() : package.refDes.c_str();
    const char* second = format.componentFirst ? package.refDes.c_str() : package.componentText.c_str();
    Putf(file, format.packageLine, first, second);
  }
  return writeError;
}

int CLayoutTextNetlistWriter::BeginNets(CManagedFile* file) { return Put(file, format.beginNets); }

int CLayoutTextNetlistWriter::WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList*,
                                        const CNodeNameSets&) {
  for (auto& [name, signal] : *signals) {
    if (!IsWrittenSignal(signal)) continue;
    // WriteEntries reports failure through its return code, which is carried into writeError here.
    // An error already recorded is kept, so the caller sees the earlier one. The tail is still
    // written and the loop goes on to the next signal.
    const int code = signal.net->WriteEntries(file, format.signalHead, signal.name.c_str(), format.connection, nullptr);
    if (code && !writeError) writeError = code;
    Put(file, format.signalTail);
  }
  return writeError;
}

int CLayoutTextNetlistWriter::WriteTrailer(CManagedFile* file) { return Put(file, format.trailer); }
