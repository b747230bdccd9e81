#include "schematic/netlist/netlist_run.h"

#include "schematic/design/schematic.h"

int NetlistSchematic(const CToolOutput* /*target*/, CSchematic* /*schematic*/, bool /*write*/,
                     bool /*asSubcircuit*/, bool /*expandHierarchy*/, CNetlistPartList* /*partList*/,
                     int /*collectMode*/, int* /*changedIndicator*/, std::time_t /*timeStamp*/,
                     CDesignUnitRequestList* /*fpgaRequests*/, bool /*reportOutcome*/,
                     CSchematic* /*parentSchematic*/, const CHierPath* /*hierPath*/) {
  return 0;
}

void ReportNetlistOutcome(int /*result*/, CSchematic* /*schematic*/) {}

int CSchematic::CreateNetlist(const CToolOutput* target, CNetlistPartList* partList, int collectMode,
                              int* changedIndicator, CDesignUnitRequestList* fpgaRequests, bool /*forceAll*/) {
  return NetlistSchematic(target, this, true, false, true, partList, collectMode, changedIndicator, 0,
                          fpgaRequests, true, nullptr, nullptr);
}

int CSchematic::CreateSubcircuitNetlist(const CToolOutput* target) {
  return NetlistSchematic(target, this, true, true, true, nullptr, 2, nullptr, 0, nullptr, true, nullptr,
                          nullptr);
}

int CSchematic::CheckElectricalRules(const CToolOutput* target) {
  return NetlistSchematic(target, this, false, true, false, nullptr, 2, nullptr, 0, nullptr, true, nullptr,
                          nullptr);
}
