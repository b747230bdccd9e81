// A footprint or package of the board replaced by another one (a newer
// library version, or another footprint the user chose) for all or some of
// its components. A replaced footprint, and a binding of it, go only when
// nothing on the board still uses them: a component outside the chosen
// ones keeps what it is bound to.
#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_lib_index.h"
#include "board/model/item_iter.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The replacement's messages (footprint_replacement.kres).
constexpr unsigned kNoComponentDefinition = 10151;  // "No component definition found: "
constexpr unsigned kNoFootprintDefinition = 10153;  // "No footprint definition found: "
constexpr unsigned kPackageLosesFootprints = 10169;
constexpr int kMissingPins = 10277;

bool InFilter(const std::vector<std::string>* filter, const char* refdes) {
  if (filter == nullptr) return true;
  if (refdes == nullptr) return false;
  return std::find(filter->begin(), filter->end(), std::string(refdes)) != filter->end();
}

template <typename T>
bool Holds(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void PCBDesign::ForEachFootprintReport(PCBItemContext* ctx, std::vector<std::string>* out) {
  if (out == nullptr) return;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next)
    static_cast<PCBFootprint*>(n->data)->Report(ctx, out);
}

std::vector<PCBComponent*> PCBDesign::ComponentSnapshot() {
  std::vector<PCBComponent*> components;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component != nullptr && component->IsFlagged() == 0) components.push_back(component);
  }
  return components;
}

void PCBDesign::CollectComponentsUsingFootprint(PCBFootprint* old, const std::vector<PCBComponent*>& snapshot,
                                                std::vector<PCBComponent*>* components,
                                                std::vector<PCBFootprintBinding*>* links,
                                                const std::vector<std::string>* filter) {
  if (old == nullptr || components == nullptr || links == nullptr) return;
  if (filter != nullptr) {
    bool named = false;
    for (PCBComponent* component : ComponentSnapshot())
      named = named || (component->GetFootprint() == old && InFilter(filter, component->GetRefdesText()));
    if (!named) return;
  }
  for (PCBFootprintBinding* binding : m_componentSources.bindings)
    if (binding->GetFootprint() == old && !Holds(*links, binding)) links->push_back(binding);
  for (PCBComponent* component : snapshot) {
    if (!Holds(*links, component->GetBinding())) continue;
    if (filter != nullptr && !InFilter(filter, component->GetRefdesText())) continue;
    if (!Holds(*components, component)) components->push_back(component);
  }
}

int PCBDesign::CheckReplacementFootprint(PCBFootprint* old, PCBFootprint* replacement,
                                         const std::vector<PCBComponent*>& snapshot,
                                         std::vector<PCBComponent*>* components,
                                         std::vector<PCBFootprintBinding*>* links,
                                         const std::vector<std::string>* filter) {
  CollectComponentsUsingFootprint(old, snapshot, components, links, filter);
  if (components == nullptr) return 0;
  for (PCBComponent* component : *components)
    if (component->CheckPinsInFootprint(replacement) != 0) return kMissingPins;
  return 0;
}

PCBFootprint* PCBDesign::LoadLibraryFootprint(const char* name, int* error) {
  if (name == nullptr || *name == '\0' || error == nullptr) return nullptr;
  *error = 0;
  CFootprintLibraryList* libraries = m_componentSources.footprintLibraries;
  if (libraries == nullptr) return nullptr;
  CFootprintLibrary* library = nullptr;
  auto* entry = dynamic_cast<FPLibEntry*>(libraries->FindFootprint(name, &library));
  if (entry == nullptr) return nullptr;
  PCBFootprint* footprint = nullptr;
  int madeNow = 0;
  const int result = entry->LoadFootprint(this, name, library, &footprint, &madeNow);
  if (result == 0) return footprint;
  *error = result;
  if (madeNow != 0 && footprint != nullptr) {
    // What this read made is not kept: the entry reads it afresh next time.
    footprint->DetachFromEntry();
    delete footprint;
  }
  return nullptr;
}

int PCBDesign::LoadReplacementFootprint(PCBFootprint* old, PCBFootprint** replacement,
                                        const std::vector<PCBComponent*>& snapshot,
                                        std::vector<PCBComponent*>* components,
                                        std::vector<PCBFootprintBinding*>* links) {
  if (replacement != nullptr) *replacement = nullptr;
  if (old == nullptr || replacement == nullptr) return static_cast<int>(kNoFootprintDefinition);
  int error = 0;
  PCBFootprint* found = LoadLibraryFootprint(old->GetFootprintName(), &error);
  if (error != 0) {
    MsgBoxWarningIdNamed(static_cast<UINT>(error), old->GetFootprintName());
    return static_cast<int>(kNoFootprintDefinition);
  }
  if (found == nullptr) return static_cast<int>(kNoFootprintDefinition);
  *replacement = found;
  return CheckReplacementFootprint(old, found, snapshot, components, links, nullptr);
}

