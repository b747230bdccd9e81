// The subcategory tables of the design file items: the kinds each design
// file type has, and the member types each subcategory gathers.
#include "orvath/items/subcategory_kinds.h"

#include <algorithm>
#include <iterator>
#include <vector>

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
  return subCategoryFactory ? subCategoryFactory(category, parent) : createSubcategoryItem(category, parent);
}

namespace {

// The member types of each subcategory, grouped; stored sorted by type.
const SubCategoryRow kMembersGrouped[] = {
    {C::TornvikReports, T::BLG, 0}, {C::TornvikReports, T::BOM, 0},
    {C::TornvikSimulationOutput, T::CSD, 0}, {C::TornvikSimulationOutput, T::CUR, 0},
    {C::TornvikSimulationOutput, T::DAT, 0}, {C::TornvikSimulationOutput, T::OUT, 0},
    {C::TornvikSimulationOutput, T::TXT, 0},
    {C::TornvikNetlists, T::ALT, 0}, {C::TornvikNetlists, T::CDI, 0}, {C::TornvikNetlists, T::VNR, 0},
    {C::TornvikNetlists, T::PAD, 0}, {C::TornvikNetlists, T::PRO, 0}, {C::TornvikNetlists, T::TAN, 0},
    {C::TornvikNetlists, T::UPL, 0}, {C::TornvikNetlists, T::XNF, 0},
    {C::TornvikSystemFiles, T::_1OP, 0}, {C::TornvikSystemFiles, T::ALS, 0}, {C::TornvikSystemFiles, T::CIR, 0},
    {C::TornvikSystemFiles, T::CMD, 0}, {C::TornvikSystemFiles, T::DSC, 0}, {C::TornvikSystemFiles, T::DSL, 0},
    {C::TornvikSystemFiles, T::EDF, 0}, {C::TornvikSystemFiles, T::INF, 0}, {C::TornvikSystemFiles, T::LOG, 0},
    {C::TornvikSystemFiles, T::MIF, 0}, {C::TornvikSystemFiles, T::MVL, 0}, {C::TornvikSystemFiles, T::NET, 0},
    {C::TornvikSystemFiles, T::NPR, 0}, {C::TornvikSystemFiles, T::OLG, 0}, {C::TornvikSystemFiles, T::OOT, 0},
    {C::TornvikSystemFiles, T::OPT, 0}, {C::TornvikSystemFiles, T::PAR, 0}, {C::TornvikSystemFiles, T::PLN, 0},
    {C::TornvikSystemFiles, T::PRB, 0}, {C::TornvikSystemFiles, T::RAMROM, 0}, {C::TornvikSystemFiles, T::SCV, 0},
    {C::TornvikSystemFiles, T::SUB, 0}, {C::TornvikSystemFiles, T::XMP, 0}, {C::TornvikSystemFiles, T::XNT, 0},
    {C::TornvikSystemFiles, T::XPK, 0}, {C::TornvikSystemFiles, T::XRF, 0}, {C::TornvikSystemFiles, T::XRV, 0},
    {C::TornvikSystemFiles, T::XTF, 0},
    {C::FileBasedSimulationOutput, T::CSD, 0}, {C::FileBasedSimulationOutput, T::CUR, 0},
    {C::FileBasedSimulationOutput, T::DAT, 0}, {C::FileBasedSimulationOutput, T::OUT, 0},
    {C::FileBasedSimulationOutput, T::TXT, 0},
    {C::FileBasedSimulationSystemFiles, T::_1OP, 0}, {C::FileBasedSimulationSystemFiles, T::CMD, 0},
    {C::FileBasedSimulationSystemFiles, T::MIF, 0}, {C::FileBasedSimulationSystemFiles, T::PLN, 0},
    {C::FileBasedSimulationSystemFiles, T::PRB, 0},
    {C::TrazelonReports, T::APR, 0}, {C::TrazelonReports, T::ATR, 0}, {C::TrazelonReports, T::BOM, 0},
    {C::TrazelonReports, T::DRC, 0}, {C::TrazelonReports, T::FLG, 0}, {C::TrazelonReports, T::FPR, 0},
    {C::TrazelonReports, T::HDR, 0}, {C::TrazelonReports, T::LOC, 0}, {C::TrazelonReports, T::RUL, 0},
    {C::TrazelonReports, T::STA, 0}, {C::TrazelonReports, T::TPT, 0}, {C::TrazelonReports, T::UCR, 0},
    {C::TrazelonGerberOutput, T::ADF, 0}, {C::TrazelonGerberOutput, T::GERBER, 0},
    {C::TrazelonGerberOutput, T::GLG, 0},
    {C::TrazelonDrillOutput, T::DLG, 0}, {C::TrazelonDrillOutput, T::DRILL, 0}, {C::TrazelonDrillOutput, T::TDF, 0},
    {C::TrazelonAutorouterControl, T::DO, 0},
    {C::TrazelonSystemFiles, T::ASC, 0}, {C::TrazelonSystemFiles, T::BCO, 0}, {C::TrazelonSystemFiles, T::BNL, 0},
    {C::TrazelonSystemFiles, T::CCO, 0}, {C::TrazelonSystemFiles, T::QDT, 0}, {C::TrazelonSystemFiles, T::DID, 0},
    {C::TrazelonSystemFiles, T::FLV, 0}, {C::TrazelonSystemFiles, T::JOB, 0}, {C::TrazelonSystemFiles, T::MVL, 0},
    {C::TrazelonSystemFiles, T::NCD, 0}, {C::TrazelonSystemFiles, T::TZV, 0}, {C::TrazelonSystemFiles, T::RTE, 0},
    {C::TrazelonSystemFiles, T::STS, 0}, {C::TrazelonSystemFiles, T::WRE, 0}, {C::TrazelonSystemFiles, T::YMP, 0},
    {C::TrazelonSystemFiles, T::YPK, 0},
    {C::KavroReports, T::DOC, 0}, {C::KavroReports, T::LOG, 0}, {C::KavroReports, T::RPT, 0},
    {C::KavroDeviceProgrammingOutput, T::JEDEC, 0}, {C::KavroDeviceProgrammingOutput, T::RAMROM, 0},
    {C::KavroPhysicalImplementation, T::NPI, 0}, {C::KavroPhysicalImplementation, T::PI, 0},
    {C::KavroSystemFiles, T::AFB, 0}, {C::KavroSystemFiles, T::CNL, 0}, {C::KavroSystemFiles, T::CST, 0},
    {C::KavroSystemFiles, T::FB, 0}, {C::KavroSystemFiles, T::INF, 0}, {C::KavroSystemFiles, T::MVL, 0},
    {C::KavroSystemFiles, T::PBA, 0}, {C::KavroSystemFiles, T::SCH, 0}, {C::KavroSystemFiles, T::TV, 0},
    {C::ModelLibrariesSystemFiles, T::INC, 0}, {C::ModelLibrariesSystemFiles, T::IND, 0},
    {C::SymbolLibrariesSystemFiles, T::PDF, 0}, {C::SymbolLibrariesSystemFiles, T::PKG, 0},
    {C::SymbolLibrariesSystemFiles, T::PLB, 0},
};

std::vector<SubCategoryRow> SortedMembers() {
  std::vector<SubCategoryRow> rows(std::begin(kMembersGrouped), std::end(kMembersGrouped));
  std::stable_sort(rows.begin(), rows.end(),
                   [](const SubCategoryRow& a, const SubCategoryRow& b) { return a.fileType < b.fileType; });
  rows.push_back({C::invalid, T::invalid, 0});
  return rows;
}

}  // namespace

const SubCategoryRow* SubCategoryMemberTable() {
  static const std::vector<SubCategoryRow> rows = SortedMembers();
  return rows.data();
}

std::vector<int> SubCategoryOwnersOfMember(int fileType) {
  std::vector<int> owners;
  for (const SubCategoryRow* m = SubCategoryMemberTable(); m->category != C::invalid; ++m) {
    if (m->fileType != fileType) continue;
    for (const SubCategoryRow* r = kRows; r->category != C::invalid; ++r)
      if (r->category == m->category) {
        owners.push_back(r->fileType);
        break;
      }
  }
  return owners;
}
