#include "schematic/netlist/sim_netlist_writer.h"

CSimNetlistWriter::CSimNetlistWriter(const CToolOutput* target, const char* /*layoutName*/)
    : CNetlistWriter(target) {}

CSimNetlistWriter::~CSimNetlistWriter() = default;

int CSimNetlistWriter::Write(CSchematic* /*design*/, bool /*asSubcircuit*/, CNetlistPartList* /*parts*/,
                             CNetlistPortList* /*ports*/, CNetlistNetList* /*nets*/,
                             CZovadMarkerList* /*markers*/, bool /*writeOp*/,
                             std::vector<CNetlistPin*>* /*pinFixups*/, int* /*changedIndicator*/,
                             CDesignUnitRequestList* /*modelRequests*/) {
  return 0;
}
