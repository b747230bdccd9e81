// kstv-wave convert: runs the viewer's conversion step of a text data file
// on the command line. The report box of the step goes to standard error
// when no one can answer it (headless).
#include "zovad/tools/wave_convert.h"

#include <cstdio>

#include "platform/display/display.h"
#include "platform/kernel/files.h"
#include "simulator/datafile/datfile.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/csdf_convert.h"

namespace {

constexpr char kUsage[] = "usage: kstv-wave convert IN.csd OUT.dat\n";

FILE* OpenStream(const char* path, const char* mode, int) { return kfopen(path, mode); }
int CloseStream(FILE* stream) { return std::fclose(stream); }

}  // namespace

int WaveConvert(const std::vector<std::string>& args) {
  if (args.size() != 3) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string& in = args[1];
  const std::string& out = args[2];
  std::FILE* text = kfopen(in.c_str(), "rb");
  if (!text) {
    std::fprintf(stderr, "kstv-wave: cannot read %s\n", in.c_str());
    return 2;
  }
  // The data-file streams go through the kernel's path rules too.
  DatStreamHooks hooks;
  hooks.open = OpenStream;
  hooks.close = CloseStream;
  DatSetStreamHooks(hooks);
  DatFile* binary = DatOpen(out.c_str(), DAT_WRITE);
  if (!binary) {
    std::fclose(text);
    std::fprintf(stderr, "kstv-wave: cannot write %s\n", out.c_str());
    return 2;
  }
  kstv::display::StartDisplay();
  ViewerPlotHost host;
  SetPlotHost(&host);
  const int outcome = CsdfConvertDataFile(text, binary, out.c_str());
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  return outcome;
}
