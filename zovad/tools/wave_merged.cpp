// kstv-wave merged FILE...: opens the first file in a viewer document and
// appends the others, every section of the chosen analysis taken without
// asking, and prints the document's merged x values, one a line ("%.9g").
// Start-up switch n is taken from the option -n.
#include "zovad/tools/wave_merged.h"

#include <cstdio>

#include "platform/display/display.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/variable_tables.h"

namespace {

int Merge(const std::vector<std::string>& files) {
  DUzavuZer doc;
  doc.openedForOptimizer = true;  // takes every section without asking
  if (!doc.OpenDataFile(files[0].c_str())) return 2;
  for (size_t i = 1; i < files.size(); ++i) {
    std::string path = files[i];
    DataFileEntry* entry = nullptr;
    int previous = 0;
    if (!doc.AppendDataFile(&path, &entry, &previous, true, false) ||
        !doc.AppendDataFileFinish(path.c_str(), entry, previous))
      return 2;
  }
  for (double x : doc.mergedX.values) std::printf("%.9g\n", x);
  return 0;
}

}  // namespace

int WaveMerged(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-n") SetStartupSwitchN(true);
    else files.push_back(args[i]);
  }
  if (files.empty()) {
    std::fputs("usage: kstv-wave merged [-n] FILE...\n", stderr);
    return 1;
  }
  kstv::display::StartDisplay();
  ViewerPlotHost host;
  SetPlotHost(&host);
  const int code = Merge(files);
  if (code != 0) std::fputs("kstv-wave: the files could not be loaded together\n", stderr);
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  return code;
}
