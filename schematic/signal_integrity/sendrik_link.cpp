// The signal-integrity link over the design's settings, the
// transmission-line file and the layout translation.
#include "schematic/signal_integrity/sendrik_link.h"

#include <strings.h>

#include <cstring>

#include "common/pathname.h"
#include "schematic/design/schematic.h"
#include "schematic/signal_integrity/layout_translation.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/simulation_runner.h"
#include "schematic/signal_integrity/tline_file.h"

namespace {

// Signal names are cut to this size, as the netlisters read them.
constexpr int kSignalNameSize = 101;

// The settings hang on the root design, so a design anywhere in the hierarchy is first taken to
// its Top(). Null when there is no design, no root or no settings on it; GetOptions and SetVictims
// both test for that.
CSendrikSettings* SettingsOf(CSchematic* design) {
  CSchematic* root = design ? design->Top() : nullptr;
  return root ? root->extractionSettings : nullptr;
}

}  // namespace

// Built on the first call and kept until the program ends, so its address can be installed as a
// link that nobody owns.
CSendrikLink& SendrikLink() {
  static CSendrikLink link;
  return link;
}

bool CSendrikLink::GetOptions(CSchematic* design, CSignalIntegrityOptions* out) {
  const CSendrikSettings* settings = SettingsOf(design);
  if (!settings || !out) return false;
  out->autowith = settings->autowith;
  out->autowithout = settings->autowithout;
  out->opmode = settings->opmode;
  out->mode = settings->mode;
  out->simulatesig.clear();
  // The selected flag needs no test here: ReadLine and SetSimulateSignals store only entries with
  // selected at 1.
  for (const CSendrikSettings::SimulateSignal& signal : settings->SimulateSignals())
    out->simulatesig.push_back(signal.name);
  out->combinedata = settings->combinedata;
  out->pcbfile = settings->pcbfile;
  out->mindelay = settings->mindelay;
  return true;
}

void CSendrikLink::SetVictims(CSchematic* design, const std::vector<CVictimNet>& victims) {
  CSendrikSettings* settings = SettingsOf(design);
  if (!settings) return;
  std::vector<CSendrikSettings::SignalChoice> entries;
  entries.reserve(victims.size());
  // Unmarked victims go along too; SetSimulateSignals drops them and cuts each name at its first
  // blank, so "CLK 2" marked 1 is stored as "CLK". An empty list clears the stored one.
  for (const CVictimNet& victim : victims) entries.push_back({victim.name, victim.marked});
  settings->SetSimulateSignals(static_cast<int>(entries.size()), entries.data());
}

int CSendrikLink::ReadCoupledNets(const char* tlnPath, std::vector<std::string>* nets) {
  // Emptied before the file is opened, so after -1 the caller holds no names from an earlier read.
  nets->clear();
  int error = 0;
  CTlineFile lines(tlnPath, "0", nullptr, &error);
  if (error != 0) return -1;
  char name[kSignalNameSize];
  while (lines.NextSignal(name, sizeof name)) {
    nets->push_back(name);
    lines.SkipSignal();
  }
  return 0;
}

int CSendrikLink::WriteNetlist(const char* path, CSchematic* design, const CSignalIntegrityOptions& options,
                               const CToolInterface* layoutRow, const char* simulatorAttribute) {
  CString tln(path);
  PathChangeExt(tln, ".tln");
  const char* extension = std::strrchr(path, '.');
  // Letter case is ignored: "a.NET" gives 1, while "a.pnt" or a path without a dot gives 0.
  const int noParasitics = extension && strcasecmp(extension, ".net") == 0 ? 1 : 0;
  int error = 0;
  CLayoutTranslation translation(options.pcbfile.c_str(), tln, options.mindelay.c_str(), path, layoutRow,
                                 simulatorAttribute, &error, design ? design->Top() : nullptr, noParasitics,
                                 nullptr);
  return translation.Run();
}

int CSendrikLink::RunSimulation(CSchematic* design, const CToolInterface* row) {
  return GetSimulationRunner()->RunSimulation(design, row);
}
