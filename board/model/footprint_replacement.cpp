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

#include "board/model/attribute_keys.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_lib_index.h"
#include "board/model/item_iter.h"
#include "board/model/library_order.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/pads_translation.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The replacement's messages (footprint_replacement.kres).
constexpr unsigned kNoComponentDefinition = 10151;  // "No component definition found: "
constexpr unsigned kNoFootprintDefinition = 10153;  // "No footprint definition found: "
// Both the message shown and the code LoadReplacementPackage returns.
constexpr unsigned kPackageLosesFootprints = 10169;
constexpr unsigned kReplacementLacksPins = 10189;
constexpr unsigned kPadstacksNotFound = 10190;   // "Padstack(s) not found: "
// The padstack names of 10190 stay shorter than this.
constexpr std::size_t kPadstackListLimit = 1024;
// A result code of CheckReplacementFootprint, not shown as a message here:
// ReplaceFootprintOfComponents answers it with kReplacementLacksPins.
constexpr int kMissingPins = 10277;

// A null filter lets every component through, even one without a designator, whereas an empty
// filter lets none through. The comparison is exact, case included.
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

// Callers get a plain vector so that they can rebind components without disturbing a live walk.
// Flagged items are left out; code that must see those as well has to walk m_items itself.
std::vector<PCBComponent*> PCBDesign::ComponentSnapshot() {
  std::vector<PCBComponent*> components;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component != nullptr && component->IsFlagged() == 0) components.push_back(component);
  }
  return components;
}

