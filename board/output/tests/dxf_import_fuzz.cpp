// The fuzz entry of the DXF import.
#include "board/output/tests/dxf_import_fuzz.h"

#include <cstdlib>

#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/output/dxf_reader.h"
#include "board/output/dxf_reader_sections.h"
#include "board/output/tests/support/output_doubles.h"

// Reads the bytes as a drawing, builds it into a fresh design with its layers mapped to one usable
// layer, then checks the item count and edit levels. Returns 0 when the checks hold or the input
// is over the size limit, and 1 when a check fails or no layer accepts placement.
int DxfImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 262144) return 0;
  KeptTexts kept;
  PCBDesign design;
  PCBCanvas canvas;
  canvas.design = &design;
  PCBLayer* graphics = nullptr;
  PCBLayerTable* table = design.GetLayerTable();
  for (int i = 0; i < table->GetCount() && graphics == nullptr; ++i)
    if (PCBLayer* layer = table->GetAt(i); layer != nullptr && layer->CheckPlacement(1, 0) != 0) graphics = layer;
  if (graphics == nullptr) return 1;

  DxfMemorySource source(reinterpret_cast<const char*>(data), size);
  DxfReader reader(&source);
  DxfDrawing drawing;
  drawing.Read(&reader);
  LayerNameMap map;
  drawing.import.CollectLayers(&map, &drawing.blocks);
  map.SetAll(graphics);
  // Taken before Build, because the checks below compare against the level the design had
  // beforehand.
  const std::int32_t level = design.GetEditLevel();
  const long made = drawing.Build(&canvas, &map);
  if (made != design.GetItems().GetCount()) return 1;
  // A build that makes items must raise the level by exactly one, however many it makes: from
  // level 0, three items end at 1, none stay at 0.
  if (design.GetEditLevel() != (made > 0 ? level + 1 : level)) return 1;
  for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next)
    if (static_cast<PCBItem*>(n->data)->GetEditLevel() != level + 1) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer does not treat a nonzero return as a failure, so a broken check has to crash the
  // process to be recorded.
  if (DxfImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
