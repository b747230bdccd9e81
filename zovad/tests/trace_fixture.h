// What the trace-language tests share: a viewer host that records its
// message boxes, a document made by hand from named columns (no data file),
// and a plot without a window attached to a document, with the document
// current, as kstv-wave eval sets them up.
#pragma once

#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/trace_parse.h"

namespace tracetest {

class RecordingHost : public ViewerPlotHost {
 public:
  RecordingHost() { SetPlotHost(this); }
  ~RecordingHost() override { SetPlotHost(nullptr); }
  int MessageBoxInfo(const char* caption, const char* text, HWND) override {
    boxes.push_back(std::string(caption) + "|" + text);
    return 1;
  }
  // Recorded as "!caption|text": the mark tells it from an information box.
  void MessageBoxWarningCaption(const char* caption, const char* text, HWND) override {
    boxes.push_back(std::string("!") + caption + "|" + text);
  }
  std::vector<std::string> boxes;
};

struct HandColumn {
  std::vector<std::string> names;  // first name, then aliases
  std::vector<double> re, im;      // im empty for real data
};

struct HandSection {
  char analysis = 'T';  // 'T' transient, 'A' AC, 'D' DC
  std::string sweep = "TIME";
  std::vector<double> x;
  std::vector<HandColumn> columns;
  int file = 0;  // index of its data file entry
};

// A transient section of four points at x = 0..3 with V(1), V(2), V(3):
// V(k) = k * scale * (1, 2, 3, 4).
inline HandSection ThreeVoltageSection(double scale) {
  HandSection s;
  s.x = {0, 1, 2, 3};
  double k = 1;
  for (const char* name : {"V(1)", "V(2)", "V(3)"}) {
    s.columns.push_back({{name}, {k * scale, 2 * k * scale, 3 * k * scale, 4 * k * scale}, {}});
    ++k;
  }
  return s;
}

// A document over hand-made sections: every column loaded, the variable
// table, first indexes and the merged x values (the x values of the first
// section, or given).
class HandDocument {
 public:
  explicit HandDocument(const std::vector<HandSection>& sections, int files = 1,
                        std::vector<double> merged = {}) {
    for (int f = 0; f < files; ++f) {
      entries_.push_back(new DataFileEntry);
      entries_.back()->name = "C:\\work\\file" + std::to_string(f + 1) + ".dat";
      doc.dataFiles.push_back(entries_.back());
    }
    for (const HandSection& h : sections) {
      auto* s = new DataSection;
      s->entry = entries_[h.file];
      s->analysisName = h.analysis == 'A' ? "AC Analysis" : h.analysis == 'D' ? "DC Sweep" : "Transient Analysis";
      s->valueWidth = h.analysis == 'A' ? 2 : 1;
      s->sweepName = h.sweep;
      s->analogRows = static_cast<std::int32_t>(h.x.size());
      s->analogColumns = static_cast<int>(h.columns.size()) + 1;
      s->analogNames.push_back({h.sweep});
      AnalogColumnValues x;
      x.loaded = true;
      x.re = h.x;
      if (h.analysis == 'A') x.im.assign(h.x.size(), 0);
      s->analogValues.push_back(x);
      for (const HandColumn& c : h.columns) {
        s->analogNames.push_back(c.names);
        AnalogColumnValues v;
        v.loaded = true;
        v.re = c.re;
        v.im = c.im;
        s->analogValues.push_back(v);
      }
      doc.sections.push_back(s);
      entries_[h.file]->sections.push_back(s);
    }
    for (size_t k = 0; k < doc.sections.size(); ++k) {
      DataSection* s = doc.sections[k];
      doc.firstAnalogIndex.push_back(static_cast<int>(doc.analogTable.size()));
      for (size_t c = 0; c < s->analogValues.size(); ++c) {
        AnalogVariable v;
        v.names = &s->analogNames[c];
        v.values = &s->analogValues[c];
        v.section = static_cast<int>(k);
        v.column = static_cast<int>(c);
        doc.analogTable.push_back(v);
      }
    }
    doc.analysisLetter = sections.empty() ? 0 : sections[0].analysis;
    doc.mergedX.values = merged.empty() && !sections.empty() ? sections[0].x : merged;
  }
  ~HandDocument() {
    for (DataSection* s : doc.sections) delete s;
    for (DataFileEntry* e : entries_) {
      e->sections.clear();
      delete e;
    }
  }
  HandDocument(const HandDocument&) = delete;
  HandDocument& operator=(const HandDocument&) = delete;

  DUzavuZer doc;

 private:
  std::vector<DataFileEntry*> entries_;
};

// The document current and attached to a windowless plot; traces made with
// Parse are freed with the plot.
class TracePlot {
 public:
  explicit TracePlot(DUzavuZer& doc) : doc_(doc) {
    SetCurrentDocument(&doc);
    g_plotCurrent.windowData = &data_;
    g_plotCurrent.cursors = &cursors_;
    plot = PlotWindowAttachData(doc, 0, false);
  }
  ~TracePlot() {
    for (PlotTrace* t : traces_) TraceFree(t);
    if (plot) PlotFree(plot);
    data_.plots[0] = nullptr;
    data_.plotCount = 0;
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    SetCurrentDocument(nullptr);
  }
  TracePlot(const TracePlot&) = delete;
  TracePlot& operator=(const TracePlot&) = delete;

  // The traces of text (empty when it is refused).
  std::vector<PlotTrace*> Parse(const std::string& text, int showErrors = 0) {
    std::vector<PlotTrace*> made(static_cast<size_t>(MaxTracesPerAxis()));
    int count = 0;
    if (!TraceExprParse(&count, made.data(), nullptr, nullptr, text.c_str(), 0, 0, showErrors)) return {};
    made.resize(static_cast<size_t>(count));
    traces_.insert(traces_.end(), made.begin(), made.end());
    return made;
  }
  // The values of the one trace text makes (empty when refused or not
  // computed).
  std::vector<double> Values(const std::string& text) {
    std::vector<PlotTrace*> t = Parse(text);
    if (t.size() != 1 || !TraceComputeValues(t[0], nullptr, 0, 0)) return {};
    return t[0]->values.Widened(t[0]->pointCount);
  }

  Plot* plot = nullptr;

 private:
  DUzavuZer& doc_;
  PlotWindowData data_;
  CursorState cursors_;
  std::vector<PlotTrace*> traces_;
};

// Twenty rows at 0.1 ms steps of two ramps: V(1) = (t - 1 ms) * 1000
// crosses 0 at 1 ms, V(2) = 1 + t * 1000 stays above 1.
inline HandSection RampSection() {
  HandSection s;
  std::vector<double> v1, v2;
  for (int i = 1; i <= 20; ++i) {
    const double t = i * 1e-4;
    s.x.push_back(t);
    v1.push_back((t - 1e-3) * 1000);
    v2.push_back(1 + t * 1000);
  }
  s.columns.push_back({{"V(1)"}, v1, {}});
  s.columns.push_back({{"V(2)"}, v2, {}});
  return s;
}

}  // namespace tracetest
