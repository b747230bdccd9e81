// subCategoryDesignFileItem: the plain subcategory (members by type and
// name beside the design file), the dependency kinds, and the maker of
// every kind by category.
#include <cstdio>
#include <memory>

#include "orvath/items/callback.h"
#include "orvath/items/item_context.h"
#include "orvath/items/subcategory_items.h"
#include "orvath/items/subcategory_kinds.h"
#include "orvath/paths/pathstring.h"
#include "platform/kernel/strings.h"

namespace {

using C = DME_fileCategoryEnum;

int ValidCategory(int category) { return category >= 0 && category <= C::invalid ? category : C::invalid; }

}  // namespace

subCategoryDesignFileItem::subCategoryDesignFileItem(int category, DesignFileItem* owner)
    : DesignFileItem(owner->getFindData(), owner->getPath(), owner->itemContext()),
      parent(owner),
      subCategory(ValidCategory(category)),
      subCategoryType(DME_fileTypeEnum::SUBCAT) {
  char text[512] = {};
  subCategory.getMessageString(text, sizeof text);
  std::snprintf(displayName, sizeof displayName, "%s", text);
}

int subCategoryDesignFileItem::hasDependencies(int suppress, callBack* cb) {
  if (suppress) return 0;
  dummyCallback quiet;
  return visitMembers(Probe, cb ? *cb : quiet, nullptr, 0) == 0 ? 1 : 0;
}

List<fileItem*>* subCategoryDesignFileItem::getAllDependencies(callBack* cb, int suppress) {
  auto* list = new List<fileItem*>;
  if (suppress) return list;
  dummyCallback quiet;
  visitMembers(Collect, cb ? *cb : quiet, list, 0);
  return list;
}

List<fileItem*>* subCategoryDesignFileItem::getDependencies(callBack* cb, int suppress) {
  return subCategoryDesignFileItem::getAllDependencies(cb, suppress);
}

void subCategoryDesignFileItem::deselect() {
  DesignFileItem::deselect();
  dummyCallback quiet;
  visitMembers(Deselect, quiet, nullptr, 0);
}

void subCategoryDesignFileItem::selectWith(int mode) {
  select();
  dummyCallback quiet;
  visitMembers(Select, quiet, nullptr, mode);
}

void subCategoryDesignFileItem::act(fileItem* member, int action, List<fileItem*>* list, int mode) {
  switch (action) {
    case Select:
      if (auto* item = dynamic_cast<DesignFileItem*>(member); item && mode)
        item->selectWith(mode);
      else
        member->select();
      break;
    case Deselect: member->deselect(); break;
    case Collect: list->append(member); break;
    default: break;
  }
}

int subCategoryDesignFileItem::visitMembers(int action, callBack&, List<fileItem*>* list, int mode) {
  if (action == Collect && !list) return 0;
  int answer = 1;
  const FileItemContext* context = itemContext();
  if (!context || !context->itemsOfType) return answer;
  // Members lie beside the design file under its name: the compared text
  // holds the directory as well.
  pathstring key(parent->getPath());
  key.tidyUp(0);
  const pathstring keyNoExt = key.getNameNoExt();
  for (const SubCategoryRow* row = SubCategoryMemberTable(); row->category != C::invalid; ++row) {
    if (row->category != subCategory.value()) continue;
    std::unique_ptr<List<fileItem*>> candidates(context->itemsOfType(row->fileType));
    if (!candidates) continue;
    for (fileItem* member : *candidates) {
      pathstring path(member->getPath());
      path.tidyUp(0);
      if (lstrcmpi(path.getNameNoExt().c_str(), keyNoExt.c_str()) != 0) continue;
      if (action == Probe) {
        answer = 0;
        break;
      }
      act(member, action, list, mode);
    }
  }
  return answer;
}

