// The resource compiler: reads resource files (FORMAT.md) and writes one C++
// source of constant tables with a registration function. Used by the
// kstv-rc build tool and directly by the tests.
#pragma once

#include <string>
#include <vector>

namespace kstv::rc {

struct Options {
  std::string module;              // the module's name (the target's name)
  std::vector<std::string> files;  // resource files, in order
  // Told apart when one module compiles several sets of files: the
  // registration function is KstvRegisterResources_<module>[_<tag>].
  std::string tag;
};

struct Result {
  bool ok = false;
  std::string source;             // the generated C++ source when ok
  std::vector<std::string> deps;  // every file read (resource files, headers, PNGs)
  std::string error;              // "file:line: error: message" when not ok
};

Result Compile(const Options& options);

// The C++ identifier made of a module name (letters, digits, '_').
std::string ModuleIdent(const std::string& module);

}  // namespace kstv::rc
