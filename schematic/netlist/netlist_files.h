// File-name tests of the netlisters.
#pragma once

// Not empty, not starting with '*', and no extension or ".sch".
bool IsSchematicFileName(const char* name);
// The name matches "XC*", "XBLOX" or "XILINX" (wildcards, any case): a
// programmable-logic vendor view.
bool IsXilinxName(const char* name);
// The extension is ".XNF", ".XFF" or ".XTF" (any case).
bool IsXnfFileName(const char* name);
