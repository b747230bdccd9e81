// The aperture collection: the design drawn layer by layer into a device
// that keeps, instead of drawing, the aperture each primitive needs.
#include "board/output/aperture_collector.h"

#include <memory>

#include "board/model/apertures.h"
#include "board/model/drill_tools.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pick_filter.h"
#include "board/output/output_pass.h"
#include "board/output/photoplot_device.h"

namespace {

// How far a thermal spoke's aperture reaches past the clearance, so that
// the spoke overlaps the pour it joins.
constexpr double kSpokeOverlap = 0.002;

}  // namespace

PCBApertureCollector::PCBApertureCollector(PCBDesign* owner) {
  design = owner;
  outputDevice = 1;
}

PCBApertureCollector::~PCBApertureCollector() = default;

void PCBApertureCollector::Collect(PCBApertureUsageList* usages) {
  if (design == nullptr || usages == nullptr) return;
  Gather(usages, [this] {
    PCBLayerTable* table = design->GetLayerTable();
    if (table == nullptr) return;
    PCBLayer* const ruleCheck = table->GetDrcLayer();
    PCBLayer* const ratsnest = table->GetRatsnest();
    PCBLayerRestriction restriction(table);
    for (int i = 0; i < table->GetCount(); ++i) {
      PCBLayer* layer = table->GetAt(i);
      if (layer == nullptr || layer == ruleCheck || layer == ratsnest) continue;
      restriction.Show(layer);
      RunOutputPass(design, this, nullptr);
      restriction.Hide(layer);
    }
  });
}

void PCBApertureCollector::Collect(PCBApertureUsageList* usages, const PCBJob* job) {
  if (design == nullptr || usages == nullptr || job == nullptr) return;
  Gather(usages, [this, job] {
    PCBLayerTable* table = design->GetLayerTable();
    for (int i = 0; i < job->GetPageCount(); ++i) {
      const PCBJobPage* page = job->GetPage(i);
      if (page == nullptr) continue;
      PCBPickFilter filter;
      filter.word = page->filter;
      PCBLayerRestriction shown(table, PhotoplotPageLayers(table, *page));
      RunOutputPass(design, this, &filter);
    }
  });
}

void PCBApertureCollector::Gather(PCBApertureUsageList* usages, const std::function<void()>& draw) {
  m_usages = usages;
  // Drawing the drill symbols layer registers a hit in the design's drill
  // table for each mounting hole it draws: the gathering changes nothing of
  // the design, so the table is put back (else a drill schedule written
  // after a plot or an aperture report would count each hole again).
  std::unique_ptr<PCBDrillToolTable> drills(design->GetDrillListCopy());
  draw();
  design->SetDrillList(drills.get());
  m_usages = nullptr;
}

PCBApertureList* PCBApertureCollector::GetDesignApertures() const {
  return design != nullptr ? design->GetApertureListCopy() : nullptr;
}

void PCBApertureCollector::SetDesignApertures(const PCBApertureList* list) {
  if (design != nullptr) design->SetApertureList(list);
}

void PCBApertureCollector::AddUsage(std::int32_t kind, int usage, int shape, double height, double width,
                                    double angle) {
  auto made = std::make_unique<PCBApertureUsage>(kind, std::make_unique<PCBAperture>(0, usage, shape, height, width, angle));
  if (m_usages->AddIfNew(made.get())) made.release();
}

int PCBApertureCollector::DrawLine(double x1, double y1, double x2, double y2) {
  if (measureMode != 0) return PCBCanvas::DrawLine(x1, y1, x2, y2);
  if (m_usages == nullptr) return 0;
  AddUsage(PCB_USAGE_LINE, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, pen.width, pen.width, 0.0);
  return 1;
}

int PCBApertureCollector::DrawArc(double cx, double cy, double radius, double start, double end) {
  if (measureMode != 0) return PCBCanvas::DrawArc(cx, cy, radius, start, end);
  if (m_usages == nullptr) return 0;
  AddUsage(PCB_USAGE_ARC, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, pen.width, pen.width, 0.0);
  return 1;
}

int PCBApertureCollector::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) {
  if (measureMode != 0) return PCBCanvas::DrawPad(pad, centre);
  if (m_usages == nullptr || pad == nullptr || centre == nullptr) return 0;
  AddUsage(PCB_USAGE_FLASH, PCB_APERTURE_FLASHED, pad->shape, pad->height, pad->width, pad->angle);
  // The spokes a pad draws (only with a width): one rectangle each, from
  // bit 0 at the pad's angle in steps of 45 degrees.
  if (pad->spokeWidth > 0.0) {
    for (int k = 0; k < 8; ++k) {
      if ((pad->spokeMask & (1u << k)) == 0) continue;
      AddUsage(PCB_USAGE_SPOKE, PCB_APERTURE_FLASHED, PCB_PAD_RECTANGULAR, pad->spokeWidth,
               pad->gap + pad->spokeWidth + kSpokeOverlap, pad->angle + 45.0 * k);
    }
  }
  return 1;
}

void PCBApertureCollector::SetPen() {
  if (measureMode != 0) PCBCanvas::SetPen();
}

void PCBApertureCollector::SetBrush() {
  if (measureMode != 0) PCBCanvas::SetBrush();
}
