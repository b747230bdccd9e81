// The dialogs a hierarchical block runs on itself: Change Pin on one of its
// pins and Set Up Block on its lower level (block_dialogs.cpp).
//
// Both dialogs take care of their own second button (Change Pin's "Edit
// &Attributes" edits the pin's attributes over it, Set Up Block's
// "&Browse..." chooses the file), so each ends with OK or Cancel only.
#pragma once

#include <string>

#include "schematic/sheets/part_dialog_seam.h"  // CImplementationRecord

class CPtrDList;
class CSymbol;
class CSymbolPin;

// Change Pin ("DLGCHGP") on pin of symbol, the block's own symbol: the
// user renames the pin and changes its electrical type, text placement and
// attributes; its shape and hidden net stay the symbol editor's. The pin
// is changed in place on OK. 1 OK, 2 Cancel (the caller puts the pin
// back).
int RunBlockPinDialog(CSymbolPin* pin, CSymbol* symbol);
// Set Up Block on record: "DLGBLKSTFPGA" with the configured device
// families when views is given (a list of char* view names, the block is
// being descended into) and the FPGA tool settings configure a family,
// else "DLGBLKST". 1 OK (record holds the answer), 2 Cancel (record
// untouched).
int RunImplementationDialog(CImplementationRecord* record, CPtrDList* views);
