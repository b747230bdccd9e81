// The editing tools' own edit of an object, offered before a double click
// opens the object's own edit (its properties or attributes).
//
// What the tools edit themselves are the graphic objects: a graphic
// answers its own edit only with the request to be edited (its graphics
// properties), so the tools give it the Graphics (or Text) Properties
// dialog. The editing controller's double click does the same for a
// graphic selected alone; here each graphic of a larger selection gets it.
// A page that shows an instance of a block is left to the graphic's own
// edit, which refuses it with its warning.
#include "schematic/view/edit_tools.h"

#include "schematic/commands/edit_commands.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"

int EditObjectWithTools(CSchObject* object, CSchematic*, CSchPage* page) {
  if (!object || !object->GetShapeItem() || (page && page->IsInstanceView())) return 0;
  return EditGraphicObjectProperties(object);
}
