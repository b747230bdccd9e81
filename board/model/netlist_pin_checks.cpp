// The native netlist read again to learn which pins it connects on which
// components, when a component's footprint lacks a pin the netlist names:
// a footprint with exactly the pins the netlist uses is made up in its
// place, under a name that tells what happened, and the packages of the
// footprint are fitted to it. Every scan reads the file from its start and
// leaves it where it stood; a file that cannot be positioned changes
// nothing.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_lib_index.h"
#include "board/model/item_iter.h"
#include "board/model/netlist_loading.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The longest netlist line a scan reads whole, with its terminator.
constexpr int kScanLineSize = 1024;

// Reads file from its start, handing every line that fits to visit, and
// puts the position back: false when the file cannot be positioned. A
// line too long for the buffer is reported and passed over whole: a cut
// line would name other pins than the netlist does.
template <typename Visit>
bool ScanNetlist(CManagedFile* file, Visit visit) {
  if (file == nullptr) return false;
  long start = 0;
  if (file->Tell(&start) != 0 || file->Seek(0, SEEK_SET) != 0) return false;
  char line[kScanLineSize];
  int code = 0;
  auto full = [](const char* text) { return std::strlen(text) >= static_cast<std::size_t>(kScanLineSize - 1); };
  for (char* at = file->ReadLine(line, sizeof line, &code); at != nullptr;) {
    if (full(at)) {
      BoardDiagReporter().ReportInContext(BOARD_MSG_FILE_READIN, std::string(at, 64).c_str());
      while (at != nullptr && full(at)) at = file->ReadLine(line, sizeof line, &code);
      // The line's last piece is its rest, not a line of its own.
      if (at != nullptr) at = file->ReadLine(line, sizeof line, &code);
      continue;
    }
    visit(at);
    at = file->ReadLine(line, sizeof line, &code);
  }
  return file->Seek(start, SEEK_SET) == 0;
}

bool IsComponentLine(const char* line) { return strncasecmp(line, "*component", 10) == 0; }

// The package, footprint and reference designator fields of a component
// line; false when it has fewer than three.
bool ComponentFields(const char* line, std::string* package, std::string* footprint, std::string* refdes) {
  const std::vector<std::string> fields = QuotedFields(line);
  if (fields.size() < 4) return false;
  *package = fields[1];
  *footprint = fields[2];
  *refdes = fields[3];
  return true;
}

void AddOnce(std::vector<std::string>* list, const std::string& text) {
  if (std::find(list->begin(), list->end(), text) == list->end()) list->push_back(text);
}

// The footprint names a package's pin-outs list, in order.
std::vector<std::string> ListedFootprints(const CPackageDef* package) {
  std::vector<std::string> names;
  for (const auto& type : package->pkgTypes)
    for (const std::string& name : type->Names()) names.push_back(name);
  return names;
}

}  // namespace

bool CollectNetlistPins(CManagedFile* file, const std::vector<std::string>& refdes, std::vector<std::string>* pins) {
  if (pins == nullptr) return false;
  const bool positioned = ScanNetlist(file, [&](const char* line) {
    if (line[0] != '+') return;
    for (const std::string& word : QuotedFields(line + 1)) {
      const std::size_t dot = word.find('.');
      if (dot == std::string::npos) continue;
      if (std::find(refdes.begin(), refdes.end(), word.substr(0, dot)) == refdes.end()) continue;
      AddOnce(pins, word.substr(dot + 1));
    }
  });
  if (!positioned) return false;
  if (pins->empty()) pins->emplace_back(kNetlistPlaceholderPin);
  return true;
}

PCBFootprint* PCBDesign::FindBoardFootprint(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  for (CPtrDListNode* n = m_footprints.GetTail(); n != nullptr; n = n->prev) {
    auto* own = static_cast<PCBFootprint*>(n->data);
    if (strcasecmp(own->GetFootprintName(), name) == 0) return own;
  }
  return nullptr;
}

bool PCBDesign::CollectNetlistComponents(CManagedFile* file, const char* footprint, std::vector<std::string>* pins,
                                         std::vector<std::string>* refdes, bool check) {
  if (footprint == nullptr || pins == nullptr) return false;
  std::vector<std::string> temporary;
  std::vector<std::string>& list = refdes != nullptr ? *refdes : temporary;
  const std::string wanted = footprint;
  const bool positioned = ScanNetlist(file, [&](const char* line) {
    if (!IsComponentLine(line)) return;
    std::string package, named, designator;
    if (!ComponentFields(line, &package, &named, &designator)) return;
    bool uses = named == wanted;
    if (!uses && named == "NONE") {
      uses = strcasecmp(package.c_str(), footprint) == 0;
      for (CPackageDef* own : m_componentSources.packages) {
        if (uses || strcasecmp(own->GetName(), package.c_str()) != 0) continue;
        const std::vector<std::string> listed = ListedFootprints(own);
        uses = !listed.empty() && strcasecmp(listed.front().c_str(), footprint) == 0;
        break;
      }
    }
    if (!uses) return;
    auto at = std::lower_bound(list.begin(), list.end(), designator);
    if (at == list.end() || *at != designator) list.insert(at, designator);
  });
  if (!positioned) return false;
  if (check) {
    PCBFootprint* own = FindBoardFootprint(footprint);
    if (own == nullptr) return false;
    std::vector<std::string> misfits;
    for (const std::string& designator : list) {
      std::vector<std::string> used;
      if (!CollectNetlistPins(file, {designator}, &used)) return false;
      const bool fits = std::all_of(used.begin(), used.end(),
                                    [own](const std::string& pin) { return own->PinIndex(pin.c_str()) > 0; });
      if (!fits) misfits.push_back(designator);
    }
    list = misfits;
  }
  return CollectNetlistPins(file, list, pins);
}

