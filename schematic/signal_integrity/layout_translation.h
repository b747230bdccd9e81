// The translation of a routed board into a simulation netlist: the board's
// parts, nets and transmission lines become devices, aliases and line
// sections of the simulator.
#pragma once

#include <string>

class CSchematic;
class CToolInterface;

class CLayoutTranslation {
 public:
  // layoutFile: the routed board; tlineFile: its ".tln"; threshold: the
  // minimum line length text; outputPath: the netlist made; layoutRow: the
  // board's layout interface; view: the view text; *error is 1 when family
  // names no row of the technology table, else 0; noParasitics: translate
  // without the lines; family: null for the default row.
  CLayoutTranslation(const char* layoutFile, const char* tlineFile, const char* threshold, const char* outputPath,
                     const CToolInterface* layoutRow, const char* view, int* error, CSchematic* design,
                     int noParasitics, const char* family);
  ~CLayoutTranslation();
  CLayoutTranslation(const CLayoutTranslation&) = delete;
  CLayoutTranslation& operator=(const CLayoutTranslation&) = delete;

  // 0, or the first error code.
  int Run();

 private:
  std::string m_layoutFile, m_tlineFile, m_threshold, m_outputPath, m_view, m_family;
  const CToolInterface* m_layoutRow;
  CSchematic* m_design;
  int m_noParasitics;
};
