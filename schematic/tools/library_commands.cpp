// lib-resave and lib-list: a library file read and written back, and the
// libraries of a list with their names.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/name_pair.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol_library.h"
#include "schematic/tools/schtool_commands.h"

namespace {

bool HasExt(const std::string& path, const char* ext) {
  return strcasecmp(PathGetExt(path.c_str(), true), ext) == 0;
}

}  // namespace

int RunLibResave(const SchToolArgs& args) {
  if (args.empty() || args.size() > 2) {
    std::fputs("usage: kstv-schtool lib-resave <library file> [<new library file>]\n", stderr);
    return 1;
  }
  // Footprint index lines carry fields of the board editor's that the
  // common writer does not write: those libraries are not written here.
  if (HasExt(args[0], ".flb")) {
    std::fputs("kstv-schtool: lib-resave writes symbol and package libraries only\n", stderr);
    return 1;
  }
  std::unique_ptr<CLibraryFile> library;
  if (HasExt(args[0], ".plb"))
    library = std::make_unique<CPackageLibrary>();
  else
    library = std::make_unique<CSymbolLibrary>();
  if (int rc = library->Read(CPathName(args[0].c_str()))) return SchToolFail(rc, args[0]);
  const char* target = args.size() == 2 ? args[1].c_str() : nullptr;
  if (int rc = library->Write(target)) return SchToolFail(rc, target != nullptr ? target : args[0]);
  return 0;
}

int RunLibList(const SchToolArgs& args) {
  if (args.empty()) {
    std::fputs("usage: kstv-schtool lib-list <library file>...\n", stderr);
    return 1;
  }
  // The kind of the list is that of the first library.
  std::unique_ptr<CLibraryList> list;
  if (HasExt(args[0], ".plb"))
    list = std::make_unique<CPackageLibraryList>();
  else if (HasExt(args[0], ".flb"))
    list = std::make_unique<CFootprintLibraryList>();
  else
    list = std::make_unique<CSymbolLibraryList>();
  int result = 0;
  for (const std::string& name : args)
    if (list->AddByName(name.c_str(), 0, 1, nullptr) != 0) result = 2;  // the current folder first

  // The list's records, then every name once (ignoring case, the first
  // library's in list order) with the file name of its library.
  for (int i = 0; i < list->GetCount(); ++i) {
    CLibraryFile* library = list->GetAt(i);
    std::printf("lib \"%s\" %lu\n", static_cast<const char*>(library->GetPath()),
                static_cast<unsigned long>(library->stamp));
  }
  std::vector<std::pair<std::string, std::string>> names;
  for (int i = 0; i < list->GetCount(); ++i) {
    CLibraryFile* library = list->GetAt(i);
    CNamePair* pairs = nullptr;
    int count = 0;
    library->ListNames(&pairs, &count, 0, 0);
    for (int k = 0; k < count; ++k)
      if (pairs[k].name != nullptr && pairs[k].name[0] != '\0')
        names.emplace_back(pairs[k].name, static_cast<const char*>(library->GetFileName()));
    delete[] pairs;
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0 && strcasecmp(names[i - 1].first.c_str(), names[i].first.c_str()) == 0) continue;
    std::printf("%s %s\n", names[i].first.c_str(), names[i].second.c_str());
  }
  // The list refers to the registry's libraries; a footprint list owns its
  // own.
  if (auto* footprints = dynamic_cast<CFootprintLibraryList*>(list.get())) footprints->ownsLibraries = 1;
  list.reset();
  DestroyPackageLibraryRegistry();
  DestroySymbolLibraryRegistry();
  return result;
}