bool PCBDesign::NetlistPinsOfName(CManagedFile* file, const char* name, std::vector<std::string>* pins) {
  if (name == nullptr || pins == nullptr) return false;
  std::vector<std::string> named;
  const bool positioned = ScanNetlist(file, [&](const char* line) {
    std::string package, footprint, designator;
    if (IsComponentLine(line) && ComponentFields(line, &package, &footprint, &designator) && package == name)
      AddOnce(&named, designator);
  });
  return positioned && CollectNetlistPins(file, named, pins);
}

std::string PCBDesign::NetlistFootprintName(const char* name) const {
  std::string known = name != nullptr ? name : "";
  if (m_backAnnotationLog != nullptr) m_backAnnotationLog->TraceFootprintBack(name, &known);
  return known;
}

int PCBDesign::FixPinNumberMismatch(PCBItemContext* ctx, const char* refdes, CManagedFile* file) {
  auto* component = dynamic_cast<PCBComponent*>(FindComponentByRefdes(refdes));
  if (component == nullptr || component->GetFootprint() == nullptr) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_NETLIST_UNKNOWN_PACKAGE, refdes != nullptr ? refdes : "");
    return static_cast<int>(BOARD_MSG_NETLIST_UNKNOWN_PACKAGE);
  }
  PCBFootprint* old = component->GetFootprint();
  if (old->synthesized != 0) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_NETLIST_SYNTHESIS, old->GetFootprintName());
    return static_cast<int>(BOARD_MSG_NETLIST_SYNTHESIS);
  }
  // The pins first: a netlist that cannot be read again leaves the board
  // as it was.
  std::vector<std::string> pins;
  if (!CollectNetlistComponents(file, NetlistFootprintName(old->GetFootprintName()).c_str(), &pins, nullptr, false))
    return static_cast<int>(BOARD_MSG_NETLIST_PIN_MATCH);

  // The old footprint leaves the board's list and index; its name is free
  // for nothing else, but the made-up one must not take a name in use.
  CPtrDListNode* node = nullptr;
  const bool listed = m_footprints.Find(old, node) != 0;
  if (listed) {
    CPtrDListCursor at{node};
    m_footprints.RemoveAt(at);
    if (old->entry != nullptr && m_footprintIndex->Remove(old->entry) != nullptr)
      old->flags |= CLibraryObject::kOwnsEntry;
  }
  std::string name;
  for (int n = 0;; ++n) {
    char text[512];
    std::snprintf(text, sizeof text, "%s_pin_numbers_different_%d", old->GetFootprintName(), n);
    if (FindBoardFootprint(text) == nullptr) {
      name = text;
      break;
    }
  }
  PCBFootprint* made = nullptr;
  AddSynthesizedFootprint(ctx, &pins, name.c_str(), &made);
  PCBComponent::ReportFootprintProblem(BOARD_TEXT_FP_PINS_DIFFER, old->GetFootprintName());

  PCBItemContext own;
  own.design = this;
  own.layers = GetLayerTable();
  PCBItemContext* use = ctx != nullptr ? ctx : &own;
  PCBItemList nets;
  CollectNets(&nets);
  PCBBindingList& bindings = m_componentSources.bindings;
  std::vector<PCBFootprintBinding*> links;
  for (PCBFootprintBinding* binding : bindings)
    if (binding->GetFootprint() == old) links.push_back(binding);
  for (PCBFootprintBinding* link : links) {
    CPackageDef* package = link->GetPackage();
    CPackageDef* target = package;
    const std::vector<std::string> listed = package != nullptr ? ListedFootprints(package) : std::vector<std::string>();
    if (listed.size() >= 2) {
      bool another = false;
      for (const std::string& listedName : listed) {
        PCBFootprint* other = FindBoardFootprint(listedName.c_str());
        another = another || (other != nullptr && other->synthesized == 0);
      }
      if (another) {
        // The package's other footprints stay as they are: the made-up one
        // gets a package of its own.
        for (int n = 0;; ++n) {
          char text[512];
          std::snprintf(text, sizeof text, "%s_FP_pin_numbers_different_%d", package->GetName(), n);
          bool taken = false;
          for (CPackageDef* had : m_componentSources.packages)
            taken = taken || strcasecmp(had->GetName(), text) == 0;
          if (taken) continue;
          target = AdoptPackage(std::make_unique<CPackageDef>(text, nullptr, nullptr));
          break;
        }
      }
    }
    if (target != nullptr) made->MakePackageType(target);
    PCBFootprintBinding* fresh = FindBinding(bindings, target, made);
    if (fresh == nullptr) {
      fresh = new PCBFootprintBinding(target, made);
      bindings.push_back(fresh);
    }
    for (CPtrDListNode* n = m_items.GetHead(); n != nullptr; n = n->next) {
      auto* user = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(n->data));
      if (user == nullptr || user->GetBinding() != link) continue;
      user->SetBinding(fresh);
      ItemIter walk(&nets);
      user->RefreshPinsFromFootprint(use, &walk);
    }
    bindings.erase(std::remove(bindings.begin(), bindings.end(), link), bindings.end());
    delete link;
  }
  // Nothing refers to the old footprint any more.
  if (listed) delete old;
  MarkModified();
  return static_cast<int>(BOARD_MSG_NETLIST_PIN_MATCH);
}

