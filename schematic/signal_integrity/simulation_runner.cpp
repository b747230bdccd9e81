// The simulation runner seam.
#include "schematic/signal_integrity/simulation_runner.h"

namespace {
CNoSimulationRunner g_noSimulationRunner;
// Null stands for the default, so handing the null that SetSimulationRunner answered back to it
// later restores g_noSimulationRunner as the runner.
ISimulationRunner* g_simulationRunner = nullptr;
}  // namespace

ISimulationRunner* SetSimulationRunner(ISimulationRunner* runner) {
  ISimulationRunner* previous = g_simulationRunner;
  g_simulationRunner = runner;
  return previous;
}
ISimulationRunner* GetSimulationRunner() { return g_simulationRunner ? g_simulationRunner : &g_noSimulationRunner; }
