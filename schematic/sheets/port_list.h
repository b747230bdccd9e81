// A list of port objects (the interface ports a design offers a symbol of
// it), searched by port name. It never owns the ports: destroying it frees
// its nodes only.
#pragma once

#include "schematic/sheets/page_lists.h"

class CPortInstance;

class CPortList : public CPageObjList {
 public:
  ~CPortList() override = default;
  // 1 when every port passes its validity test and none is listed twice.
  int AllAgree(int query) override;
  // The first port whose LABEL equals name without regard to case; null.
  CPortInstance* FindByName(const char* name) const;
};
