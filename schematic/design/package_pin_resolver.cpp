// The pin and gate lookup of a design's swaps.
#include "schematic/design/package_pin_resolver.h"

#include "schematic/design/schematic.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"

namespace {

// Looks up the pins and gates of a part, with its package definition taking precedence over its
// symbol. Both lookups begin with PackageOf on the top design; MapPin falls back to the symbol
// when no definition is found, while HasGate then answers false. Results leave through the
// caller's strings and flag, and nothing is kept between calls.
constexpr int kErrSymbolMissing = 2814;  // "Cannot find symbol:"

// The part's package definition in the design's package libraries (else
// the configured ones), or null.
CPackageDef* PackageOf(CSchematic* design, const char* part) {
  if (!part || !*part) return nullptr;
  CPackageLibraryList none;
  CPackageLibraryList* libraries = design->packageLibraries ? design->packageLibraries : &none;
  int error = 0;
  return libraries->FindPackage(part, &error, 1, nullptr);
}

}  // namespace

int CPackagePinResolver::MapPin(const char* package, const char* part, const char* pin, std::string* pinName,
                                std::string* gate, bool* viaPackage) {
  CSchematic* top = m_design->Top();
  pinName->clear();
  gate->clear();
  *viaPackage = false;
  if (CPackageDef* definition = PackageOf(top, part)) {
    *viaPackage = true;
    // An error from the definition is final: the symbol is not tried once a definition exists.
    return definition->FindPinByNumber(package, nullptr, pin, gate, pinName);
  }
  CSymbol* symbol = top->FindSymbol(part);
  if (!symbol) return kErrSymbolMissing;
  char name[256];
  // The name goes through a local buffer, so a failed lookup leaves pinName empty, as cleared
  // above.
  if (int code = symbol->GetPinNameByNumber(pin, name, sizeof name)) return code;
  *pinName = name;
  return 0;
}

bool CPackagePinResolver::HasGate(const char* package, const char* part, const char* gate) {
  CPackageDef* definition = PackageOf(m_design->Top(), part);
  if (!definition) return false;
  const CPkgType* type = definition->FindPkgType(package);
  if (!type) return false;
  for (const auto& block : type->pinouts)
    if (block->gateType && block->gateType->HasGate(gate)) return true;
  return false;
}
