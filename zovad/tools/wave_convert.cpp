// kstv-wave convert: runs the viewer's conversion step of a text data file
// on the command line. The report box of the step goes to standard error
// when no one can answer it (headless).
#include "zovad/tools/wave_convert.h"

#include <cstdio>
#include <string>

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
  // The conversion writes a fresh file beside the target and takes the
  // target's name only once it succeeded: a failed conversion leaves an
  // existing file of that name as it was, and nothing else behind.
  const std::size_t slash = out.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string(".") : out.substr(0, slash + 1);
  char partial[MAX_PATH] = "";
  DatFile* binary = nullptr;
  if (GetTempFileName(folder.c_str(), "kwv", 0, partial) != 0) binary = DatOpen(partial, DAT_WRITE);
  if (!binary) {
    std::fclose(text);
    if (partial[0]) kremove(partial);
    std::fprintf(stderr, "kstv-wave: cannot write %s\n", out.c_str());
    return 2;
  }
  kstv::display::StartDisplay();
  ViewerPlotHost host;
  SetPlotHost(&host);
  // A failed conversion removes what it wrote.
  // The report names the file asked for, not the temporary.
  int outcome = CsdfConvertDataFile(text, binary, partial, out.c_str());
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  // The new file keeps the mode of the one it replaces (a new one the
  // usual mode), not the temporary's own.
  if (outcome == 0) kreplacemode(partial, out.c_str());
  if (outcome == 0 && krename(partial, out.c_str()) != 0) {
    kremove(partial);
    std::fprintf(stderr, "kstv-wave: cannot write %s\n", out.c_str());
    outcome = 2;
  }
  return outcome;
}
