// The layers of one board design (or of the footprint editor): the ordered
// layer list (top side first, bottom side last, user copper layers after
// the top layer), the layer pairs, the current layer and pair, the indices
// the drawing code draws its passes by, and a history of snapshots that
// lets undo and redo restore layer changes in step with the design's edit
// levels. Reads and writes the board file's "*Layers" and "*LayerPairs"
// sections.
//
// The table owns its layers and pairs. A snapshot is a table without
// history that owns clones of the layers of its time; a layer that an undo
// or redo moves between the live list and a snapshot keeps its id and its
// address, so that items pointing at it stay right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/model/layer.h"
#include "board/model/layer_pair.h"
#include "common/ptrlist.h"

class CManagedFile;
class PCBItemContext;
class PCBItemList;
class PCBNetRules;

class PCBLayerTable {
 public:
  static constexpr std::int32_t kFirstId = 100;

  // Empty lists, next id 100, nothing current. With history: the default
  // layer set (without board outline and keep-in in footprint mode), one
  // (top, bottom) pair made current, and a first snapshot.
  PCBLayerTable(int footprintMode, int history);
  ~PCBLayerTable();
  PCBLayerTable(const PCBLayerTable&) = delete;
  PCBLayerTable& operator=(const PCBLayerTable&) = delete;

  // Destroys the pairs, the snapshots with their layers, every layer and
  // the array.
  void Clear();
  // The table as it was made: cleared, ids from 100 again and, with
  // history, the default layer set with its (top, bottom) pair and one
  // snapshot at level 0. Nothing may still point at the old layers.
  void Reset();

