// kstv-wave convert: runs the viewer's conversion step of a text data file
// on the command line. The report box of the step goes to standard error
// when no one can answer it (headless).
#include "zovad/tools/wave_convert.h"

#include <cstdio>
#include <string>

#include "common/pathname.h"
#include "common/tempfile.h"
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
  // A read-only target is refused only after the conversion, as any
  // other file that cannot take the new one's place.
  CPathName reserved;
  DatFile* binary = nullptr;
  if (OpenReplacementPath(out.c_str(), &reserved, "kwv", false) == 0)
    binary = DatOpen(reserved.GetFullPath(), DAT_WRITE);
  const std::string partial = static_cast<const char*>(reserved.GetFullPath());
  if (!binary) {
    std::fclose(text);
    DiscardReplacementPath(partial.c_str());
    std::fprintf(stderr, "kstv-wave: cannot write %s\n", out.c_str());
    return 2;
  }
  kstv::display::StartDisplay();
  ViewerPlotHost host;
  SetPlotHost(&host);
  // A failed conversion removes what it wrote.
  // The report names the file asked for, not the temporary.
  int outcome = CsdfConvertDataFile(text, binary, partial.c_str(), out.c_str());
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  // The new file keeps the mode of the one it replaces (a new one the
  // usual mode), not the temporary's own.
  if (outcome == 0 && CommitReplacementPath(partial.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "kstv-wave: cannot write %s\n", out.c_str());
    outcome = 2;
  }
  return outcome;
}
