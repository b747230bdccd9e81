// The fuzz entry of the photoplot reader.
#include "board/output/tests/photoplot_reader_fuzz.h"

#include <cmath>
#include <cstdlib>

#include "board/model/apertures.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/output/photoplot_reader.h"
#include "board/output/tests/support/output_doubles.h"
#include "common/ptrlist.h"

namespace {

// One NaN or infinity fails the whole list, since isfinite is false for both.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// One made item: a graphic of the four kinds on layer, its numbers sound.
bool Sound(PCBItem* item, PCBLayer* layer) {
  auto* graphic = dynamic_cast<PCBGraphicItem*>(item);
  // Written as a negated >= so that a NaN width, which compares false with everything, is refused
  // along with a negative one.
  if (graphic == nullptr || graphic->layer != layer || !(graphic->width >= 0.0)) return false;
  // Rectangles and oblongs both pass through this branch, so three casts cover the four kinds.
  if (auto* box = dynamic_cast<PCBGraphicBox*>(graphic))
    return Finite({box->cx, box->cy, box->angle}) && box->boxWidth >= 0.0 && box->boxHeight >= 0.0;
  // Angles are half-open: an arc from 270 degrees up to the full turn has to end at 0, and an end
  // of 360 fails.
  if (auto* arc = dynamic_cast<PCBGraphicArc*>(graphic))
    return Finite({arc->cx, arc->cy, arc->startAngle, arc->endAngle}) && arc->radius >= 0.0 && arc->startAngle >= 0.0 &&
           arc->startAngle < 360.0 && arc->endAngle >= 0.0 && arc->endAngle < 360.0;
  if (auto* line = dynamic_cast<PCBGraphicLine*>(graphic)) return Finite({line->x1, line->y1, line->x2, line->y2});
  return false;
}

}  // namespace

int PhotoplotReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Longer inputs count as passed without being read, which bounds the work of one run.
  if (size > 65536) return 0;
  KeptTexts kept;
  PCBLayerTable table{0, 1};
  PCBDesign design;
  // The design gets the table's address, so the table is declared first and destroyed after it.
  design.SetLayerTable(&table);
  PCBCanvas canvas;
  canvas.design = &design;
  PCBApertureList apertures;
  // D10 and D11 exist before the read, so bytes that define no aperture can still select one and
  // flash.
  apertures.Append(new PCBAperture(10, PCB_APERTURE_BOTH, PCB_PAD_ROUND, 0.01, 0.01, 0.0));
  apertures.Append(new PCBAperture(11, PCB_APERTURE_BOTH, PCB_PAD_SQUARE, 0.05, 0.05, 0.0));
  design.SetApertureList(&apertures);
  PCBLayer* layer = table.GetAt(0);
  PhotoplotReader reader(&design, layer, &canvas);
  PhotoplotMemorySource source(data, size);
  reader.Read(&source);
  int count = 0;
  for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next, ++count)
    if (!Sound(static_cast<PCBItem*>(n->data), layer)) return 1;
  // The reader's own tally must agree with the items found in the design's list.
  return count == reader.GetItemCount() ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer takes a crash, not a return value of 1, as a finding, hence the abort.
  if (PhotoplotReaderFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
