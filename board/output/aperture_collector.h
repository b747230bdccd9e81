// The output device that finds the apertures a photoplot of the design
// needs: the design's items draw themselves into it layer by layer, and
// every line, arc, pad and thermal spoke adds its aperture to a usage list
// unless an equal one is listed already.
#pragma once

#include <functional>
#include <memory>

#include "board/model/pcb_canvas.h"
#include "board/output/aperture_usage.h"

class PCBApertureList;
class PCBDesign;
class PCBJob;

class PCBApertureCollector : public PCBCanvas {
 public:
  // The device over design (not owned); it sets the output flag.
  explicit PCBApertureCollector(PCBDesign* design);
  ~PCBApertureCollector() override;

  // Fills usages with what the design's items draw on every layer but the
  // rule-check layer ([DRC]) and the ratsnest, one layer at a time; every
  // layer's flags and the design's drill table (whose hole counts the
  // drawing adds to) are as before afterwards. Nothing without a design or
  // a list.
  void Collect(PCBApertureUsageList* usages);
  // The same for what job's films draw: page by page, the page's layers
  // shown together and its selection filter applied, as the photoplot
  // writer draws them. Nothing without a job.
  void Collect(PCBApertureUsageList* usages, const PCBJob* job);
  // A copy of the design's definitions (the caller owns it), null when the
  // design has none.
  PCBApertureList* GetDesignApertures() const;
  // The design takes a copy of list as its definitions.
  void SetDesignApertures(const PCBApertureList* list);

  // While collecting: a line or an arc adds a round drawn aperture as wide
  // as the requested pen (kinds 2 and 3); a pad its flashed shape (kind 1)
  // and each of its thermal spokes a flashed rectangle (kind 4). Outside
  // Collect they do nothing; in measure mode they measure.
  int DrawLine(double x1, double y1, double x2, double y2) override;
  int DrawArc(double cx, double cy, double radius, double start, double end) override;
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override;
  // The collection draws nothing: no pen or brush is realised.
  void SetPen() override;
  void SetBrush() override;

 private:
  // Fills usages with what draw draws (the drill table restored after).
  void Gather(PCBApertureUsageList* usages, const std::function<void()>& draw);
  // Adds a normalised copy of the scratch aperture with kind, unless an
  // equal usage is listed.
  void AddUsage(std::int32_t kind, int usage, int shape, double height, double width, double angle);

  PCBApertureUsageList* m_usages = nullptr;
};
