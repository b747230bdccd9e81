// kstv-schtool: the schematic editor's library work on the command line,
// one sub-command per row of the table below.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "schematic/tools/schtool_commands.h"

namespace {

struct SubCommand {
  const char* name;
  int (*run)(const SchToolArgs& args);
  const char* usage;
};

const SubCommand kSubCommands[] = {
    {"pkg-report", RunPkgReport, "pkg-report <package file> [<report file>]"},
    {"lib-filter", RunLibFilter, "lib-filter <expression> [<text file>]"},
};

int Usage() {
  std::fputs("usage: kstv-schtool <command> [arguments]\ncommands:\n", stderr);
  for (const SubCommand& c : kSubCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 1;
}

}  // namespace

int SchToolFail(int code, const std::string& detail) {
  char text[1024] = "";
  AppLoadText(static_cast<unsigned>(code), text, sizeof text);
  std::fprintf(stderr, "kstv-schtool: error %d: %s%s\n", code, text, detail.c_str());
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const SubCommand& c : kSubCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(SchToolArgs(argv + 2, argv + argc));
  }
  return Usage();
}