namespace {

// The walk of the dependency kinds over one list: every entry that passes
// gets the action; Probe ends at the first (answer 0).
template <typename Test>
int VisitList(const List<fileItem*>& entries, int action, List<fileItem*>* list, int mode, Test passes,
              void (*act)(fileItem*, int, List<fileItem*>*, int)) {
  for (fileItem* member : entries) {
    if (!passes(member)) continue;
    if (action == subCategoryDesignFileItem::Probe) return 0;
    act(member, action, list, mode);
  }
  return 1;
}

}  // namespace

int subCategoryLocalDependencies::visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) {
  if (action == Collect && !list) return 0;
  return VisitList(getParent()->dependencyList(&cb), action, list, mode, [](fileItem* f) { return f->isLocal(); },
                   act);
}

int subCategoryExternalDependencies::visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) {
  if (action == Collect && !list) return 0;
  return VisitList(getParent()->dependencyList(&cb), action, list, mode,
                   [](fileItem* f) { return f->isExternal(); }, act);
}

int subCategorySystemDependencies::visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) {
  if (action == Collect && !list) return 0;
  return VisitList(getParent()->systemDependencyList(&cb), action, list, mode, [](fileItem*) { return true; },
                   act);
}

int subCategoryKavroDependencies::visitMembers(int action, callBack& cb, List<fileItem*>* list, int mode) {
  if (action == Collect && !list) return 0;
  const List<fileItem*>& second = getParent()->systemDependencyList(&cb);
  const List<fileItem*>& first = getParent()->dependencyList(&cb);
  if (action == Probe) return second.isEmpty() && first.isEmpty() ? 1 : 0;
  VisitList(second, action, list, mode, [](fileItem*) { return true; }, act);
  VisitList(first, action, list, mode, [](fileItem*) { return true; }, act);
  return 1;
}

fileItem* createSubcategoryItem(int category, DesignFileItem* parent) {
  if (!parent) return nullptr;
  switch (category) {
    case C::TornvikReports: return new subCategoryTornvikReports(category, parent);
    case C::TornvikSimulationOutput: return new subCategorySimulationOutput(category, parent);
    case C::TornvikNetlists: return new subCategoryNetlistFiles(category, parent);
    case C::TornvikCheckpointsSecond: return new subCategoryCheckpoints(category, parent);
    case C::TornvikLocalDependencies: return new subCategoryLocalDependencies(category, parent);
    case C::TornvikExternalDependencies: return new subCategoryExternalDependencies(category, parent);
    case C::TornvikSystemDependencies: return new subCategorySystemDependencies(category, parent);
    case C::TornvikSystemFiles: return new subCategoryTornvikSystemFiles(category, parent);
    case C::FileBasedSimulationOutput: return new subCategoryFileSimulationOutput(category, parent);
    case C::FileBasedSimulationSystemFiles: return new subCategoryFileSimulationSystemFiles(category, parent);
    case C::TrazelonReports: return new subCategoryTrazelonReports(category, parent);
    case C::TrazelonGerberOutput: return new subCategoryGerberOutput(category, parent);
    case C::TrazelonDrillOutput: return new subCategoryDrillOutput(category, parent);
    case C::TrazelonAutorouterControl: return new subCategoryAutorouterControl(category, parent);
    case C::TrazelonSystemFiles: return new subCategoryTrazelonSystemFiles(category, parent);
    case C::KavroReports: return new subCategoryKavroReports(category, parent);
    case C::KavroDeviceProgrammingOutput: return new subCategoryDeviceProgrammingOutput(category, parent);
    case C::KavroPhysicalImplementation: return new subCategoryPhysicalImplementation(category, parent);
    case C::KavroDependencies: return new subCategoryKavroDependencies(category, parent);
    case C::KavroSystemFiles: return new subCategoryKavroSystemFiles(category, parent);
    case C::ModelLibrariesSystemFiles: return new subCategoryModelLibSystemFiles(category, parent);
    case C::SymbolLibrariesSystemFiles: return new subCategorySymbolLibSystemFiles(category, parent);
    default: return nullptr;
  }
}
