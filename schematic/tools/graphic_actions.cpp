#include "schematic/tools/edit_actions.h"
#include "schematic/tools/sch_edit_controller.h"

void CSchEditController::FinishTextEntry() {}

void CSchEditController::ResumeTextEntry() {}

void RegisterGraphicActions() {}
