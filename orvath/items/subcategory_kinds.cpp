// The subcategory table of the design file items.
#include "orvath/items/subcategory_kinds.h"

namespace {

using C = DME_fileCategoryEnum;
using T = DME_fileTypeEnum;
constexpr int kSystem = kSystemFilesSubCategory;
constexpr int kOutput = kOutputSubCategory;

const SubCategoryRow kRows[] = {
    {C::TornvikReports, T::SCH, kOutput},
    {C::TornvikSimulationOutput, T::SCH, kOutput},
    {C::TornvikNetlists, T::SCH, 0},
    {C::TornvikCheckpointsSecond, T::SCH, 0},
    {C::TornvikLocalDependencies, T::SCH, 0},
    {C::TornvikExternalDependencies, T::SCH, 0},
    {C::TornvikSystemDependencies, T::SCH, 0},
    {C::TornvikSystemFiles, T::SCH, kSystem},
    {C::FileBasedSimulationOutput, T::CIR, kOutput},
    {C::FileBasedSimulationSystemFiles, T::CIR, kSystem},
    {C::TornvikLocalDependencies, T::TZA, 0},
    {C::TornvikExternalDependencies, T::TZA, 0},
    {C::TornvikSystemDependencies, T::TZA, 0},
    {C::TrazelonReports, T::TZA, kOutput},
    {C::TrazelonGerberOutput, T::TZA, kOutput},
    {C::TrazelonDrillOutput, T::TZA, kOutput},
    {C::TrazelonAutorouterControl, T::TZA, 0},
    {C::TrazelonSystemFiles, T::TZA, kSystem},
    {C::TornvikLocalDependencies, T::MIF, 0},
    {C::TornvikExternalDependencies, T::MIF, 0},
    {C::TornvikSystemDependencies, T::MIF, 0},
    {C::TornvikLocalDependencies, T::DO, 0},
    {C::TornvikExternalDependencies, T::DO, 0},
    {C::TornvikSystemDependencies, T::DO, 0},
    {C::KavroReports, T::DSL, kOutput},
    {C::KavroDeviceProgrammingOutput, T::DSL, kOutput},
    {C::KavroPhysicalImplementation, T::DSL, 0},
    {C::TornvikLocalDependencies, T::DSL, 0},
    {C::TornvikExternalDependencies, T::DSL, 0},
    {C::TornvikSystemDependencies, T::DSL, 0},
    {C::KavroSystemFiles, T::DSL, kSystem},
    {C::TornvikLocalDependencies, T::LIB, 0},
    {C::TornvikExternalDependencies, T::LIB, 0},
    {C::TornvikSystemDependencies, T::LIB, 0},
    {C::TornvikLocalDependencies, T::NLF, 0},
    {C::TornvikExternalDependencies, T::NLF, 0},
    {C::TornvikSystemDependencies, T::NLF, 0},
    {C::TornvikLocalDependencies, T::SLB, 0},
    {C::TornvikExternalDependencies, T::SLB, 0},
    {C::TornvikSystemDependencies, T::SLB, 0},
    {C::SymbolLibrariesSystemFiles, T::SLB, kSystem},
    {C::invalid, T::invalid, 0},
};

}  // namespace

const SubCategoryRow* SubCategoryTable() { return kRows; }

int SubCategoryFlags(int category, int owner) {
  for (const SubCategoryRow* r = kRows; r->category != C::invalid; ++r)
    if (r->category == category && r->fileType == owner) return r->flags;
  return -1;
}

namespace {
SubCategoryFactory subCategoryFactory = nullptr;
}  // namespace

void SetSubCategoryFactory(SubCategoryFactory factory) { subCategoryFactory = factory; }

fileItem* createSubCategory(int category, DesignFileItem* parent) {
  return subCategoryFactory ? subCategoryFactory(category, parent) : nullptr;
}
