// The board editor's list of change orders: a change-order file (records
// and lists, eco_file.h) whose records the board makes from plain values
// found on the board or in a layout netlist. Every record it makes carries
// the list's one time stamp; the list marks itself as a group with a group
// header and writes the whole list after the file's first line.
//
// The netlist comparison fills one with what brings the board in step with
// a layout netlist, the backward output with what the board changed for the
// schematic.
#pragma once

#include <cstdint>
#include <ctime>

#include "schematic/changeorders/eco_file.h"

class PCBEcoList : public CEcoFile {
 public:
  // The first line of the backward change-order files the board writes.
  static constexpr const char* kBackwardHeader = kEcoBackwardFirstLine;

  // An empty list without a file, stamped now.
  PCBEcoList();
  // Destroys the records (the file as CEcoFile does).
  ~PCBEcoList() override;

  // Each appends one record of its kind made from the texts: the list's
  // stamp, status 0, active; the pin lists kept as given. 0 (and nothing
  // added when a text is null), or 1 when the record could not be made.
  int AddRefRename(const char* oldRef, const char* newRef);
  int AddNetRename(const char* oldNet, const char* pinList, const char* newNet);
  int AddComp(const char* partType, const char* footprint, const char* ref);
  int DelComp(const char* ref);
  int AddPinToNet(const char* net, const char* pinList, const char* ref, const char* pin);
  int DelPinFromNet(const char* net, const char* pinList, const char* ref, const char* pin);
  int AddAttrToNet(const char* net, const char* pinList, const char* attrName, const char* value);
  int DelAttrFromNet(const char* net, const char* pinList, const char* attrName);
  int ChangeNetAttrVal(const char* net, const char* pinList, const char* attrName, const char* newValue);
  // The part type is kept with the record for the board's own use; the
  // file does not carry it.
  int ChangeFootprint(const char* ref, const char* newFootprint, const char* partType);
  int AddAttrToComp(const char* ref, const char* attrName, const char* value);
  int DelAttrFromComp(const char* ref, const char* attrName);
  int ChangeCompAttrVal(const char* ref, const char* attrName, const char* newValue);
  int AddNet(const char* net);

  // A group header with the list's stamp and number at the head: 0, or 1
  // when it could not be made.
  int InsertGroupHeader(std::uint32_t number);
  // The list's stamp becomes seconds (0: now), and every record's too.
  void SetTimeStamp(std::uint32_t seconds);
  std::uint32_t GetTimeStamp() const { return m_stamp; }
  // The stamp as local time (all zero when it has none).
  const std::tm& GetLocalTime() const { return m_localTime; }

  // Writes header (a first line ending in a line feed) when the open file
  // does not begin with it (compared without regard to case): 0, or the
  // file's code. Nothing when there is no file or it is not usable (a
  // suspended file is reopened).
  int WriteHeader(const char* header);
  // The header when lacking, a group header (number 0) when the list does
  // not begin with one, then every record: 0, 1 when there is no usable
  // file, or the first error met.
  int Write(const char* header);

 private:
  // Appends item stamped with the list's stamp, or destroys it: 0, or 1
  // when item is null.
  int Append(CEcoItem* item);

  std::uint32_t m_stamp = 0;
  std::tm m_localTime{};
};
