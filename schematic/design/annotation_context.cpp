// The annotation context over the schematic's name counters.
#include "schematic/design/annotation_context.h"

#include "schematic/design/schematic.h"
#include "schematic/library/name_counters.h"

AnnotationContext::AnnotationContext(CNameCounters* counters) : m_counters(counters) {}

void AnnotationContext::Reset(int start) { m_counters->Reset(start); }

const char* AnnotationContext::NextDesignator(const char* designatorTemplate, std::string& out) {
  char made[1024] = "";
  m_counters->MakeName(designatorTemplate ? designatorTemplate : "", made, sizeof made);
  out = made;
  return out.c_str();
}

AnnotationContext* CSchematic::GetAnnotationContext() { return &m_annotation; }
