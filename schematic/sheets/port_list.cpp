// A list of port objects searched by port name (see port_list.h).
#include "schematic/sheets/port_list.h"

#include <strings.h>

#include "schematic/sheets/port_instance.h"

int CPortList::AllAgree(int query) { return CPageObjList::AllAgree(query); }

CPortInstance* CPortList::FindByName(const char* name) const {
  if (!name) return nullptr;
  for (CPtrDListNode* n = GetHead(); n; n = n->next) {
    auto* port = dynamic_cast<CPortInstance*>(static_cast<CSchObject*>(n->data));
    const char* label = port ? port->GetLabel() : nullptr;
    if (label && strcasecmp(label, name) == 0) return port;
  }
  return nullptr;
}
