// The design's packages and footprints as its components find them.
#include <strings.h>

#include <memory>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/fp_lib_index.h"
#include "board/model/footprint.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/style_lists.h"
#include "common/containers.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

// A package that can stand for a component: it offers a package type.
CPackageDef* Usable(CPackageDef* package) { return package != nullptr && !package->pkgTypes.empty() ? package : nullptr; }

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
      BoardDiagReporter().ReportWarning(static_cast<UINT>(result), name);
      return nullptr;
    }
  }
  if (found == nullptr && sources.packageLibraries != nullptr) {
    int result = 0;
    found = sources.packageLibraries->FindPackage(name, &result, 0, nullptr);
    if (result != 0 && !LeavesPackage(result)) {
      code = result;
      BoardDiagReporter().ReportWarning(static_cast<UINT>(result), name);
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
  PCBComponentSources& sources = m_componentSources;
  // The newest of a name stands in front of older ones.
  for (auto it = sources.footprints.rbegin(); it != sources.footprints.rend(); ++it) {
    if (strcasecmp((*it)->GetFootprintName(), name) == 0) return *it;
  }
  if (sources.footprintLibraries == nullptr) return nullptr;
  // The list's own search, keeping the library the entry was found in.
  FPLibEntry* entry = nullptr;
  CFootprintLibrary* library = nullptr;
  for (CPtrDListNode* n = sources.footprintLibraries->libraries.GetHead(); n != nullptr && entry == nullptr;
       n = n->next) {
    library = static_cast<CFootprintLibrary*>(n->data);
    if (library->names == nullptr || library->names->Check(name, 0) != 0) continue;
    entry = dynamic_cast<FPLibEntry*>(library->GetIndex()->FindEntry(name));
  }
  if (entry == nullptr) return nullptr;
  PCBFootprint* footprint = nullptr;
  const int result = entry->LoadFootprint(this, name, library, &footprint);
  if (result != 0 || footprint == nullptr) {
    code = result != 0 ? result : BOARD_MSG_FP_READIN;
    return nullptr;
  }
  sources.footprints.push_back(footprint);
  return footprint;
}

PCBFootprint* PCBDesign::AdoptFootprint(std::unique_ptr<PCBFootprint> footprint) {
  if (footprint == nullptr) return nullptr;
  PCBFootprint* kept = footprint.get();
  m_componentSources.ownedFootprints.push_back(std::move(footprint));
  m_componentSources.footprints.push_back(kept);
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
  // One made before for the footprint serves again.
  for (const std::string& made : m_componentSources.generatedPackages) {
    if (made != name) continue;
    for (CPackageDef* package : m_componentSources.packages)
      if (made == package->GetName()) return package;
  }
  int error = 0;
  PCBFootprint* footprint = FindFootprint(name, &error);
  if (footprint == nullptr) return nullptr;
  auto package = std::make_unique<CPackageDef>(name, nullptr, nullptr);
  if (package->AddPkgType(name) != 0) return nullptr;
  CPtrDList* pins = footprint->Pins();
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    const char* pin = static_cast<PCBPin*>(node->data)->GetName();
    // A pin name met twice is one pin of the package.
    if (package->AddSharedPin(pin) == 0) package->SetSharedPinNumber(pin, pin, name);
  }
  CPackageDef* made = AdoptPackage(std::move(package));
  m_componentSources.generatedPackages.push_back(name);
  return made;
}

PCBFootprint* PCBDesign::SynthesizeFootprint(const char* name, const std::vector<std::string>& pins) {
  if (name == nullptr || *name == '\0' || pins.empty()) return nullptr;
  auto footprint = std::make_unique<PCBFootprint>(name);
  const std::int32_t padstack = PadstackIdByName(g_defaultPadstack.m_value);
  double y = 0.0;
  for (const std::string& pin : pins) {
    footprint->Pins()->AddTail(new PCBPin(0.0, y, pin.c_str(), padstack, PCB_PIN_THRU, 0.0));
    y -= 0.1;
  }
  footprint->synthesized = 1;
  return AdoptFootprint(std::move(footprint));
}

std::string PCBDesign::NextRefdes(const char* prefix) {
  const std::string stem = prefix != nullptr ? prefix : "";
  for (int number = 1;; ++number) {
    const std::string candidate = stem + std::to_string(number);
    if (FindComponentByRefdes(candidate.c_str()) == nullptr) return candidate;
  }
}
