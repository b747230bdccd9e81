// The simulation run the signal-integrity link asks for when the layout
// tool's end report needs one: the design's simulation through the tool
// interface row. The link is the model; the run is the editor's Simulate
// road (schematic/flow/simulate_road.cpp, through the application), which
// drevna installs at start-up.
//
// Without an installed implementation there is no simulate road:
// RunSimulation answers 1 (the run did not happen).
#pragma once

class CSchematic;
class CToolInterface;

class ISimulationRunner {
 public:
  virtual ~ISimulationRunner() = default;
  // Runs the simulation of design with the tool of row; answers as the
  // Simulate road does (1 without a design or a row).
  virtual int RunSimulation(CSchematic* design, const CToolInterface* row) = 0;
};

// The answer without an editor: 1.
class CNoSimulationRunner : public ISimulationRunner {
 public:
  int RunSimulation(CSchematic*, const CToolInterface*) override { return 1; }
};

// Installs runner (not owned; null: the default again) and answers the one
// installed before (null for the default).
ISimulationRunner* SetSimulationRunner(ISimulationRunner* runner);
// The installed runner, else the default: never null.
ISimulationRunner* GetSimulationRunner();
