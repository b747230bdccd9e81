// Edit > Convert Block: a selected hierarchical block becomes a symbol of a
// library and a part of that symbol takes the block's place.
#include "schematic/commands/schematic_commands.h"

int CSchematicCommands::OnConvertBlock(CPageEditContext*) { return 0; }
