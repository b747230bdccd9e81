// The comparing change-order list: the board's change-order list with the
// two layout netlists it compares, the old one (the side to be changed) and
// the new one (the side to be matched). Forward, the board's extracted
// ".bnl" is old and the schematic's ".nlf" new; backward the other way.
//
// The comparison matches nets and components although reference
// designators and net names may differ, in passes that alternate between
// nets (by pins in common) and components (by a score of what they share),
// and then appends the records that turn the old netlist into the new one,
// in the order they are applied.
//
// It also finishes the list of the board's own changes for the schematic:
// marked synchronized and written when it holds anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/layout_netlist.h"
#include "board/changeorders/pcb_eco_list.h"

class CAbortDlg;

class BoardEcoList : public PCBEcoList {
 public:
  BoardEcoList();
  ~BoardEcoList() override;

  // Destroys the records and empties the other lists, drops the netlists of
  // an earlier comparison and loads the old netlist, then (when that
  // succeeded) the new one; the names of their "*localLib" records join
  // libraries. 1 when a netlist cannot be made, else the first load's
  // non-zero result, else 0.
  int LoadNetlists(const char* oldPath, const char* newPath, std::vector<std::string>* libraries);
  // Compares the two netlists and appends the records under a group
  // header numbered groupStamp. counter and makeName give fresh automatic
  // net names (none: automatic names are kept). 0 when done; 1 when a
  // netlist is missing or the user stopped it (no record added then), else
  // the first failure of adding a record (the records before it stay).
  int CompareNetlists(std::uint32_t groupStamp, int* counter, NetNameFunction makeName);
  // The list's stamp becomes now, and a "*synchronized" record of that
  // stamp goes to the head (after a group header standing there). 1 when
  // it cannot be made, else 0.
  int StampSynchronized();
  // 0 without writing when there is no record, else Write's result.
  int WriteIfNotEmpty(const char* header);

  // Where the comparison's progress goes (percent) and where the user may
  // stop it; none: no progress, no stop.
  void SetProgressDialog(CAbortDlg* dialog) { m_progress = dialog; }

  LayoutNetlist* GetOldNetlist() const { return m_old.get(); }
  LayoutNetlist* GetNewNetlist() const { return m_new.get(); }
  // The warnings of the last comparison, as they went to the board's
  // diagnostics.
  const std::vector<std::string>& GetWarnings() const { return m_warnings; }

 protected:
  // The percentage reached: nonzero when the user asked to stop.
  virtual int ReportProgress(int percent);
  // Nonzero when the user asked to stop (asked for every net and
  // component).
  virtual int StopRequested();

 private:
  struct Matching;
  int Generate(int* counter, NetNameFunction makeName);
  void Warn(int formatId, const std::string& first, const std::string& second);

  std::unique_ptr<LayoutNetlist> m_old;
  std::unique_ptr<LayoutNetlist> m_new;
  std::vector<std::string> m_warnings;
  CAbortDlg* m_progress = nullptr;
  int m_lastPercent = -1;
};
