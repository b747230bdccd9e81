// The visible entries of a design's backward-annotation log as
// "keyword ref net pin" texts (the fields the record has), for the edit
// tests to compare with the records worked out by hand.
#pragma once

#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "schematic/changeorders/eco_item.h"

namespace board_window {

inline std::vector<std::string> LoggedRecords(BackwardEcoLog* log) {
  std::vector<std::string> out;
  for (EcoLogEntry* e = log->First(); e != nullptr; e = log->Next()) {
    CEcoItem* item = e->GetItem();
    if (item == nullptr) {
      out.push_back("(none)");
      continue;
    }
    std::string text = EcoKeyword(item->kind);
    for (const char* field : {item->GetRef(), item->GetNet(), item->GetPin()})
      if (field != nullptr) text += std::string(" ") + field;
    out.push_back(text);
  }
  return out;
}

}  // namespace board_window
