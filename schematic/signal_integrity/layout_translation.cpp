// The translation of a routed board into a simulation netlist.
#include "schematic/signal_integrity/layout_translation.h"

CLayoutTranslation::CLayoutTranslation(const char* layoutFile, const char* tlineFile, const char* threshold,
                                       const char* outputPath, const CToolInterface* layoutRow, const char* view,
                                       int* error, CSchematic* design, int noParasitics, const char* family)
    : m_layoutFile(layoutFile ? layoutFile : ""),
      m_tlineFile(tlineFile ? tlineFile : ""),
      m_threshold(threshold ? threshold : ""),
      m_outputPath(outputPath ? outputPath : ""),
      m_view(view ? view : ""),
      m_family(family ? family : ""),
      m_layoutRow(layoutRow),
      m_design(design),
      m_noParasitics(noParasitics) {
  if (error) *error = 0;
}

CLayoutTranslation::~CLayoutTranslation() = default;

// Not built yet: nothing is translated.
int CLayoutTranslation::Run() { return -1; }
