#include "schematic/tools/edit_actions.h"
#include "schematic/tools/sch_edit_controller.h"

void CSchEditController::BeginRubberBand(const CSchPoint&) {}

int CSchEditController::DragTo(CPageEditContext*, const CSchPoint*) { return 0; }

void RegisterDragActions() {}
