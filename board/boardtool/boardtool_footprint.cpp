// A footprint of a library file, loaded for a kstv-boardtool command.
#include "board/boardtool/boardtool_footprint.h"

#include "board/boardtool/boardtool_commands.h"
#include "board/model/footprint.h"
#include "common/pathname.h"

namespace {

// "Part not found" (library_files.kres).
constexpr unsigned kPartNotFound = 1043;

}  // namespace

BoardToolFootprint::BoardToolFootprint() {
  view.design = &design;
  view.layers = design.GetLayerTable();
}

int BoardToolFootprint::Load(const std::string& path, const std::string& name) {
  if (int code = library.Read(CPathName(path.c_str()))) return BoardToolFail(static_cast<unsigned>(code), path);
  auto* entry = dynamic_cast<FPLibEntry*>(library.GetIndex()->FindEntry(name.c_str()));
  if (entry == nullptr) return BoardToolFail(kPartNotFound, name);
  PCBFootprint* loaded = nullptr;
  const int code = entry->LoadFootprint(&design, name.c_str(), &library, &loaded);
  if (code != 0 || loaded == nullptr) return BoardToolFail(static_cast<unsigned>(code != 0 ? code : kPartNotFound), name);
  footprint = loaded;
  return 0;
}