// Works in two steps: the bindings that lead to old go into links, then the snapshot's components
// that use one of those links and pass the filter go into components. Both lists are added to
// without duplicates. The filter does not narrow links, so they may include bindings that
// components outside it still use; ReplaceFootprint checks for that before deleting one.
void PCBDesign::CollectComponentsUsingFootprint(PCBFootprint* old, const std::vector<PCBComponent*>& snapshot,
                                                std::vector<PCBComponent*>* components,
                                                std::vector<PCBFootprintBinding*>* links,
                                                const std::vector<std::string>* filter) {
  if (old == nullptr || components == nullptr || links == nullptr) return;
  // A filter that names no component of old leaves both lists untouched, instead of filling links
  // for a replacement that has nothing to do.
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

// One component whose pins the replacement lacks refuses the whole set. The two lists are filled
// before the check and stay filled when it fails.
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

// A null result has two meanings, told apart by error: 0 means the libraries have no such
// footprint, another value is the code of a failed load. Callers must therefore look at both.
PCBFootprint* PCBDesign::LoadLibraryFootprint(const char* name, int* error) {
  if (name == nullptr || *name == '\0' || error == nullptr) return nullptr;
  *error = 0;
  // The program's footprint libraries are read on first need (and again
  // after a list edit emptied them).
  GetEnvironment().EnsureFootprintLibraries(GetMainLayerBoxes());
  CFootprintLibrary* library = nullptr;
  FPLibEntry* entry = FindLibraryEntry(m_componentSources.footprintLibraries, name, &library);
  if (entry == nullptr) return nullptr;
  PCBFootprint* footprint = nullptr;
  int madeNow = 0;
  const int result = entry->LoadFootprint(this, name, library, &footprint, &madeNow);
  if (result == 0) return footprint;
  *error = result;
  // With madeNow at 0 the footprint was not created by this call, so it is not this call's to
  // delete.
  if (madeNow != 0 && footprint != nullptr) {
    // What this read made is not kept: the entry reads it afresh next time.
    footprint->DetachFromEntry();
    delete footprint;
  }
  return nullptr;
}

// Looks up the library footprint that bears old's own name and checks it against all components of
// old. The result is 0, kNoFootprintDefinition or kMissingPins; with the last, *replacement is set
// all the same.
int PCBDesign::LoadReplacementFootprint(PCBFootprint* old, PCBFootprint** replacement,
                                        const std::vector<PCBComponent*>& snapshot,
                                        std::vector<PCBComponent*>* components,
                                        std::vector<PCBFootprintBinding*>* links) {
  if (replacement != nullptr) *replacement = nullptr;
  if (old == nullptr || replacement == nullptr) return static_cast<int>(kNoFootprintDefinition);
  int error = 0;
  PCBFootprint* found = LoadLibraryFootprint(old->GetFootprintName(), &error);
  // The load's own code picks the message for the user, while the caller gets the general "no
  // definition" code.
  if (error != 0) {
    MsgBoxWarningIdNamed(static_cast<UINT>(error), old->GetFootprintName());
    return static_cast<int>(kNoFootprintDefinition);
  }
  if (found == nullptr) return static_cast<int>(kNoFootprintDefinition);
  *replacement = found;
  return CheckReplacementFootprint(old, found, snapshot, components, links, nullptr);
}

// The order matters: the replacement enters the footprint list, components move to its bindings,
// unused bindings of old are deleted, and only then can it be decided whether old itself may go.
// The chosen links are candidates for deletion, not a promise of it.
int PCBDesign::ReplaceFootprint(PCBItemContext* ctx, PCBFootprint* old, PCBFootprint* replacement,
                                const std::vector<PCBFootprintBinding*>& chosenLinks,
                                const std::vector<PCBComponent*>& chosen) {
  if (old == nullptr || replacement == nullptr || old == replacement) return 0;
  PCBBindingList& bindings = m_componentSources.bindings;
  // Read now, since old may be deleted further down. It decides twice: whether all components of
  // old are drawn in, and whether old must leave the list.
  const bool sameName = strcasecmp(old->GetFootprintName(), replacement->GetFootprintName()) == 0;
  std::vector<PCBFootprintBinding*> links = chosenLinks;
  std::vector<PCBComponent*> components = chosen;
  bool oldListed = false;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next) oldListed = oldListed || n->data == old;
  if (sameName && oldListed) {
    // The board file knows a footprint by its name: two of one name would
    // be read back as one. Every component of old takes the replacement.
    for (PCBComponent* component : ComponentSnapshot())
      if (component->GetFootprint() == old && !Holds(components, component)) components.push_back(component);
    for (PCBFootprintBinding* binding : bindings)
      if (binding->GetFootprint() == old && !Holds(links, binding)) links.push_back(binding);
  }
  // Stands in when the caller has no context, so that the pin refresh still gets the design and
  // its layer table.
  PCBItemContext own;
  own.design = this;
  own.layers = GetLayerTable();
  PCBItemContext* use = ctx != nullptr ? ctx : &own;

  // The footprint list first: a replacement read from a library becomes
  // the design's own, so that it is written with the board.
  CPtrDListNode* oldNode = nullptr;
  // Found before the replacement is entered; adding or moving other nodes does not disturb it.
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next)
    if (n->data == old) oldNode = n;
  bool listed = false;
  for (CPtrDListNode* n = m_footprints.GetHead(); n != nullptr; n = n->next) listed = listed || n->data == replacement;
  if (!listed) {
    EnterFootprint(replacement);
    // It stands where the one it replaces stood.
    if (oldNode != nullptr) {
      // Relies on EnterFootprint having put the replacement at the tail. With old as B, the list A
      // B C becomes A B C R, then A B R C, and A R C if B is removed later.
      CPtrDListCursor tail{m_footprints.GetTail()};
      m_footprints.RemoveAt(tail);
      CPtrDListCursor at{oldNode};
      m_footprints.InsertAfter(replacement, at);
    }
  }

  // The chosen components, bound to (their package, replacement).
  PCBItemList nets;
  // Collected once for all components; each refresh then gets a fresh iterator over it and so
  // starts at the first net.
  CollectNets(&nets);
  for (PCBComponent* component : components) {
    CPackageDef* package = component->GetPackage();
    // A binding stands for one pair of package and footprint and is shared: ten components of one
    // package need one new binding, made for the first and found for the other nine.
    PCBFootprintBinding* binding = FindBinding(bindings, package, replacement);
    if (binding == nullptr) {
      binding = new PCBFootprintBinding(package, replacement);
      bindings.push_back(binding);
    }
    // The binding is set before the refresh, which is not handed the footprint and has to reach it
    // through the component.
    component->SetBinding(binding);
    ItemIter walk(&nets);
    component->RefreshPinsFromFootprint(use, &walk);
  }
  if (!components.empty()) MarkModified();

  // A binding of old goes when no component item, of any edit level, still
  // refers to it; old goes when no binding is left for it.
  auto used = [this](const PCBFootprintBinding* binding) {
    // This walks m_items directly, because ComponentSnapshot skips flagged components. Those hold
    // a binding pointer as well, and it would dangle if the binding were deleted.
    for (CPtrDListNode* n = m_items.GetHead(); n != nullptr; n = n->next) {
      auto* component = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(n->data));
      if (component != nullptr && component->GetBinding() == binding) return true;
    }
    return false;
  };
  for (PCBFootprintBinding* binding : links) {
    // A link handed in for another footprint, or one a component outside the chosen set still
    // uses, is left alone.
    if (binding->GetFootprint() != old || used(binding)) continue;
    bindings.erase(std::remove(bindings.begin(), bindings.end(), binding), bindings.end());
    delete binding;
  }
  bool stillBound = false;
  for (PCBFootprintBinding* binding : bindings) stillBound = stillBound || binding->GetFootprint() == old;
  // Under the same name old leaves the list even if still bound. Under another name it leaves only
  // when synthesized and no longer bound, so a footprint that was not synthesized stays on the
  // board's list even with no component using it.
  if (oldNode != nullptr && (sameName || (!stillBound && old->synthesized != 0))) {
    CPtrDListCursor at{oldNode};
    m_footprints.RemoveAt(at);
    // The overflow part hands the entry back; the footprint frees it below.
    if (old->entry != nullptr && m_footprintIndex->Remove(old->entry) != nullptr)
      old->flags |= CLibraryObject::kOwnsEntry;
    // Only the same-name case can get here still bound, as the other condition requires that no
    // binding is left.
    if (stillBound)
      // Versions of the edit history still show it: it leaves the board's
      // list (nothing finds or writes it) and lives as long as they may.
      m_retiredFootprints.AddTail(old);
    else
      delete old;
  }
  return 0;
}

