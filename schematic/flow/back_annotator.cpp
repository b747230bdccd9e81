#include "schematic/flow/back_annotator.h"

#include "schematic/design/schematic.h"

CBackAnnotator::CBackAnnotator(CSchematic* design, CManagedFile* input, const char* format)
    : m_design(design), m_input(input), m_format(format ? format : "") {}

CBackAnnotator::~CBackAnnotator() = default;

bool CBackAnnotator::UsesCrossReference() const { return true; }

// Until the format table is in, every job has no reader and does nothing.
CBackAnnotation::CBackAnnotation(CSchematic* design, CManagedFile* input, const char* format, CEcoFileReader* reader)
    : m_design(design) {
  (void)input;
  (void)format;
  (void)reader;
}

CBackAnnotation::~CBackAnnotation() = default;

int CBackAnnotation::Run(int* fullyApplied) {
  if (fullyApplied) *fullyApplied = 0;
  return m_reader ? m_reader->Run(fullyApplied) : 0;
}
