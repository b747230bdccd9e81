// What the Simulate road, the simulator's reports and the analysis commands
// share: the simulator the `simulator` setting chooses, the job files of a
// design for a tool interface row, and the job text the simulator gets.
// The road's operations themselves are the application object's
// (schematic/app/app.h).
#pragma once

#include <string>

class CSchematic;
class CToolInterface;

struct SimulatorChoice {
  const char* command;  // the setting's command line
  bool logic;           // the programmable-logic simulator ("MIRTEL")
};
// "MIRTEL" (any case) the logic simulator, "SORVAN" the analog one, any
// other the analog/digital one.
SimulatorChoice ChooseSimulator();

// A string-table text in the main status bar's prompt, and the prompt
// cleared (nothing without a status bar).
void ShowMainPrompt(unsigned id);
void ClearMainPrompt();
// Whether the program is registered with the application manager (file
// requests and the launcher's messages need it).
bool HubRegistered();

// The design's path with the extension ("" without a path).
std::string DesignFilePath(CSchematic* design, const char* extension);

// The files of one run beside the design.
struct SimulationJobFiles {
  std::string circuit, output, data, textData, edif;
};
SimulationJobFiles MakeJobFiles(CSchematic* design, const CToolInterface* row);
// "\"<circuit>\" \"<output>\" \"<data>\"", the text data file in place of
// the data file with textFormat.
std::string SimulationJobText(const SimulationJobFiles& files, int textFormat);
