// A footprint binding: one package definition paired with one footprint,
// shared by every component of that pair. The component's draws, picks and
// measures of the footprint's graphics go through the binding with the
// component's placement; the binding owns neither the package nor the
// footprint. The design's binding list owns the bindings and never holds
// two of one pair.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/model/pcb_item.h"

class CFootprintLibraryList;
class CPackageDef;
class PCBAttribute;
class PCBFootprint;
class PolyItemIter;

class PCBFootprintBinding : public PCBItem {
 public:
  PCBFootprintBinding(CPackageDef* package, PCBFootprint* footprint) : m_footprint(footprint), m_package(package) {}
  ~PCBFootprintBinding() override = default;
  PCBFootprintBinding(const PCBFootprintBinding&) = delete;
  PCBFootprintBinding& operator=(const PCBFootprintBinding&) = delete;

  PCBFootprint* GetFootprint() const { return m_footprint; }
  CPackageDef* GetPackage() const { return m_package; }
  // A package replaced by its library's newer version.
  void SetPackage(CPackageDef* package) { m_package = package; }
  // The package's name ("" without a package) and the footprint's ("" without one).
  const char* PackageName() const;
  const char* FootprintName() const;
  // 1 when both are the binding's own.
  int Matches(const CPackageDef* package, const PCBFootprint* footprint) const {
    return package == m_package && footprint == m_footprint ? 1 : 0;
  }

  // A display item for every reference-designator (type-name) template of
  // the footprint, placed by the component's placement, added to attr.
  void AddRefdesLabels(const PCBItemContext* placement, PCBAttribute* attr) const;
  void AddTypeNameLabels(const PCBItemContext* placement, PCBAttribute* attr) const;
  // One new terminal per footprint pin (its position, angle, padstack and
  // side, the pin name as its number, a new item id from the placement's
  // design) appended to pins; nothing without a footprint. The top-side
  // layers of the placement's layer table: a through pin spans its signal
  // layers, a surface pin sits on the top or the bottom layer.
  void CreateTerminals(const PCBItemContext* placement, PolyItemIter* pins) const;

  // The footprint's graphics with the component's placement (ctx).
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  void AddExtent(PCBItemContext* ctx) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // 1 when every graphic lies inside rect through the placement (none:
  // 0).
  int PickInRectAt(PCBItemContext* ctx, const PCBRect* rect) const;
  // *point becomes the graphics' nearest reference point through the
  // placement: 1, or 0 (point unchanged) without graphics.
  int NearestPointAt(PCBItemContext* ctx, PCBPoint* point) const;
  // The graphics' outlines (arcs, lines, holes) through the placement.
  void AddShapesAt(const PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) const;
  int AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) override;
  // The graphics' rule-check growth of record, and the sum of their rule
  // errors, through the placement (none without a footprint: 0).
  int CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) override;
  int CountRuleErrors(PCBItemContext* ctx) override;

 private:
  PCBFootprint* m_footprint;
  CPackageDef* m_package;
};

// The design's bindings (owned by the list's holder through
// DestroyAllBindings).
using PCBBindingList = std::vector<PCBFootprintBinding*>;

// The binding of that pair in list; null when either is null or none holds
// it.
PCBFootprintBinding* FindBinding(const PCBBindingList& list, const CPackageDef* package, const PCBFootprint* footprint);
// Deletes every binding and empties the list.
void DestroyAllBindings(PCBBindingList* list);

// What a design keeps for its components beside its footprint list: the
// bindings, the loaded package definitions (some owned, the others the
// libraries'), the names of packages it made from footprints (compared
// exactly), and the libraries it looks packages and footprints up in (not
// owned; null: none).
class PCBComponentSources {
 public:
  PCBComponentSources();
  ~PCBComponentSources();
  PCBComponentSources(const PCBComponentSources&) = delete;
  PCBComponentSources& operator=(const PCBComponentSources&) = delete;

  PCBBindingList bindings;
  std::vector<CPackageDef*> packages;
  std::vector<std::unique_ptr<CPackageDef>> ownedPackages;
  std::vector<std::string> generatedPackages;
  class CPackageLibraryList* packageLibraries = nullptr;
  CFootprintLibraryList* footprintLibraries = nullptr;
  // The pin names a netlist being loaded gives the component of a
  // reference designator (none: the loader set none, or it has none).
  std::function<std::vector<std::string>(const char* refdes)> netlistPinNames;
};
