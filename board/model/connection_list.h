// What a net's connection list (ConnectionIter) does beyond the member
// list: rebuilding it when pins leave the net, optimising it into the
// shortest links that join the net's pins, and moving its ends to pins
// that moved.
//
// The connections in front of the mark belong to the net's previous
// version as well (the list borrows them; member_list.h): a connection of
// that part that is to change is copied first (it carries
// kPCBConnectionShared while that is pending).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/model/connection.h"
#include "board/model/member_list.h"
#include "board/model/report_list.h"

class CManagedFile;
class PCBCanvas;
class PCBDesign;
class PolyItemIter;

// Bit 16 of a connection's item word: it is shared with an older version of
// the list and must be copied before it changes.
constexpr std::uint32_t kPCBConnectionShared = 0x10000;

// The messages of the optimisation (rat_optimisation.kres), each followed
// by the net's name.
enum PCBRatOptimisationText : int {
  BOARD_MSG_EXCESS_RATS = 10303,      // "Excess rats detected during optimization"
  BOARD_MSG_RATS_CHECKSUM = 10304,    // "Checksum failure during optimization"
};

// Rebuild (canvas, net, leaving): a new list (the caller owns it; null when
// memory runs out). The distinct pins of the connections (both ends of
// each, the first end first), those of leaving set aside, are chained in
// that order: pin 1 to pin 2, pin 2 to pin 3, ... Each pin of leaving met
// is recorded once in the design's backward-annotation log while that
// records; when a single pin remains it joins leaving. Pins are told apart
// by their pin id; leaving may be null (no pin leaves).
template <>
ConnectionIter* ConnectionIter::Rebuild(PCBCanvas* canvas, PCBItem* net, std::vector<PCBConnectionEnd>* leaving);

// Optimise (canvas, net): this list when it holds fewer than two
// connections; else a new list (the caller owns it and replaces the net's;
// null when memory runs out) over the distinct pins of the connections:
// each pin linked to its nearest neighbour (no link twice), then the groups
// that leaves joined to the first group, each by its pair of pins nearest
// to it. More connections than pins are reported with the net's name
// (NETNAME) and the message list is brought up; the optimisation goes on.
template <>
ConnectionIter* ConnectionIter::Optimise(PCBCanvas* canvas, PCBItem* net);

// Retarget (pins): every borrowed connection (in front of the mark) is
// marked shared, the owned ones are not; then for each pin (in list order),
// every connection end with that pin's id takes the pin's board position.
// A shared connection is first replaced by its copy without the flag,
// appended as owned (AppendMarked), which the walk reaches later. 0, or -1
// when a copy could not be made (the walk stops).
template <>
int ConnectionIter::Retarget(PolyItemIter* pins);

// AddUnroutedEntries (list, net, design): for each connection still to be
// routed (shown), in list order, a PCBUnroutedRecord with the net's name
// (NETNAME) and the names of its two end pins as the design resolves their
// ids, appended to the report's list. A connection with an end the design
// does not resolve is left out; a name longer than the report's column is
// kept whole (the report lists every connection still to route). 1 when any record was added, else 0 (also without list or
// design).
template <>
int ConnectionIter::AddUnroutedEntries(PCBReportList* list, PCBItem* net, PCBDesign* design);

// Read (ctx, design, file, line, size, net, status): the "+" lines of a
// net's record, from line on, as long as their first token begins with
// "+"; the first other line is answered for the caller (null at the end of
// the file). "+ A.1 B.2" appends a connection between the two pins; "+ A.1"
// alone links the pin to the one read before it (the first pin of a
// two-pin line counts), so single-pin lines make a chain. Every pin read
// takes net's id (GetNetId) in the design. *status: 0; 10328 "+ : syntax
// error: " with the line for a line of fewer than three characters, one
// without a blank second, or a malformed REFDES.PIN; the design's error
// for a pin it does not hold; 10328 after "Net is shorted:" for a pin on
// another net; 10258 with the line for a line without a token; 10284
// "Single pin net found during file readin: " with the net's name when,
// without an error, fewer than two pins were read. An error ends the
// reading at its line.
template <>
char* ConnectionIter::Read(PCBItemContext* ctx, PCBDesign* design, CManagedFile* file, char* line, int size,
                           PCBItem* net, int* status);

// DrawRouted (canvas): every routed connection (no longer shown as a rat)
// drawn as it is drawn normally (Draw), outside any highlight the canvas
// is in. DrawUnrouted (canvas, plain): every connection still to be routed
// drawn highlighted, or normally when plain is set. Each answers the
// number drawn (a connection on a hidden layer draws nothing); 0 without
// a canvas. The canvas's highlight state is as it was afterwards.
template <>
int ConnectionIter::DrawRouted(PCBCanvas* canvas);
template <>
int ConnectionIter::DrawUnrouted(PCBCanvas* canvas, int plain);

// RegisterEndPins (pins): both end pins of every connection, in list
// order, each entered by its pin id with that end's selected bit
// (PCB_SELECTED, bit 11). Nothing without a set.
template <>
void ConnectionIter::RegisterEndPins(PCBPinSet* pins);

// The connection list under its own name.
using PCBConnectionList = ConnectionIter;
