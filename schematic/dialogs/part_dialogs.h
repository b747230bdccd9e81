// The dialogs a placed part runs: the reference designator dialog
// (name_dialogs.cpp) and the optimizer parameter dialog
// (setup_dialog_runs.cpp).
#pragma once

#include <string>
#include <vector>

#include "schematic/sheets/part_dialog_seam.h"  // CRefDesRecord

class CPartInstance;
class CSchematic;
class CSchPage;

// The reference designator dialog ("DLGEDREF") on record, offering gates
// (the package's gates of the gate type) and types (its package types).
// 1 OK, another value cancel.
int RunRefDesDialog(CRefDesRecord* record, const std::vector<std::string>& gates,
                    const std::vector<std::string>& types);

// The optimizer parameter dialog on part: it reads the rows with
// CPartInstance::ReadOptParams and writes them back with
// CPartInstance::WriteOptParams; *changed tells whether it did. 1 OK,
// another value cancel.
int RunOptParamDialog(CPartInstance* part, CSchematic* design, CSchPage* page, int* changed);
