#include "schematic/flow/back_annotator.h"

std::unique_ptr<CBackAnnotator> MakeTrazelonBackAnnotator(CSchematic*, CManagedFile*, const char*, CEcoFileReader*) {
  return nullptr;
}
