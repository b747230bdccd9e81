// kstv-rc: the build-time resource compiler.
//   kstv-rc --module <name> --output <file.cpp> [--depfile <file.d>] [--tag <text>] <resource file>...
// Writes the generated source (and a make-style list of the files read)
// only when every file compiled; errors go to standard error as
// "file:line: error: message" and the exit code is 1.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/resources/rc/rccompile.h"

namespace {

// Writes through a temporary name and renames, so a failed run never
// leaves a half-written file for the build to pick up.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << bytes;
    out.close();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string DepEscape(const std::string& path) {
  std::string s;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') s += '\\';
    if (c == '$') s += '$';
    s += c;
  }
  return s;
}

int Usage() {
  std::fprintf(stderr, "usage: kstv-rc --module <name> --output <file.cpp> [--depfile <file.d>] [--tag <text>] <resource file>...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kstv::rc::Options options;
  std::string output, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--module" || a == "--output" || a == "--depfile" || a == "--tag") && i + 1 < argc) {
      std::string v = argv[++i];
      (a == "--module" ? options.module : a == "--output" ? output : a == "--tag" ? options.tag : depfile) = v;
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      options.files.push_back(a);
    }
  }
  if (options.module.empty() || output.empty() || options.files.empty()) return Usage();
  kstv::rc::Result r = kstv::rc::Compile(options);
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  if (!WriteFile(output, r.source)) {
    std::fprintf(stderr, "%s: error: cannot write the file\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string d = DepEscape(output) + ":";
    for (const std::string& f : r.deps) d += " \\\n  " + DepEscape(f);
    if (!WriteFile(depfile, d + "\n")) {
      std::fprintf(stderr, "%s: error: cannot write the file\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
