// The transmission-line table.
#include "schematic/signal_integrity/tline_table.h"

#include <cmath>
#include <cstdio>

#include "common/pathname.h"
#include "common/name_map.h"

namespace {
constexpr int kSignalNameRoom = 101;
constexpr int kRowRoom = 512;
}  // namespace

// On failure lines is null and rows stays empty, so GetRows answers 0 and SelectCoupled -1.
CTlineTable::CTlineTable(const char* tlnPath, int first, int second) {
  if (!tlnPath) {
    error = -1;
    return;
  }
  CNameMap netMap;
  const CPathName directory = PathGetDirPath(CPathName(tlnPath).GetFullPath());
  netMap.Load("pads.xnt", directory.IsEmpty() ? "" : static_cast<const char*>(directory.GetFullPath()));
  lines = std::make_unique<CTlineFile>(tlnPath, "0", nullptr, &error);
  if (error) {
    lines.reset();
    return;
  }
  char name[kSignalNameRoom];
  // The order matters: netMap is loaded first because each signal is read under its mapped name,
  // the couplings follow once the loop has read all signals, and the table comes last because it
  // sums what the earlier steps collected.
  while (lines->NextSignal(name, sizeof name)) {
    lines->ReadSignal(netMap.FindPattern(name));
    lines->CollectDevices();
  }
  lines->ReadCouplings();
  lines->CombineCouplings(0);
  rows = lines->BuildSignalTable(first, second);
}

CTlineTable::~CTlineTable() = default;

int CTlineTable::GetRows(std::vector<std::string>* out) const {
  out->clear();
  for (const CTlineSignalRow& row : rows) {
    char text[kRowRoom];
    // The last two columns come from the signal's totals: 10 nH and 4 pF give sqrt(2500) = 50 for
    // Z0 and sqrt(4E-20) = 2E-10 s, shown as 0.2 ns, for Tpd.
    std::snprintf(text, sizeof text, "%-10s  %-5f  %-5f  %-6.2f  %-5f  %-6.2f  %-6.2f  %-6.2f  %-5f",
                  row.name.c_str(), row.coupling, row.length, row.inductance * 1e9, row.resistance,
                  row.capacitance * 1e12, row.viaCapacitance * 1e12, std::sqrt(row.inductance / row.capacitance),
                  std::sqrt(row.inductance * row.capacitance) * 1e9);
    out->push_back(text);
  }
  return static_cast<int>(out->size());
}

int CTlineTable::SelectCoupled(CTlineSelectEntry* entry, int count, CTlineSelectEntry* entries) const {
  if (!lines) return -1;
  return lines->SelectCoupledSignals(entry, count, entries);
}
