// Test definition of the tools' own edit: runs the script a test sets (no
// edit when none).
#include "schematic/view/edit_tools.h"
#include "schematic/objects/tests/support/test_objects.h"

std::function<int(CSchObject*)> g_toolEditScript;

int EditObjectWithTools(CSchObject* object, CSchematic*, CSchPage*) {
  return g_toolEditScript ? g_toolEditScript(object) : 0;
}
