// kstv-wave sections FILE: loads the file as the viewer does (a text file
// is converted first) and prints the section list line of every section,
// AC sections first, then DC, then transient, as the section choice shows
// them.
#include "zovad/tools/wave_sections.h"

#include <cstdio>

#include "platform/display/display.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/section_list.h"

int WaveSections(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fputs("usage: kstv-wave sections FILE\n", stderr);
    return 1;
  }
  kstv::display::StartDisplay();
  ViewerPlotHost host;
  SetPlotHost(&host);
  DataFileEntry* entry = new DataFileEntry();
  int code = 2;
  if (OpenAndCheckDataFile(entry, args[1].c_str()) == 2 && (!entry->textFile || ConvertEntryTextFile(entry) == 0) &&
      LoadDataFileSections(entry) == 0) {
    for (char letter : {'A', 'D', 'T'}) {
      std::vector<int> indexes;
      std::vector<std::string> lines;
      SectionListLines(*entry, &indexes, &lines, letter);
      for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    }
    code = 0;
  } else {
    std::fprintf(stderr, "kstv-wave: cannot load %s\n", args[1].c_str());
  }
  DataFileEntryFree(entry, false);
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  return code;
}
