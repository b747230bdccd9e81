// The signal-integrity options of a root design: how parasitics are
// extracted, which board and board stack are used, which signals are
// extracted and simulated, and what follows an extraction. The design file
// keeps them in its "@sendrik" section, which holds only the options whose
// value differs from its default, so a design with default options has no
// such section.
#pragma once

#include <string>
#include <vector>

#include "common/pathname.h"

class CManagedFile;

class CSendrikSettings {
 public:
  // A signal to simulate, chosen (selected) or not.
  struct SimulateSignal {
    std::string name;
    int selected = 1;
  };
  // An entry handed to SetSimulateSignals: a text whose first word is a
  // signal name, and whether it was chosen.
  struct SignalChoice {
    std::string text;
    int selected = 0;
  };

  CSendrikSettings() = default;

  // Reads the section whose first line ("@sendrik...") line holds, up to a
  // line that begins with '@': answers line holding that line, or null at
  // the end of the file. *badLine (when given) is set to 1 when a line or a
  // value could not be taken, and badText (when given) gets the first such
  // line. Clears the changed flag.
  char* Read(CManagedFile* file, char* line, int size, int* badLine, std::string* badText = nullptr);
  // Writes the section when it holds anything (an option off its default or
  // the changed flag set): 0 or the first write error. Clears the changed
  // flag.
  int Write(CManagedFile* file);

  // Names the routed board; the simulate-signal list is emptied.
  void SetPcbFile(const CPathName& path);
  CPathName GetPcbFile() const { return CPathName(pcbfile.c_str()); }
  // The extract-signal list: its size, with copies of the names in *out.
  int GetExtractSignals(std::vector<std::string>* out) const;
  // Replaces the extract-signal list by copies (null empties it).
  void SetExtractSignals(const std::vector<std::string>* names);
  // The simulate-signal list becomes the first words of the chosen entries.
  void SetSimulateSignals(int count, const SignalChoice* entries);
  const std::vector<std::string>& ExtractSignals() const { return m_extractSignals; }
  const std::vector<SimulateSignal>& SimulateSignals() const { return m_simulateSignals; }

  bool IsChanged() const { return m_changed; }
  void SetChanged(bool value) { m_changed = value; }

  // The options, at their defaults (the reference values the section is
  // written against).
  int autowith = 0;          // simulate with parasitics after an extraction
  int autowithout = 0;       // simulate without parasitics after an extraction
  int opmode = 0;            // 0 native mode, 1 external mode (a routed board)
  int sigselmode = 0;        // signals chosen by name (0) or by device pin (1)
  std::string boardstack;    // board stack description (a full path)
  std::string pcbfile;       // routed board file (a full path)
  std::string mindelay = "250mils";     // shortest distributed transmission line
  std::string mode = "victim";          // crosstalk mode: victim, list or all
  int maxcond = 8;                      // most neighbouring conductors
  std::string maxradius = "20mils";     // largest search radius
  std::string minparlength = "500mils"; // shortest parallel run
  int sendriksetup = 0;      // set-up done: a routed board is named
  int combinedata = 0;       // view combined results
  int coupled = 1;           // select coupled signals together

  // The longest option text kept.
  static constexpr int kTextLength = 99;

 private:
  // One line of the section; false when it marks the section bad.
  bool ReadLine(const char* line);

  std::vector<std::string> m_extractSignals;
  std::vector<SimulateSignal> m_simulateSignals;
  bool m_changed = false;
};
