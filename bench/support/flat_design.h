// A large flat design for the netlist benchmarks: pages of resistors, each
// page a chain of wires from part to part, one wire in ten labelled
// (L0, L10, ...: labels join across pages), and global ports GND on the
// first part's pin 1 and the last part's pin 2 of every page (no pin
// floats). The design "big.sch" and its library
// "nl.slb" are written into a folder.
#pragma once

#include <filesystem>

// Writes big.sch (pages x partsPerPage resistors R<page>_<k>) and nl.slb
// into dir; answers the design's path. With packaged, every resistor is a
// package of its own: its PKGREF is its REFDES, as after packaging. With
// labelsJoin, the design's own setup joins nets by their labels (as the
// benchmarks that open the design set it), for a run by kstv-schtool.
std::filesystem::path WriteFlatResistorDesign(const std::filesystem::path& dir, int pages, int partsPerPage,
                                              bool packaged = false, bool labelsJoin = false);
