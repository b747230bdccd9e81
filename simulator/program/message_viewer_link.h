// The message viewer link: turns finished message items into message-viewer
// records and sends them through one viewer client per run (MsgItemsSend is
// declared in program/message_items.h).
#pragma once

#include <string>
#include <vector>

// Ends the run's viewer client (its destructor sends the exit record).
void ViewerLinkClose();

// The record made from an item, as handed to the viewer client.
struct MvLinkRecord {
  std::string design;    // the circuit file (the viewer's design)
  std::string text;
  std::string severity;  // "WARNING", "ERROR", "FATAL"
  std::string helpId;    // "%X"
  std::string command;   // "Locate ..." or empty
  std::string object;    // schematic file or empty
  std::string target;    // "Tornvik" or empty
  std::string extension;
  int flags = 0;
};
// Tests: records made so far (also while not linked to the manager, when
// nothing is sent), oldest first; and forgetting them.
const std::vector<MvLinkRecord>& MvLinkRecords();
void MvLinkRecordsClear();
