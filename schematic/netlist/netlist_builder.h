// The netlist builder: one schematic (all its pages and, through the
// hierarchy descent, everything below it) into the parts, ports, nets and
// viewer markers that a netlist run checks, names and writes. Made by the
// run for one build; everything it points at is borrowed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/netlist_run.h"
#include "schematic/netlist/sim_netlist_writer.h"

class CAbortDlg;
class CBoolSetting;
class CHierPath;
class CNameSet;
class CPartInstance;
class CToolOutput;
class CSchPage;
class CStringSetting;
class CPtrDList;
class CSchematic;

// The warning box the walks show for a page read with invalid connections
// removed: text and box type (MB_OK | MB_ICONEXCLAMATION), the box's
// answer. drevna's start-up installs its application's box (owned by the
// main window, captioned with the program's name). Without one the box
// has no owner and the system's caption, as the application's box shows
// it in a program without an application object (kstv-schtool, tests).
using NetlistWarningBox = int (*)(const char* text, unsigned type);
// Installs box (null: the default again) and answers the one installed
// before (null for the default).
NetlistWarningBox SetNetlistWarningBox(NetlistWarningBox box);

class CNetlistBuilder {
 public:
  // Builds schematic into the lists: 0, 2431, 2453 or the first error.
  int Build(CSchematic* schematic, bool expandHierarchy, bool asSubcircuit, const CHierPath* hierPath,
            CNetlistPart* parentParts, CNetlistPartList* parts);

  int kind = 1;                          // the target kind
  std::vector<std::string>* libraryList = nullptr;  // library names for the board editor's writer, or null
  CNetlistPortList* portList = nullptr;
  CNetlistNetList* netList = nullptr;
  CZovadMarkerList* markerList = nullptr;
  int* opRequest = nullptr;              // set to 1 when a page asks for an operating point
  CNameSet* userNames = nullptr;         // user net names
  CNameSet* generatedNames = nullptr;    // generated net names
  CNameSet* reportedNames = nullptr;     // conflicts already reported
  CNameSet* stringPool = nullptr;        // the part collection's strings
  std::string viewName;                  // the target's view name
  int collectMode = 2;
  CAbortDlg* progress = nullptr;         // the run's progress dialog, or none (never aborted)
  long portSequence = 0;                 // the run's port counter
  // The rule check: no writer reads the run's nets, so the nets merged into
  // others go after every page even when the schematic is built as a
  // subcircuit; a check of a large design would otherwise hold a dead net
  // for nearly every pin until it ends.
  bool checkOnly = false;
};

// The results every step of a run merges: the user stopped the run, only
// warnings were given, errors were reported.
constexpr int kNetlistAborted = 2431;
constexpr int kNetlistWarningsOnly = 2453;
constexpr int kNetlistErrors = 2402;

// The zovad markers of page (hierPath: its place in the hierarchy) taken
// for tool (null or empty: the simulation's markers, those without a TOOL
// attribute), appended to markers; a marker whose NODE is "-" is never
// taken, nor one whose expression cannot be formed. 0.
int CollectPageMarkers(CSchPage* page, int pageNo, const CHierPath* hierPath, CZovadMarkerList* markers,
                       const char* tool);

// The markers of every page of schematic taken for tool (CollectPageMarkers),
// and with recurse those of the schematics below its blocks (a block is a
// part whose implementation for the view of one of targets, CToolOutput*,
// names a schematic file). Pages that are simulation-only are left out
// when a target is a layout one (kind 3 or 4); pages that fail to load
// are reported and skipped. 0 or the first load error.
int CollectToolMarkers(CSchematic* schematic, CZovadMarkerList* markers, CPtrDList* targets, bool recurse,
                       const char* tool);

// What a walk of the marker pages does with one page of schematic (whose
// hierarchy path is its place); false ends the walk.
using CToolPageVisit = std::function<bool(CSchPage* page, CSchematic* schematic)>;
// The walk of CollectToolMarkers: every page of schematic and, with
// recurse, of the schematics below its blocks, given to visit (pages left
// out and loaded as CollectToolMarkers says). 0 or the first load error.
int WalkToolPages(CSchematic* schematic, CPtrDList* targets, bool recurse, const CToolPageVisit& visit);

// Whether a part is taken by CollectPartsOfType (an empty one takes all).
using CPartFilter = std::function<bool(CPartInstance* part)>;
// The parts of pages firstPage to lastPage (0: the last) of schematic whose
// symbol's type letter is typeLetter (0: any) and that pass filter, as
// netlist parts for target's view and kind (no nets), appended to
// partList; with recurse the schematics below the blocks are walked whole
// (knownSchematic, when given, stands for a block whose file it is).
// Pages are loaded and skipped as the builder does. 0 or the first error.
int CollectPartsOfType(CSchematic* schematic, CNetlistPartList* partList, const CToolOutput* target, char typeLetter,
                       const CPartFilter& filter, int firstPage, int lastPage, bool recurse,
                       CSchematic* knownSchematic);

// nlTopSchConnViaWireLabel: the label options come from the top schematic
// of the hierarchy; PCBHierPathSep: the separator of hierarchical names in
// layout netlists, and of the page suffix of local labels.
extern CBoolSetting g_nlTopSchConnViaWireLabel;
extern CStringSetting g_pcbHierPathSep;
// nlsubsInMemory: child schematics opened by the descent stay loaded until
// the run ends, and pages loaded by the walk stay loaded.
extern CBoolSetting g_nlsubsInMemory;

// After a build: the child designs the hierarchy descent kept loaded are
// released.
void ReleaseKeptChildren();

// The nets of ports named after a part pin ("U1:3") join that pin's net
// (pin_checks.cpp). 0.
int JoinPinReferences(CNetlistPartList* parts, CNetlistPortList* ports);
// Marks each net with what is on it and names nets after their ports
// (pin_checks.cpp): 0, or 2402 after a net tied both high and low (2464).
int MarkNets(CNetlistPartList* parts, CNetlistPortList* ports);
