// File-name tests of the netlisters.
#pragma once

// Not empty, not starting with '*', and no extension or ".sch".
bool IsSchematicFileName(const char* name);
