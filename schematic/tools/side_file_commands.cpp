// stl <design> and par <design>: the stimulus and parameter files beside a
// design, written as the editor writes them before a simulation. The design
// is opened through the program's registry of open designs; its own file is
// left as it is.
#include <cstdio>
#include <string>

#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/tools/schtool_commands.h"

namespace {
constexpr int kUnlabelledPort = 2932;  // a port without label got no stimulus
}  // namespace

int RunStimulusFile(const SchToolArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: kstv-schtool stl <design>\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  const int written = design->WriteStimulusFile(nullptr, nullptr, nullptr);
  // What is still missing after the write (an unlabelled port did not stop
  // it) is reported, and counted.
  if (written == 0 || written == kUnlabelledPort) std::printf("%d\n", design->CountPortsWithoutStimulus(nullptr, 1));
  GetSchematicList()->Release(&design, 1);
  return written ? SchToolFail(written, args[0]) : 0;
}

int RunParamFile(const SchToolArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: kstv-schtool par <design>\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  const int written = design->WriteParamFile(nullptr);
  GetSchematicList()->Release(&design, 1);
  return written ? SchToolFail(written, args[0]) : 0;
}
