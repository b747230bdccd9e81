// The design's packages and footprints as its components find them.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/fp_lib_index.h"
#include "board/model/footprint.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/refdes_table.h"
#include "board/model/style_lists.h"
#include "common/containers.h"
#include "common/msgbox.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

// A package that can stand for a component: it offers a package type.
CPackageDef* Usable(CPackageDef* package) { return package != nullptr && !package->pkgTypes.empty() ? package : nullptr; }

// "The netlist calls for footprints that couldn't be found. ..."
constexpr unsigned kNetlistFootprintsMissing = 10187;

// The codes a library answers that still leave a usable package.
bool LeavesPackage(int code) { return code == 0 || code == pkgcode::kAkoReadError || code == pkgcode::kAkoNotFound; }

}  // namespace

CPackageDef* PCBDesign::FindPackage(const char* name, CPackageLibrary* library, int* error) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  code = 0;
  if (name == nullptr || *name == '\0') return nullptr;
  PCBComponentSources& sources = m_componentSources;
  for (CPackageDef* package : sources.packages) {
    if (strcasecmp(package->GetName(), name) == 0) return Usable(package);
  }
  CPackageDef* found = nullptr;
  if (library != nullptr) {
    int loadedNow = 0;
    const int result = library->GetPackage(name, &found, &loadedNow);
    if (result != 0 && result != pkgcode::kPartNotFound && !LeavesPackage(result)) {
      code = result;
      MsgBoxWarningIdNamed(static_cast<UINT>(result), name);
      return nullptr;
    }
  }
  if (found == nullptr && sources.packageLibraries != nullptr) {
    int result = 0;
    found = sources.packageLibraries->FindPackage(name, &result, 1, nullptr);
    if (result != 0 && !LeavesPackage(result)) {
      code = result;
      MsgBoxWarningIdNamed(static_cast<UINT>(result), name);
      return nullptr;
    }
  }
  found = Usable(found);
  if (found != nullptr) sources.packages.push_back(found);
  return found;
}

PCBFootprint* PCBDesign::FindFootprint(const char* name, int* error) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  code = 0;
  if (name == nullptr || *name == '\0') return nullptr;
  // The design's own footprints first, the newest of a name in front of
  // older ones; a library's footprint stays its entry's.
  for (CPtrDListNode* n = m_footprints.GetTail(); n != nullptr; n = n->prev) {
    auto* own = static_cast<PCBFootprint*>(n->data);
    if (strcasecmp(own->GetFootprintName(), name) == 0) return own;
  }
  // The list's own search, which also names the library the entry is in.
  CFootprintLibrary* library = nullptr;
  FPLibEntry* entry = FindLibraryEntry(m_componentSources.footprintLibraries, name, &library);
  if (entry == nullptr) return nullptr;
  PCBFootprint* footprint = nullptr;
  const int result = entry->LoadFootprint(this, name, library, &footprint);
  if (result != 0 || footprint == nullptr) {
    code = result != 0 ? result : BOARD_MSG_FP_READIN;
    return nullptr;
  }
  return footprint;
}

void PCBDesign::EnterFootprint(PCBFootprint* footprint) {
  // The board's index holds the footprint's entry from now on; the one it
  // was made with goes.
  auto* entry = new FPLibEntry();
  entry->SetName(footprint->GetFootprintName());
  footprint->DetachFromEntry();
  if (footprint->flags & CLibraryObject::kOwnsEntry) delete footprint->entry;
  footprint->entry = entry;
  footprint->flags &= ~CLibraryObject::kOwnsEntry;
  entry->loadedObject = footprint;
  m_footprintIndex->Add(entry);
  m_footprints.AddTail(footprint);
}

PCBFootprint* PCBDesign::AdoptFootprint(std::unique_ptr<PCBFootprint> footprint) {
  if (footprint == nullptr) return nullptr;
  PCBFootprint* kept = footprint.release();
  EnterFootprint(kept);
  return kept;
}

CPackageDef* PCBDesign::AdoptPackage(std::unique_ptr<CPackageDef> package) {
  if (package == nullptr) return nullptr;
  CPackageDef* kept = package.get();
  m_componentSources.ownedPackages.push_back(std::move(package));
  m_componentSources.packages.push_back(kept);
  return kept;
}

CPackageDef* PCBDesign::MakePackageFromFootprint(const char* name) {
  if (name == nullptr) return nullptr;
  int error = 0;
  PCBFootprint* footprint = FindFootprint(name, &error);
  if (footprint == nullptr) return nullptr;
  // One made before for the footprint serves again: two of one name would
  // give the components of one footprint two packages and two bindings.
  const std::string named = footprint->GetFootprintName();
  for (const std::string& made : m_componentSources.generatedPackages) {
    if (made != named) continue;
    for (CPackageDef* package : m_componentSources.packages)
      if (made == package->GetName()) return package;
  }
  std::unique_ptr<CPackageDef> package = footprint->MakePackage();
  if (package == nullptr) return nullptr;
  CPackageDef* made = AdoptPackage(std::move(package));
  m_componentSources.generatedPackages.emplace_back(made->GetName());
  return made;
}

int PCBDesign::DiagnoseFootprints() {
  std::vector<std::string> names[4];
  int count = 0;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (auto* component = dynamic_cast<PCBComponent*>(item))
      count += component->CollectFootprintProblems(&names[0], &names[1], &names[2], &names[3]);
  }
  std::vector<std::pair<unsigned, std::string>> sent;
  sent.swap(m_sentFootprintProblems);
  if (names[0].empty() && names[1].empty() && names[2].empty() && names[3].empty()) return count;
  MsgBoxWarningId(kNetlistFootprintsMissing, nullptr);
  constexpr unsigned kKindTexts[4] = {BOARD_TEXT_FP_NOT_ASSIGNED_MATCH, BOARD_TEXT_FP_NOT_FOUND,
                                      BOARD_TEXT_FP_NOT_ASSIGNED, BOARD_TEXT_FP_DEFAULT_USED};
  for (int kind = 0; kind < 4; ++kind) {
    for (const std::string& name : names[kind]) {
      // The viewer holds a problem the read's resolution sent already.
      bool already = false;
      for (const auto& had : sent)
        already = already || (had.first == kKindTexts[kind] && strcasecmp(had.second.c_str(), name.c_str()) == 0);
      if (!already) PCBComponent::ReportFootprintProblem(kKindTexts[kind], name.c_str());
    }
  }
  return count;
}

bool PCBDesign::NewReferenceDesignator(const char* templ, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return false;
  const char* wanted = templ != nullptr && *templ != '\0' ? templ : "U1";
  std::string made;
  if (RefdesTable(*this).Propose(wanted, &made) == 0) made = wanted;
  if (made.size() >= static_cast<std::size_t>(size)) return false;
  std::memcpy(buffer, made.c_str(), made.size() + 1);
  return true;
}
