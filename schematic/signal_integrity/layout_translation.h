// The translation of a routed board into a simulation netlist: the board's
// parts, nets and transmission lines become devices, aliases and line
// sections of the simulator.
//
// The layout tool's part list (".dmp" beside the output) names every part
// and its footprint; the part map (".pmp" of the layout interface) gives the
// schematic part of each layout part type, whose symbol and package come
// from the design's libraries; the transmission-line file gives the routed
// signals and the device pins on them. Each part becomes one netlist part
// per gate that the board uses, connected to the line model's nodes; pins
// the board leaves open are tied by their float letter; parts without a
// symbol get buffer models per pin from the alternate pin model file
// (".apm" beside the layout file).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/name_map.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/signal_integrity/tline_file.h"

class CManagedFile;
class CPackageDef;
class CPartInstance;
class CSchematic;
class CToolInterface;

// Texts of the translation (layout_translation.kres).
inline constexpr int kUnsupportedPcbFormat = 2445;   // "Unsupported PCB format specified"
inline constexpr int kNoPartMap = 2446;              // "No part/device map table generated"
inline constexpr int kPinWithoutNetName = 2447;      // a device pin whose net has no name
inline constexpr int kInvalidPackageType = 2450;     // "Invalid or undefined package type "
inline constexpr int kFixedFloatingPin = 2451;       // "Fixed floating pin "
inline constexpr int kNoModelForComponent = 2452;    // "No model available for component "
inline constexpr int kNoAlternatePinModels = 2454;   // "Alternate pin model file not found"
inline constexpr int kInvalidApmFormat = 2456;       // "Invalid format in .apm file"
inline constexpr int kInvalidPartListLine = 2457;    // a ".dmp" line that cannot be read

// One row of the technology table: the I/O models and the supply nodes of
// the buffers that stand in for the pins of a part without a model.
struct CTechnologyRow {
  const char* family;
  const char* inputModel;
  const char* outputModel;
  const char* powerNode;
  const char* groundNode;
};

// The row of family (any case); null when the table has none.
const CTechnologyRow* FindTechnologyRow(const char* family);

// One layout part type met in the part list.
struct CLayoutModel {
  std::string layoutType;           // as the part list names it
  std::string partName;             // the schematic part it maps to
  CPackageDef* package = nullptr;   // the package of that name, not owned; null when none
  std::string packageType;          // the footprint last confirmed by the package; empty when none
};

// One line of the part list.
struct CLayoutPart {
  std::string refdes;
  std::string partName;
  bool unmodelled = false;               // no symbol in the libraries
  std::string pinMap;
  std::unique_ptr<CPartInstance> instance;  // made from the symbol; null when unmodelled
  CNetlistPart* netlistPart = nullptr;   // owned by the translation's netlist parts
  std::vector<CNetlistPart*> gates;      // one per gate used, in the order made
};

class CLayoutTranslation : public CTlineFile {
 public:
  // The layout formats the part list can be read in.
  enum Format { kOtherFormat = 0, kPadsFormat = 1, kPcadFormat = 2, kTangoFormat = 3, kAllegroFormat = 4 };

  // layoutFile: the routed board; tlineFile: its ".tln"; threshold: the
  // minimum line length text; outputPath: the netlist made; layoutRow: the
  // board's layout interface; view: the view text; *error is 1 when family
  // names no row of the technology table, else 0; noParasitics: translate
  // without the lines; family: null for the default row.
  CLayoutTranslation(const char* layoutFile, const char* tlineFile, const char* threshold, const char* outputPath,
                     const CToolInterface* layoutRow, const char* view, int* error, CSchematic* design,
                     int noParasitics, const char* family);
  ~CLayoutTranslation() override;
  CLayoutTranslation(const CLayoutTranslation&) = delete;
  CLayoutTranslation& operator=(const CLayoutTranslation&) = delete;

  // 0, or the first error code: 2808 (reported) when the output cannot be
  // made. The output is written even when connecting the pins failed; that
  // failure is then the result.
  int Run();

  // The model of a layout part type (made when missing), or with
  // bySchematicName the first whose schematic part name is name (null when
  // none).
  CLayoutModel* FindModel(const char* name, int bySchematicName);

  // ---- the steps of Run, in order ----
  // The part list: 0, or 1 when its first part line is in a format it
  // cannot be read in (reported as 2445).
  int ReadPartList();
  // Every signal under its schematic net name, then the couplings; then
  // the model is combined, merged and named.
  void ReadLineModel();
  // The pins connected and tied, the device lines, aliases, models and
  // fixups, then in the signal-integrity mode the line sections, into out:
  // the first error code (-1 from ConnectDevicePins, else WriteDevices').
  int WriteNetlist(CManagedFile* out);
  // 0, or -1 when a device pin has no net name (reported; the pins after it
  // stay unconnected).
  int ConnectDevicePins();
  void TieOpenPins();
  // The device lines, the alias file, the alternate device models and the
  // floating-pin fixups: 0, -1 for a part without template, a template
  // error, or the code of the alternate models.
  int WriteDevices(CManagedFile* out);
  // 0 (also with no unmodelled pins), 2454, or the ".apm" file's code.
  int WriteAlternateModels(CManagedFile* out);
  // The kind of a pin of partName in the open ".apm" file, read from its
  // start: 0 with *kind set (left empty when the device block ends the file
  // without the pin), 2456 or 2452.
  int FindPinKind(CManagedFile* apm, const char* partName, const char* pinNumber, std::string* kind);

  // The part of the part list with that designator (any case); null.
  CLayoutPart* FindPart(const std::string& refdes);

  int m_format = kOtherFormat;
  const CTechnologyRow* m_technology;
  bool m_unmodelledParts = false;
  std::vector<std::unique_ptr<CLayoutModel>> m_models;
  std::vector<std::unique_ptr<CLayoutPart>> m_parts;
  CNetlistNetList m_nets;         // the nets the pins are connected to
  CNetlistPartList m_netlistParts;  // every netlist part made, gates included
  // The devices of unmodelled parts, in model order.
  std::vector<CTlineDevice*> m_unmodelledPins;

 private:
  // The layout interface's short name followed by ext.
  std::string MapFileName(const char* ext) const;
  // The netlist part of part for gate, made when missing.
  CNetlistPart* GatePart(CLayoutPart* part, const std::string& gate);
  CMessageViewerClient* Client() const;
  void Report(int id, const std::string& detail, int warning);

  std::string m_layoutFile, m_outputPath, m_view;
  const CToolInterface* m_layoutRow;
  CSchematic* m_schematic;
  int m_noParasitics;
  CNameMap m_netMap;
  CNameMap m_partMap;
  CNetlistNetList m_pinNets;  // the nets each member pin starts on
  std::vector<std::string> m_reportedPackages;  // "package type\npart name" pairs warned
};