int PCBDesign::ReplaceFootprint(PCBItemContext* ctx, PCBFootprint* old, PCBFootprint* replacement,
                                const std::vector<PCBFootprintBinding*>& links,
                                const std::vector<PCBComponent*>& components) {
  if (old == nullptr || replacement == nullptr || old == replacement) return 0;
  PCBBindingList& bindings = m_componentSources.bindings;
  PCBItemContext own;
  own.design = this;
  own.layers = GetLayerTable();
  PCBItemContext* use = ctx != nullptr ? ctx : &own;

  // The footprint list first: a replacement read from a library becomes
  // the design's own, so that it is written with the board.
  CPtrDListNode* oldNode = nullptr;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next)
    if (n->data == old) oldNode = n;
  bool listed = false;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next) listed = listed || n->data == replacement;
  if (!listed) {
    EnterFootprint(replacement);
    // It stands where the one it replaces stood.
    if (oldNode != nullptr) {
      CPtrDListCursor tail{m_footprints.GetTail()};
      m_footprints.RemoveAt(tail);
      CPtrDListCursor at{oldNode};
      m_footprints.InsertAfter(replacement, at);
    }
  }

  // The chosen components, bound to (their package, replacement).
  PCBItemList nets;
  CollectNets(&nets);
  for (PCBComponent* component : components) {
    CPackageDef* package = component->GetPackage();
    PCBFootprintBinding* binding = FindBinding(bindings, package, replacement);
    if (binding == nullptr) {
      binding = new PCBFootprintBinding(package, replacement);
      bindings.push_back(binding);
    }
    component->SetBinding(binding);
    ItemIter walk(&nets);
    component->RefreshPinsFromFootprint(use, &walk);
  }
  if (!components.empty()) MarkModified();

  // A binding of old goes when no component item, of any edit level, still
  // refers to it; old goes when no binding is left for it.
  auto used = [this](const PCBFootprintBinding* binding) {
    for (CPtrDListNode* n = m_items.GetHead(); n != nullptr; n = n->next) {
      auto* component = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(n->data));
      if (component != nullptr && component->GetBinding() == binding) return true;
    }
    return false;
  };
  for (PCBFootprintBinding* binding : links) {
    if (binding->GetFootprint() != old || used(binding)) continue;
    bindings.erase(std::remove(bindings.begin(), bindings.end(), binding), bindings.end());
    delete binding;
  }
  bool stillBound = false;
  for (PCBFootprintBinding* binding : bindings) stillBound = stillBound || binding->GetFootprint() == old;
  const bool sameName = strcasecmp(old->GetFootprintName(), replacement->GetFootprintName()) == 0;
  if (oldNode != nullptr && !stillBound && (old->synthesized != 0 || sameName)) {
    CPtrDListCursor at{oldNode};
    m_footprints.RemoveAt(at);
    // The overflow part hands the entry back; the footprint frees it below.
    if (old->entry != nullptr && m_footprintIndex->Remove(old->entry) != nullptr)
      old->flags |= CLibraryObject::kOwnsEntry;
    delete old;
  }
  return 0;
}

int PCBDesign::LoadReplacementPackage(CPackageDef* old, std::unique_ptr<CPackageDef>* replacement,
                                      std::vector<PCBFootprintBinding*>* links) {
  if (replacement != nullptr) replacement->reset();
  if (old == nullptr || replacement == nullptr || links == nullptr) return static_cast<int>(kNoComponentDefinition);
  CPackageLibraryList* libraries = m_componentSources.packageLibraries;
  CPackageDef* found = nullptr;
  if (libraries != nullptr) {
    int error = 0;
    found = libraries->FindPackage(old->GetName(), &error, 0, nullptr);
    if (error != 0) {
      MsgBoxWarningIdNamed(static_cast<UINT>(error), old->GetName());
      found = nullptr;
    }
  }
  if (found == nullptr) return static_cast<int>(kNoComponentDefinition);
  // The design keeps a copy of its own: the library's stays the library's.
  auto copy = std::make_unique<CPackageDef>(found->GetName(), nullptr, nullptr);
  if (copy->CopyFrom(*found, found->GetPackageLibrary()) != 0) return static_cast<int>(kNoComponentDefinition);
  std::vector<PCBFootprintBinding*> collected;
  for (PCBFootprintBinding* binding : m_componentSources.bindings) {
    if (binding->GetPackage() != old) continue;
    if (!copy->HasPkgType(binding->FootprintName())) {
      MsgBoxWarningIdNamed(kPackageLosesFootprints, old->GetName());
      return static_cast<int>(kPackageLosesFootprints);
    }
    collected.push_back(binding);
  }
  *links = std::move(collected);
  *replacement = std::move(copy);
  return 0;
}

int PCBDesign::ReplacePackage(CPackageDef* old, std::unique_ptr<CPackageDef> replacement,
                              const std::vector<PCBFootprintBinding*>& links) {
  if (old == nullptr || replacement == nullptr) return 0;
  PCBComponentSources& sources = m_componentSources;
  CPackageDef* kept = replacement.get();
  sources.ownedPackages.push_back(std::move(replacement));
  for (PCBFootprintBinding* binding : links) binding->SetPackage(kept);
  auto at = std::find(sources.packages.begin(), sources.packages.end(), old);
  if (at != sources.packages.end())
    *at = kept;
  else
    sources.packages.push_back(kept);
  // Bindings not handed in keep nothing of old either.
  for (PCBFootprintBinding* binding : sources.bindings)
    if (binding->GetPackage() == old) binding->SetPackage(kept);
  auto owned = std::find_if(sources.ownedPackages.begin(), sources.ownedPackages.end(),
                            [old](const std::unique_ptr<CPackageDef>& p) { return p.get() == old; });
  if (owned != sources.ownedPackages.end()) sources.ownedPackages.erase(owned);
  return 0;
}
