// Test definitions of the schematic state that commands may change
// (read-only state, design status, parent), kept in a side table per object;
// SetTestPageFlags sets the real page's flags.
#pragma once

class CSchematic;
class CSchPage;

void SetTestReadOnly(CSchematic* schematic, int readOnly);
void SetTestStatusValue(CSchematic* schematic, int value);
void SetTestParent(CSchematic* schematic, CSchematic* parent);
void SetTestPageFlags(CSchPage* page, unsigned flags);
// Forgets every entry.
void ResetDesignState();
