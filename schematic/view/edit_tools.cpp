// The editing tools' own edit of an object, offered before a double click
// opens the object's own edit (its properties or attributes).
//
// The tools have no such edit beyond what the editing controller's
// double-click action already does before it asks the selection: a single
// selected graphic object gets its graphics properties, a block or part
// with a lower level is pushed into, a stimulus part gets its stimulus.
// So the answer is always "not edited" (0), and every object goes on to its
// own edit.
#include "schematic/view/edit_tools.h"

int EditObjectWithTools(CSchObject*, CSchematic*, CSchPage*) { return 0; }