// Results are gathered in locals and handed over at the very end, so a failure leaves *links as it
// was and *replacement empty. A null library list ends as "no component definition".
int PCBDesign::LoadReplacementPackage(CPackageDef* old, std::unique_ptr<CPackageDef>* replacement,
                                      std::vector<PCBFootprintBinding*>* links) {
  if (replacement != nullptr) replacement->reset();
  if (old == nullptr || replacement == nullptr || links == nullptr) return static_cast<int>(kNoComponentDefinition);
  CPackageLibraryList* libraries = m_componentSources.packageLibraries;
  CPackageDef* found = nullptr;
  if (libraries != nullptr) {
    int error = 0;
    found = libraries->FindPackage(old->GetName(), &error, 1, nullptr);
    // Only a plain "not found" is tried again after the libraries are read; an error from the
    // first look-up goes straight to its message.
    if (found == nullptr && error == 0) {
      // The program's package libraries are read on first need: a look-up
      // before that finds nothing.
      GetEnvironment().EnsurePackageLibraries(GetMainLayerBoxes());
      found = libraries->FindPackage(old->GetName(), &error, 1, nullptr);
    }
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
  // Each footprint the board binds with the old package must be known to the new one, and the
  // first that is not refuses the package. With bindings to SO8 and DIP8 and a new package that
  // has only SO8, the result is 10169.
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

// Takes ownership of replacement and frees old if the design owned it, so the caller must not use
// old afterwards.
int PCBDesign::ReplacePackage(CPackageDef* old, std::unique_ptr<CPackageDef> replacement,
                              const std::vector<PCBFootprintBinding*>& links) {
  if (old == nullptr || replacement == nullptr) return 0;
  PCBComponentSources& sources = m_componentSources;
  // The raw pointer is taken before the move below empties replacement.
  CPackageDef* kept = replacement.get();
  sources.ownedPackages.push_back(std::move(replacement));
  for (PCBFootprintBinding* binding : links) binding->SetPackage(kept);
  // The new package takes old's place so that the order of the list is kept; it is appended if old
  // was not listed.
  auto at = std::find(sources.packages.begin(), sources.packages.end(), old);
  if (at != sources.packages.end())
    *at = kept;
  else
    sources.packages.push_back(kept);
  // Bindings not handed in keep nothing of old either.
  for (PCBFootprintBinding* binding : sources.bindings)
    if (binding->GetPackage() == old) binding->SetPackage(kept);
  // Comes last, when neither a binding nor the package list points to old any longer. If old is
  // not among the owned packages, it is not freed here.
  auto owned = std::find_if(sources.ownedPackages.begin(), sources.ownedPackages.end(),
                            [old](const std::unique_ptr<CPackageDef>& p) { return p.get() == old; });
  if (owned != sources.ownedPackages.end()) sources.ownedPackages.erase(owned);
  return 0;
}

// Returns how many pairs went. The key must not point into m_assignments: remove_if shifts the
// pairs while it still compares with key, which is why callers pass a string of their own.
int PCBDesign::RemoveAssignments(const char* key) {
  if (key == nullptr) return 0;
  const std::size_t before = m_assignments.size();
  m_assignments.erase(std::remove_if(m_assignments.begin(), m_assignments.end(),
                                     [key](const std::pair<std::string, std::string>& pair) {
                                       return strcasecmp(pair.first.c_str(), key) == 0;
                                     }),
                      m_assignments.end());
  return static_cast<int>(before - m_assignments.size());
}

// Finds the board footprint by name, checks the replacement against the named components, swaps it
// in, then brings packages, PADS maps, the back annotation log and the assignment table into line.
// False means that nothing was replaced, and the assignment pair then stays.
bool PCBDesign::ReplaceFootprintOfComponents(PCBItemContext* ctx, const std::vector<std::string>& refdes,
                                             PCBFootprint* replacement, const char* oldName, PCBDocumentLink* asker) {
  if (replacement == nullptr) return false;
  // The old name is kept apart: the footprint it may come from can go.
  std::string old;
  // A name given by the caller wins, and without one the footprint of the first designator is
  // taken. CheckNewFootprints gets here with the key of a pair.
  if (oldName != nullptr) {
    old = oldName;
  } else {
    if (refdes.empty()) return false;
    auto* first = dynamic_cast<PCBComponent*>(FindComponentByRefdes(refdes.front().c_str()));
    if (first == nullptr || first->GetFootprint() == nullptr) return false;
    old = first->GetFootprint()->GetFootprintName();
  }
  PCBFootprint* current = FindBoardFootprint(old.c_str());
  if (current == nullptr) return false;
  const std::vector<PCBComponent*> snapshot = ComponentSnapshot();
  std::vector<PCBComponent*> components;
  std::vector<PCBFootprintBinding*> links;

  // The board already has this very footprint, so there is nothing to swap: the components'
  // diagnosis flags and the pair are cleared, and that counts as success.
  if (replacement == current) {
    CollectComponentsUsingFootprint(current, snapshot, &components, &links, &refdes);
    for (PCBComponent* component : components) component->ClearDiagnosisFlags();
    RemoveAssignments(old.c_str());
    return true;
  }
  // Runs before the first change, so a refusal leaves the board as it was.
  if (CheckReplacementFootprint(current, replacement, snapshot, &components, &links, &refdes) != 0) {
    MsgBoxWarningId(kReplacementLacksPins, nullptr);
    return false;
  }
  // A list naming none of the footprint's components replaces nothing.
  if (components.empty()) return false;

  // What the first component lacked, before the replacement mends it.
  std::vector<std::string> lists[4];
  components.front()->CollectFootprintProblems(&lists[0], &lists[1], &lists[2], &lists[3]);
  // The first list that is not empty gives the kind, and 4 remains if the first three are empty.
  // With lists[1] and lists[2] both filled the kind is 2. The first component speaks for all of
  // them.
  int kind = 4;
  for (int i = 0; i < 3; ++i)
    if (kind == 4 && !lists[i].empty()) kind = i + 1;
  // Read before ReplaceFootprint, which may delete current. For the same reason the packages are
  // collected now, as the bindings in links may go too.
  const bool madeUp = current->synthesized != 0;
  std::vector<CPackageDef*> packages;
  for (PCBFootprintBinding* link : links)
    if (link->GetPackage() != nullptr && !Holds(packages, link->GetPackage())) packages.push_back(link->GetPackage());

  ReplaceFootprint(ctx, current, replacement, links, components);
  // From here on current and links must not be used; the name comes from the replacement, and the
  // old one from the local copy.
  const char* name = replacement->GetFootprintName();

  // A made-up footprint shows that the packages did not lead to a real one, so the replacement is
  // added to them and they are stored in the user's package library. For netlist type 1, kinds 1
  // and 3 also map the package name to the new footprint, kind 2 maps the old footprint name to
  // it, and kind 4 maps nothing.
  if (madeUp) {
    const bool pads = GetBoardFileState().netlistType == 1;
    for (CPackageDef* package : packages) {
      AddFootprintToPackage(package, old.c_str(), replacement);
      StoreInUserPackageLibrary(GetMainLayerBoxes(), package);
      if (!pads) continue;
      if (kind == 1 || kind == 3)
        UpdatePadsPartMap(package->GetName(), name, asker);
      else if (kind == 2)
        UpdatePadsFootprintMap(old.c_str(), name, asker);
    }
  }
  BackwardEcoLog* log = GetBackAnnotationLog();
  // A replacement of the same name, differing at most in case, is not logged as a footprint
  // change.
  if (log != nullptr && strcasecmp(old.c_str(), name) != 0) {
    // Inside an edit that logs already the changes join it.
    const bool logging = log->IsLogging() != 0;
    if (!logging) log->Begin(this);
    // The old name is passed along because the component is already bound to the new footprint.
    for (PCBComponent* component : components) log->LogFootprintChange(component, old.c_str());
    if (!logging) log->End(0);
  }

  for (PCBComponent* component : components) component->ClearDiagnosisFlags();
  std::string missing;
  std::vector<std::string> named;
  // All components now have the same replacement, so the pins of the first show which padstacks
  // are missing. A null iterator counts as no pins.
  PolyItemIter* pins = components.front()->Pins();
  for (PCBNetTerminal* pin = pins != nullptr ? pins->First() : nullptr; pin != nullptr; pin = pins->Next()) {
    // The pin holds an id: it is turned into a name, and the name is then sought among the board's
    // padstacks. Pins without a name are not reported.
    const std::string padstack = m_padstackNames.NameOfId(pin->GetPadstack());
    if (padstack.empty() || m_padstacks.IndexOfName(padstack.c_str()) >= 0) continue;
    if (std::find(named.begin(), named.end(), padstack) != named.end()) continue;
    named.push_back(padstack);
    const std::string joined = missing.empty() ? padstack : missing + ", " + padstack;
    // The name that would reach the limit is left out and the search stops. At 1020 characters,
    // adding ", " and a name of 5 would make 1027, so the list stays at 1020.
    if (joined.size() >= kPadstackListLimit) break;
    missing = joined;
  }
  if (!missing.empty()) MsgBoxWarningIdNamed(kPadstacksNotFound, missing.c_str());
  // Done only after success. UpdateComponentsToFootprint and UpdateAllAvailableFootprints depend
  // on it to shrink the table as they go.
  RemoveAssignments(old.c_str());
  // The replaced components changed shape wherever they lie.
  PCBCanvas* canvas = ctx != nullptr && ctx->canvas != nullptr ? ctx->canvas : GetBoardCanvas();
  canvas->RedrawAll();
  return true;
}

// Clears the diagnosis flags of the live items with a listed designator and drops the assignment
// of their footprint, without replacing anything. False means that no designator matched.
bool PCBDesign::MarkComponentsByRefdes(const std::vector<std::string>& refdes, PCBDocumentLink* asker) {
  bool matched = false;
  std::string footprint;
  std::string typeName;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    // Flagged items are skipped as in ComponentSnapshot, but here an item of any type counts if
    // its designator attribute matches.
    if (item->IsFlagged() != 0) continue;
    const std::string value = AttributeValueOf(item, nullptr, PCBKey::REFDES);
    if (value.empty() || std::find(refdes.begin(), refdes.end(), value) == refdes.end()) continue;
    item->ClearDiagnosisFlags();
    // The first match supplies the footprint and type name for the steps after the walk, so the
    // list is expected to name components that share them.
    if (!matched) {
      footprint = AttributeValueOf(item, nullptr, PCBKey::FOOTPRINT);
      typeName = AttributeValueOf(item, nullptr, PCBKey::TYPE_NAME);
    }
    matched = true;
  }
  if (!matched) return false;
  RemoveAssignments(footprint.c_str());
  // For netlist type 1 the part map is given the footprint the first match already shows, under
  // its type name.
  if (GetBoardFileState().netlistType == 1) UpdatePadsPartMap(typeName.c_str(), footprint.c_str(), asker);
  return true;
}
