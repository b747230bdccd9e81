#include "schematic/flow/back_annotator.h"

std::unique_ptr<CBackAnnotator> MakeCnlBackAnnotator(CSchematic*, CManagedFile*, const char*) { return nullptr; }