  // --- finding layers
  // The layer at an array index; null outside 0..count-1.
  PCBLayer* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_array.size()); }
  int GetListCount() const { return m_layers.GetCount(); }
  // The layer at a list position (0-based), null outside the list.
  PCBLayer* GetListAt(int position) const;
  // unique 0: the first layer in array order whose name equals name
  // exactly; unique 1: the one layer whose name equals it without regard
  // to case, null unless exactly one does. Null for a null name.
  PCBLayer* FindByName(const char* name, int unique) const;
  // The live layer of an id, null when none.
  PCBLayer* FindById(std::int32_t id) const;
  // The first layer of a kind, null when none.
  PCBLayer* FirstOfKind(std::int32_t kind) const;
  PCBLayer* GetSilkTop() const { return FirstOfKind(PCB_KIND_SILK_TOP); }
  PCBLayer* GetSilkBottom() const { return FirstOfKind(PCB_KIND_SILK_BOTTOM); }
  PCBLayer* GetAssemblyTop() const { return FirstOfKind(PCB_KIND_ASSY_TOP); }
  PCBLayer* GetSmtAssemblyTop() const { return FirstOfKind(PCB_KIND_SMT_ASSY_TOP); }
  PCBLayer* GetSmtAssemblyBottom() const { return FirstOfKind(PCB_KIND_SMT_ASSY_BOTTOM); }
  PCBLayer* GetAssemblyBottom() const { return FirstOfKind(PCB_KIND_ASSY_BOTTOM); }
  PCBLayer* GetBoundaryTop() const { return FirstOfKind(PCB_KIND_BOUNDARY_TOP); }
  PCBLayer* GetDrcLayer() const { return FirstOfKind(PCB_KIND_DRC); }
  PCBLayer* GetBoardOutline() const { return FirstOfKind(PCB_KIND_BOARD_OUTLINE); }
  PCBLayer* GetBoardKeepin() const { return FirstOfKind(PCB_KIND_BOARD_KEEPIN); }
  // The next (previous) layer in list order after (before) layer that is
  // Whether layer takes traces: a Signal layer, not Protected unless
  // includeProtected, live and Displayed unless includeHidden (never null).
  static bool IsRoutable(const PCBLayer* layer, int includeHidden, int includeProtected);
  // Signal, not Protected unless includeProtected, live and Displayed
  // unless includeHidden; null when layer is not in the table or none
  // follows.
  PCBLayer* NextRoutable(const PCBLayer* layer, int includeHidden, int includeProtected) const;
  PCBLayer* PrevRoutable(const PCBLayer* layer, int includeHidden, int includeProtected) const;
  // The layer's partner in the current pair, else in the first pair that
  // holds it; only when that partner is Signal, not Protected, live and
  // Displayed, else null.
  PCBLayer* GetPairPartner(const PCBLayer* layer) const;
  // out = (layer, first layer of the mirror kind); a user layer gives
  // (layer, layer). -1 when the mirror kind has no layer (out then holds
  // (layer, layer)), else 0.
  int GetMirrorPair(PCBLayer* layer, PCBLayer* out[2]) const;
  // The first layer whose kind keyword equals keyword without regard to
  // case, and its mirror: 0; when none does, out = (top, bottom) and -1.
  int GetLayerAndMirror(const char* keyword, PCBLayer* out[2]) const;
  // The layer's colour (red in the low byte): 1, or 0 when no layer has
  // the name exactly.
  int GetColourByName(const char* name, std::uint32_t* out) const;

  // --- current layer and pair
  PCBLayer* GetCurrent() const { return m_current; }
  PCBLayer* GetTop() const { return m_top; }
  PCBLayer* GetBottom() const { return m_bottom; }
  PCBLayer* GetRatsnest() const { return m_ratsnest; }
  PCBLayer* GetDrill() const { return m_drill; }
  int GetCurrentIndex() const { return m_currentIndex; }
  // Makes layer current, marks it Displayed and shows its name in the main
  // window's layer box.
  void SetCurrent(PCBLayer* layer);
  // The first layer named name exactly, else the current layer again; then
  // SetCurrent.
  void SetCurrentByName(const char* name);
  PCBLayerPair* GetCurrentPair() const { return m_currentPair; }
  // The existing pair with pair's two ids; else the (top, bottom) pair;
  // else the first pair; else a new (top, bottom) pair appended. It becomes
  // current and its text goes to the main window's pair box.
  void SetCurrentPair(const PCBLayerPair* pair);
  // The pair whose text equals text exactly (withoutCase 0) or without
  // regard to case; null when none.
  PCBLayerPair* FindPairByText(const char* text, int withoutCase) const;
  PCBLayerPairList& Pairs() { return m_pairs; }
  const PCBLayerPairList& Pairs() const { return m_pairs; }

  // The current layer's placement check (0 without a current layer).
  int CheckPlacement(int objectKind, int show) const;

  // --- flags of every layer
  void SaveAllStates();
  void RestoreAllStates();
  // Clears Displayed on every layer.
  void ClearFlag7All();
  void FlagAll(int op, int kind);

  // --- display passes
  // Sets the eight pass indices from the Displayed layers; in full mode
  // (recomputeOnly 0) first refills the array from the list and each
  // layer's index, and afterwards refreshes the current index.
  void RebuildDisplayOrder(int recomputeOnly);
  int FirstDisplayed() const { return m_firstDisplayed; }
  int LastDisplayed() const { return m_lastDisplayed; }
  int FirstSignal() const { return m_firstSignal; }
  int LastSignal() const { return m_lastSignal; }
  int FirstPaste() const { return m_firstPaste; }
  int LastPaste() const { return m_lastPaste; }
  int FirstMask() const { return m_firstMask; }
  int LastMask() const { return m_lastMask; }

  // --- the board file
  // Reads the "*Layers" section that begins at line (and the "*LayerPairs"
  // section after it) into the table and answers the line that ended it
  // (line itself when it does not begin a "*Layers" section; null at the
  // end of the file). *status gets 10258 for a line short of a word, or
  // 10265 for a pair of unknown layers (those pair faults are reported);
  // a short "@layer" line changes nothing and sets no status.
  char* ReadSection(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // Writes both sections: 0 or the first failing write's code.
  int WriteSection(CManagedFile* file) const;

  // The layers of the autorouter design file: the top layer, then every
  // routable layer after it, hidden and protected ones included, each
  // writing its block (PCBLayer::WriteDsnLayer) until one fails. 0 or
  // that layer's error.
  int WriteDsnLayers(PCBItemList* nets, CManagedFile* file, PCBItemContext* ctx, double percent, double boardArea,
                     const PCBNetRules* rules, int* power, int* mixed, int* signal);
  // The nets of the power planes among the same layers, each once, added
  // to out: the number of nets out then holds.
  int CollectPlaneNets(PCBItemList* nets, PCBItemContext* ctx, double percent, double boardArea, PCBItemList* out);

  // --- history
  // After a layer edit: a snapshot of clones of all layers and of the
  // pairs, with the current layer, the current pair and the edit level.
  void TakeSnapshot();
  int CanUndo(std::int32_t level) const;
  int CanRedo(std::int32_t level) const;
  // 1 when the layer state of the step before level came back, else 0.
  int Undo(std::int32_t level);
  // 1 when the layer state of level + 1 came back, else 0.
  int Redo(std::int32_t level);
  // A layer an edit took out of the list (RemoveAt) takes the place of its
  // clone in the newest snapshot (owned there from now on), so that undoing
  // the edit brings back the very same layer; 0, or -1 (layer not taken)
  // without a snapshot or layer.
  int KeepInSnapshot(PCBLayer* layer);
  // The snapshot of the shown state (the newest one when none is at the
  // table's level) takes copies of the live pairs and the current pair in
  // place of its own (pairs change without a step of their own). Nothing
  // without a snapshot.
  void KeepPairsInSnapshot();
  // Destroys, from the newest end, every snapshot above level.
  void DiscardNewer(std::int32_t level);
  // Renumbers the layers' order, destroys all snapshots and takes one new
  // one; the edit level becomes 0.
  void ResetHistory();
  int GetSnapshotCount() const { return static_cast<int>(m_history.size()); }
  const PCBLayerTable* GetSnapshot(int n) const;
  std::int32_t GetEditLevel() const { return m_editLevel; }
  void SetEditLevel(std::int32_t level) { m_editLevel = level; }

  // --- list operations
  // -1 when absent.
  int IndexOfName(const char* name) const;      // without regard to case
  int IndexOfKeyword(const char* keyword) const;  // without regard to case
  int IndexOfKind(std::int32_t kind) const;
  int IndexOfId(std::int32_t id) const;
  // Order numbers 1..n in list order.
  void Renumber();
  // The list in ascending order numbers.
  void SortByOrder();
  // Appends a clone of every layer to other's list.
  void CloneLayersInto(PCBLayerTable* other) const;
  // Inserts layer (owned from now on) before the list position (at the end
  // for a position past it); a layer with id 0 gets the next id.
  void InsertBefore(int position, PCBLayer* layer);
  // Takes the layer at the list position out of the list and hands it to
  // the caller; null outside the list. Current, top, bottom, ratsnest and
  // drill pointers to it are cleared.
  PCBLayer* RemoveAt(int position);
  // Raises the name's trailing number (or appends "1") until no layer other
  // than layer bears it (without regard to case); never past size.
  void MakeNameUnique(char* name, int size, const PCBLayer* layer) const;
  std::int32_t NextId() const { return m_nextId; }
  int IsFootprintMode() const { return m_footprintMode; }

 private:
  void CreateDefaultLayers();
  // The pointers that name layers, cleared for one that leaves the list.
  void ForgetLayer(const PCBLayer* layer);
  std::int32_t TakeId() { return m_nextId++; }
  int HistoryIndexOf(std::int32_t level) const;
  // Copies of source's pairs replace target's; target's current pair is
  // its copy of source's (none when source has none).
  static void CopyPairs(const PCBLayerTable* source, PCBLayerTable* target);
  // Moves the layer states of the history step from `from` to `to`
  // (snapshots of the history) onto the live list.
  void ApplySnapshot(PCBLayerTable* target, PCBLayerTable* before, int markDeleted);
  // The position in the list of a layer (-1 when absent).
  int PositionOf(const PCBLayer* layer) const;
  // Replaces the layer at the node by another (the node keeps its place).
  static PCBLayer* SwapInto(PCBLayerTable* table, std::int32_t id, PCBLayer* replacement);
  char* ReadPairs(CManagedFile* file, char* line, int size, int* status);
  // The name each layer is written under, in list order.
  std::vector<std::string> WrittenNames() const;

  CPtrDList m_layers;
  PCBLayerPairList m_pairs;
  std::int32_t m_nextId = kFirstId;
  std::int32_t m_footprintMode = 0;
  PCBLayerPair* m_currentPair = nullptr;
  PCBLayer* m_current = nullptr;
  PCBLayer* m_top = nullptr;
  PCBLayer* m_bottom = nullptr;
  PCBLayer* m_ratsnest = nullptr;
  PCBLayer* m_drill = nullptr;
  std::vector<PCBLayer*> m_array;
  int m_currentIndex = -1;
  int m_firstDisplayed = -1;
  int m_lastDisplayed = -1;
  int m_firstSignal = -1;
  int m_lastSignal = -1;
  int m_firstPaste = -1;
  int m_lastPaste = -1;
  int m_firstMask = -1;
  int m_lastMask = -1;
  std::int32_t m_hasHistory = 0;
  std::vector<PCBLayerTable*> m_history;  // oldest first; owned
  std::int32_t m_editLevel = 0;
};
