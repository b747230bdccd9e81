// Tools > Configure Layout Editor...: the layout format, its extensions and
// the layout editor's command, edited over the program's tool interface
// table.
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/tool_config_dialogs.h"

int CSchematicCommands::OnConfigureLayoutEditor(CPageEditContext*) {
  ConfigureLayoutTools(GetToolInterfaceList(), nullptr);
  return 0;
}
