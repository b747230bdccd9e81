// A headless plot window for the label tests whose axes map world to
// device by a plain shift: device x = world x + 100 (world 0 .. 500),
// device y = world y + 100 (world 0 .. 300), both in manual range so that
// segments are clipped to the plot. Character cell 8 x 16, 96 pixels per
// inch both ways (circles are round in device units).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/tests/test_host.h"

namespace plottest {

inline void SetAxis(PlotAxis& a, double ws, double we, int ds, int de, int log = 0) {
  a.worldStart = ws;
  a.worldEnd = we;
  a.deviceStart = ds;
  a.deviceEnd = de;
  a.logScale = static_cast<std::int16_t>(log);
  a.rangeMode = kRangeManual;
}

struct LabelWindow {
  LabelWindow() : w(800, 600, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    Plot& p = w.plot();
    SetAxis(*p.xAxis, 0, 500, 100, 600);
    SetAxis(*p.yAxes[0], 0, 300, 100, 400);
    p.left = 100, p.right = 600, p.bottom = 100, p.top = 400;
    PlotDevice& d = *w.data.device;
    d.charWidth = 8;
    d.charHeight = 16;
    d.xPixelsPerInch = d.yPixelsPerInch = 96;
    w.data.currentPlot = 0;
    w.data.labelPlot = 0;
    w.data.labelAxis = 0;
  }
  PlotAxis& x() { return *w.plot().xAxis; }
  PlotAxis& y() { return *w.plot().yAxes[0]; }

  // A two-point label pushed at the head of the list (world values).
  PlotLabel* Add(int kind, double x1, double y1, double x2, double y2, int groupId = 0) {
    PlotLabel l{};
    l.kind = kind;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    l.groupId = groupId;
    l.userLabel = 1;
    return LabelListAdd(l);
  }
  PlotLabel* AddText(double x, double y, const char* text) { return LabelAddText(x, y, 0, 0, text, 1); }
  PlotLabel* AddPointMark(double x, double y) {
    PlotLabel l{};
    l.kind = kLabelPointMark;
    l.x = x, l.y = y;
    return LabelListAdd(l);
  }
  // The labels of the list, newest first.
  std::vector<PlotLabel*> List() {
    std::vector<PlotLabel*> all;
    for (PlotLabel* l = w.data.labels; l; l = l->next) all.push_back(l);
    return all;
  }

  PlotTestWindow w;
};

}  // namespace plottest
