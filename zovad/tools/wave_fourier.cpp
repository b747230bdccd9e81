// kstv-wave fourier FILE EXPR... [-o out.png] [--screen]: opens the file as
// kstv-wave eval does, switches the plot to the Fourier view and turns each
// expression into traces there, so that each shows its spectrum (the letters
// of a suffix form choose magnitude, dB, phase, real or imaginary part).
//
// Output (kWaveFourierHelp): "# x: NAME" (Frequency, or Time for AC data),
// "# trace K: TEXT" per trace, then one line per grid point: its frequency
// i df and each trace's value, "%.17g" separated by blanks. With -o or
// --screen the points below half the grid (the part the Fourier view draws)
// are drawn as kstv-wave render draws a table.
#include "zovad/tools/wave_fourier.h"

#include <cstdio>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/fourier_view.h"
#include "zovad/tools/wave_render.h"
#include "zovad/tools/wave_traces.h"

namespace {

constexpr char kWaveFourierHelp[] =
    "usage: kstv-wave fourier FILE EXPR... [-o out.png] [--screen]\n"
    "Prints \"# x: NAME\" (Frequency, or Time for AC data), then \"# trace K: TEXT\"\n"
    "for every trace the expressions make (K from 1), then one line per point of\n"
    "the Fourier grid: its frequency and each trace's spectrum value, \"%.17g\"\n"
    "separated by blanks. -o and --screen draw the lower half of the grid.\n";

struct Request {
  std::string file, png;
  std::vector<std::string> expressions;
  bool screen = false;
};

bool ParseArgs(const std::vector<std::string>& args, Request* r) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) r->png = args[++i];
    else if (args[i] == "--screen") r->screen = true;
    else if (r->file.empty()) r->file = args[i];
    else r->expressions.push_back(args[i]);
  }
  return !r->file.empty() && !r->expressions.empty();
}

// The spectra: the x values and one column per trace.
struct Spectra {
  std::string xName;
  std::vector<std::string> names;
  std::vector<std::vector<double>> columns;  // x first
};

// 0 with the spectra, or the exit code.
int Compute(DUzavuZer& doc, const std::vector<std::string>& expressions, Spectra* out) {
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  if (!plot) return 2;
  plot->startsGroup = 1;  // windowless, yet the holder of its group's x data
  int code = 0;
  std::vector<PlotTrace*> traces;
  if (!FourierOn(0, 0)) code = 3;
  else if (!MakeTraces(expressions, &traces)) code = 1;
  if (code == 0 && !ComputeValues(plot->xVariable, traces)) code = 3;
  if (code == 0) {
    const PlotTrace& x = *plot->xVariable;
    out->xName = x.text ? x.text : "";
    out->columns.push_back(x.values.Widened(x.pointCount));
    for (const PlotTrace* t : traces) {
      out->names.push_back(TraceName(*t));
      out->columns.push_back(t->values.Widened(t->pointCount));
    }
  }
  for (PlotTrace* t : traces) TraceFree(t);
  PlotFree(plot);
  return code;
}

void Print(const Spectra& s) {
  std::printf("# x: %s\n", s.xName.c_str());
  for (std::size_t k = 0; k < s.names.size(); ++k) std::printf("# trace %zu: %s\n", k + 1, s.names[k].c_str());
  for (std::size_t i = 0; i < s.columns[0].size(); ++i) {
    for (std::size_t c = 0; c < s.columns.size(); ++c) std::printf(c ? " %.17g" : "%.17g", s.columns[c][i]);
    std::printf("\n");
  }
}

int Draw(const Spectra& s, const Request& r) {
  std::vector<std::string> names{s.xName};
  std::vector<std::vector<double>> lower;
  const std::size_t half = s.columns[0].size() / 2;
  for (const std::vector<double>& c : s.columns) lower.emplace_back(c.begin(), c.begin() + half);
  for (std::size_t k = 0; k < s.names.size(); ++k)
    names.push_back(s.names[k].empty() ? "trace" + std::to_string(k + 1) : s.names[k]);
  std::fflush(stdout);
  return RenderColumns(names, lower, "kstv-wave fourier - " + r.file, r.png, false, false, r.screen);
}

int Run(const Request& r) {
  Spectra spectra;
  const int code = WithLoadedDocument(r.file, [&](DUzavuZer& doc) { return Compute(doc, r.expressions, &spectra); });
  if (code != 0) return code;
  Print(spectra);
  if (r.png.empty() && !r.screen) return 0;
  return Draw(spectra, r);
}

}  // namespace

int WaveFourier(const std::vector<std::string>& args) {
  Request r;
  if (!ParseArgs(args, &r)) {
    std::fputs(kWaveFourierHelp, stderr);
    return 1;
  }
  return Run(r);
}
