// The view behind the schematic editor's View Package Definition command:
// the view-only form of the package definition dialog over a copy of each
// package (the command's packages belong to their libraries).
#pragma once

#include "schematic/commands/layout_commands.h"

IPackageViewer* GetPackageDefinitionViewer();
