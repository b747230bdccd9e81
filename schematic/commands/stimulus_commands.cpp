// Edit > Stimulus on the selected stimulus parts, and Analysis > Edit
// Stimuli on the design's stimulus library, both in the stimulus editor.
#include "schematic/commands/schematic_commands.h"

int CSchematicCommands::OnEditStimulus(CPageEditContext*) { return 0; }
int CSchematicCommands::OnEditStimuli(CPageEditContext*) { return 0; }
