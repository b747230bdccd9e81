#include "schematic/tools/edit_actions.h"

void RegisterWireActions() {}