int PCBDesign::FixNetlistPinMismatches(PCBItemContext* ctx, CManagedFile* file) {
  // The pins the connection lines name, in order, each once.
  std::vector<std::pair<std::string, std::string>> named;
  std::set<std::pair<std::string, std::string>> seen;
  const bool positioned = ScanNetlist(file, [&](const char* line) {
    if (line[0] != '+') return;
    for (const std::string& word : QuotedFields(line + 1)) {
      const std::size_t dot = word.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 >= word.size()) continue;
      std::pair<std::string, std::string> pin{word.substr(0, dot), word.substr(dot + 1)};
      if (seen.insert(pin).second) named.push_back(pin);
    }
  });
  if (!positioned) return 0;
  std::set<std::string> fixed;
  int count = 0;
  for (const auto& [refdes, pin] : named) {
    if (fixed.count(refdes) != 0) continue;
    auto* component = dynamic_cast<PCBComponent*>(FindComponentByRefdes(refdes.c_str()));
    // An unknown component is the net reader's to report.
    if (component == nullptr || component->GetFootprint() == nullptr) continue;
    if (component->FindPinByNumber(pin.c_str()) != nullptr) continue;
    fixed.insert(refdes);
    const int status = FixPinNumberMismatch(ctx, refdes.c_str(), file);
    if (status != static_cast<int>(BOARD_MSG_NETLIST_PIN_MATCH)) continue;
    BoardDiagReporter().ReportInContext(BOARD_MSG_NETLIST_PIN_MATCH, refdes.c_str());
    ++count;
  }
  return count;
}

namespace {

// The pin numbers a pin-out gives, sorted, each once.
std::vector<std::string> PinoutNumbers(const CPkgType& type) {
  std::vector<std::string> numbers;
  auto add = [&numbers](const CGatePinout* block) {
    if (block == nullptr) return;
    for (const auto& pin : block->pins)
      for (const std::string& number : pin->numbers)
        if (!number.empty()) numbers.push_back(number);
  };
  for (const auto& block : type.pinouts) add(block.get());
  add(type.sharedPins.get());
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

void PCBDesign::AddFootprintToPackage(CPackageDef* package, const char* oldName, PCBFootprint* footprint) {
  if (package == nullptr || footprint == nullptr) return;
  const char* name = footprint->GetFootprintName();
  std::vector<std::string> pins;
  for (CPtrDListNode* n = footprint->Pins()->GetHead(); n != nullptr; n = n->next)
    pins.emplace_back(static_cast<PCBPin*>(n->data)->GetName());
  std::sort(pins.begin(), pins.end());
  pins.erase(std::unique(pins.begin(), pins.end()), pins.end());
  CPkgType* matching = nullptr;
  for (const auto& type : package->pkgTypes)
    if (matching == nullptr && PinoutNumbers(*type) == pins) matching = type.get();
  if (matching == nullptr)
    footprint->MakePackageType(package);
  else if (!matching->AnswersTo(name))
    matching->SetName((matching->name + "," + name).c_str());
  if (oldName == nullptr || *oldName == '\0') return;
  for (const auto& type : package->pkgTypes) {
    if (!type->AnswersTo(oldName)) continue;
    // Its only name stays: a pin-out without a name would be no footprint's.
    if (strcasecmp(type->name.c_str(), oldName) == 0) return;
    std::string rest;
    for (const std::string& listed : type->Names()) {
      if (strcasecmp(listed.c_str(), oldName) == 0) continue;
      rest += (rest.empty() ? "" : ",") + listed;
    }
    type->SetName(rest.c_str());
    return;
  }
}
