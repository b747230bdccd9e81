// The one driver every netlist of the schematic editor goes through: the
// simulation and signal-integrity netlists, the layout and interchange
// netlists, the FPGA blocks, the electrical rule check and the packaging
// pass.
#pragma once

#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/objects/hierarchy_path.h"

class CAbortDlg;
class CHierNode;
class CHierTree;
class CSchematic;
class CStatusRecord;
class CToolOutput;

// Runs one netlist of schematic for target: 0, 2431 (aborted), 2453
// (warnings only) or the string id of the first error.
int NetlistSchematic(const CToolOutput* target, CSchematic* schematic, bool write, bool asSubcircuit,
                     bool expandHierarchy, CNetlistPartList* partList, int collectMode,
                     int* changedIndicator, std::time_t timeStamp, CDesignUnitRequestList* fpgaRequests,
                     bool reportOutcome, CSchematic* parentSchematic, const CHierPath* hierPath);

// The run's code after a step: the step's code when it is 2431 (an abort
// always wins), or when it is nonzero and current is 0 or 2453 (warnings
// only); else current (a first error sticks).
int MergeNetlistResult(int current, int step);

// Tells the user how a run ended.
void ReportNetlistOutcome(int result, CSchematic* schematic);

// The blocks of an FPGA netlist run: every schematic of each FPGA design
// of a hierarchy (the design's top schematic first, then each schematic
// below it once), and the target they are netlisted for. The list holds a
// use of each FPGA design's top schematic until it is cleared.
struct CNetlistBlockList {
  struct Block {
    CPathName file;           // the block's schematic file
    std::string occurrence;   // its occurrence text below the design
    CHierPath path;           // its hierarchy path
    CSchematic* top = nullptr;    // the FPGA design's top (null: it could not be opened)
    std::string topFile;          // that top's file
    CHierNode* node = nullptr;    // the block in its design's tree (null: the top could not be opened)
    bool done = false;            // netlisted in this run
  };

  CNetlistBlockList();
  ~CNetlistBlockList();
  CNetlistBlockList(const CNetlistBlockList&) = delete;
  CNetlistBlockList& operator=(const CNetlistBlockList&) = delete;

  // The blocks of design for forTarget: 0; 1 when the implementations
  // cannot be collected or a schematic is reached again below itself.
  int Build(CSchematic* design, const CToolOutput* forTarget);
  // Lets go of the blocks, their trees and the tops' uses.
  void Clear();
  // Built for a target.
  bool IsValid() const { return target && built; }
  // The XNF file of a block, in the folder of its FPGA design.
  std::string NetlistPath(const Block& block) const;
  // The block's XNF file is missing or older than its schematic file.
  bool IsOutOfDate(const Block& block) const;
  int CountOutOfDate() const;
  // The block's schematic, loaded (a use the caller gives back through
  // Unload): 0 or the opening's code.
  int Load(Block& block, CSchematic** out);
  void Unload(Block& block, CSchematic** schematic);
  // Every schematic below the block exists: 0, else each missing one is
  // reported (2500 "Cannot find subschematic") and 2500 answered.
  int Prepare(const Block& block);

  const CToolOutput* target = nullptr;
  std::deque<Block> blocks;  // a deque: a block's hierarchy path does not move
  bool built = false;

 private:
  std::vector<std::unique_ptr<CHierTree>> m_trees;
  std::vector<CSchematic*> m_tops;
};

// The FPGA block loop of an XNF target: every schematic of every FPGA
// design of the hierarchy (the design itself when it is one as a whole,
// else its blocks implemented for an FPGA family, and the schematics below
// each) gets its XNF file in the folder of its FPGA design, when forceAll
// or the file is missing or older than the schematic. blockList: a list
// built by the caller (else the loop builds its own). 0, 2431 (stopped),
// 2510 (a folder cannot be made) or the first failure; 1 without target
// or schematic or when the list cannot be built.
int NetlistFpgaBlocks(const CToolOutput* target, CSchematic* schematic, std::time_t timeStamp, bool forceAll,
                      CNetlistBlockList* blockList);

// The status letter of a target's runs: 'p' packaging, 'n' simulation, 'i'
// signal-integrity, layout and FPGA netlists, 'u' temporary layout and
// unknown kinds.
char NetlistStatusLetter(const CToolOutput* target);
// Whether the status record of the letter carries the target's name.
bool NetlistStatusNamed(const CToolOutput* target);

// The progress dialog the runs show. The program installs its own; without
// one a run makes one of its own. Answers the dialog in use (null outside a
// run when none was installed).
void SetNetlistProgressDialog(CAbortDlg* dialog);
CAbortDlg* NetlistProgress();
