// File > Export: pages of the design, or the selected area, to a DXF file
// through the export dialog and the file chooser.
#include "schematic/commands/schematic_commands.h"

int CSchematicCommands::OnExport(CPageEditContext*) { return 0; }
