// The programmable-logic step of the simulation netlist: the logic parts
// get no device lines; the step writes their EDIF netlist (".edf") and the
// connectivity file (".cnl") beside the design, and into the netlist the
// one device that stands for the synthesised logic ("UPL KAVRO(n) ..."),
// and tells the caller whether the connectivity changed since the last run.
#pragma once

#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/pld_edif_writer.h"

class CManagedFile;
class CSchematic;

// The step: 0 or a netlisting result (2402 after reported errors, or the
// code of an output file that could not be written, in which case no
// ".edf" is left and the previous ".cnl" is back). *changed (when given) is
// 1 when the ".cnl" differs from the previous run's (or there was none),
// else 0.
int WritePldNetlist(CSchematic* design, CNetlistPartList* parts, CNetlistPortList* ports, CNetlistNetList* nets,
                    CManagedFile* netlistFile, int* changed);

// Each port member that is no tie and holds no ':' names its net (the
// port-named mark); every attribute of the port goes onto the net.
void ApplyPortNamesToNets(CNetlistPortList* ports);
// The driver checks of the logic nets and the logic pins on the analog
// ground: 0 or 2402 (each finding reported).
int CheckPldConnectivity(CNetlistNetList* nets);
// One line per part type: the key and its reference names. 0 or the first
// write error.
int WritePartTypes(const CPldPartTypeList& types, CManagedFile* file);
// 1 when the two text files differ (letter case, empty lines and '#' lines
// left aside, as the connectivity file's reader leaves them), else 0.
int FilesDiffer(const char* pathA, const char* pathB);
