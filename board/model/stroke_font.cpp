// The stroke font every attribute display draws its text with, as data.
//
// Codes 32 to 126 are the glyphs of the simplex roman font of the
// published stroke font collection (its "rowmans" file), transcribed once:
// x is measured from the glyph's left bound and y is raised so that the
// baseline lies at 7 and the capital height at 28 (21 units), with the box
// bottom at 0. The advances are the board's own; where a glyph's advance
// differs from the collection's (the comma, full stop, colon, semicolon,
// underscore and grave accent), its strokes are moved by half the
// difference so that they stay centred in the new advance.
//
// The collection's conditions ask that these acknowledgements go with the
// data: the glyphs were originally created by Dr. A. V. Hershey while
// working at the U. S. National Bureau of Standards; the format of the
// font data in the distribution was originally created by James Hurt,
// Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.
//
// A glyph is a run of byte pairs (x, y) in font units ended by 255; the
// pair 254, 254 lifts the pen.
#include "board/model/stroke_font.h"

namespace {

// Codes 0 to 31, and every code the table does not hold: one stroke along
// the box bottom, 7 units below the baseline.
const std::uint8_t kDefaultGlyph[] = {0, 0, 18, 0, 255};

// The space draws nothing.
const std::uint8_t kEmptyGlyph[] = {255};

// !
const std::uint8_t kGlyph033[] = {5, 28, 5, 14, 254, 254, 5, 9, 4, 8, 5, 7, 6, 8, 5, 9, 255};
// "
const std::uint8_t kGlyph034[] = {4, 28, 4, 21, 254, 254, 12, 28, 12, 21, 255};
// #
const std::uint8_t kGlyph035[] = {11, 32, 4, 0, 254, 254, 17, 32, 10, 0, 254, 254, 4, 19, 18, 19, 254, 254, 3, 13, 17, 13, 255};
// $
const std::uint8_t kGlyph036[] = {8, 32, 8, 3, 254, 254, 12, 32, 12, 3, 254, 254, 17, 25, 15, 27, 12, 28, 8, 28, 5, 27, 3, 25, 3, 23, 4, 21, 5, 20, 7, 19, 13, 17, 15, 16, 16, 15, 17, 13, 17, 10, 15, 8, 12, 7, 8, 7, 5, 8, 3, 10, 255};
// %
const std::uint8_t kGlyph037[] = {21, 28, 3, 7, 254, 254, 8, 28, 10, 26, 10, 24, 9, 22, 7, 21, 5, 21, 3, 23, 3, 25, 4, 27, 6, 28, 8, 28, 10, 27, 13, 26, 16, 26, 19, 27, 21, 28, 254, 254, 17, 14, 15, 13, 14, 11, 14, 9, 16, 7, 18, 7, 20, 8, 21, 10, 21, 12, 19, 14, 17, 14, 255};
// &
const std::uint8_t kGlyph038[] = {23, 19, 23, 20, 22, 21, 21, 21, 20, 20, 19, 18, 17, 13, 15, 10, 13, 8, 11, 7, 7, 7, 5, 8, 4, 9, 3, 11, 3, 13, 4, 15, 5, 16, 12, 20, 13, 21, 14, 23, 14, 25, 13, 27, 11, 28, 9, 27, 8, 25, 8, 23, 9, 20, 11, 17, 16, 10, 18, 8, 20, 7, 22, 7, 23, 8, 23, 9, 255};
// '
const std::uint8_t kGlyph039[] = {5, 26, 4, 27, 5, 28, 6, 27, 6, 25, 5, 23, 4, 22, 255};
// (
const std::uint8_t kGlyph040[] = {11, 32, 9, 30, 7, 27, 5, 23, 4, 18, 4, 14, 5, 9, 7, 5, 9, 2, 11, 0, 255};
// )
const std::uint8_t kGlyph041[] = {3, 32, 5, 30, 7, 27, 9, 23, 10, 18, 10, 14, 9, 9, 7, 5, 5, 2, 3, 0, 255};
// *
const std::uint8_t kGlyph042[] = {8, 28, 8, 16, 254, 254, 3, 25, 13, 19, 254, 254, 13, 25, 3, 19, 255};
// +
const std::uint8_t kGlyph043[] = {13, 25, 13, 7, 254, 254, 4, 16, 22, 16, 255};
// ,
const std::uint8_t kGlyph044[] = {5, 8, 4, 7, 3, 8, 4, 9, 5, 8, 5, 6, 4, 4, 3, 3, 255};
// -
const std::uint8_t kGlyph045[] = {4, 16, 22, 16, 255};
// .
const std::uint8_t kGlyph046[] = {4, 9, 3, 8, 4, 7, 5, 8, 4, 9, 255};
// /
const std::uint8_t kGlyph047[] = {20, 32, 2, 0, 255};
// 0
const std::uint8_t kGlyph048[] = {9, 28, 6, 27, 4, 24, 3, 19, 3, 16, 4, 11, 6, 8, 9, 7, 11, 7, 14, 8, 16, 11, 17, 16, 17, 19, 16, 24, 14, 27, 11, 28, 9, 28, 255};
// 1
const std::uint8_t kGlyph049[] = {6, 24, 8, 25, 11, 28, 11, 7, 255};
// 2
const std::uint8_t kGlyph050[] = {4, 23, 4, 24, 5, 26, 6, 27, 8, 28, 12, 28, 14, 27, 15, 26, 16, 24, 16, 22, 15, 20, 13, 17, 3, 7, 17, 7, 255};
// 3
const std::uint8_t kGlyph051[] = {5, 28, 16, 28, 10, 20, 13, 20, 15, 19, 16, 18, 17, 15, 17, 13, 16, 10, 14, 8, 11, 7, 8, 7, 5, 8, 4, 9, 3, 11, 255};
// 4
const std::uint8_t kGlyph052[] = {13, 28, 3, 14, 18, 14, 254, 254, 13, 28, 13, 7, 255};
// 5
const std::uint8_t kGlyph053[] = {15, 28, 5, 28, 4, 19, 5, 20, 8, 21, 11, 21, 14, 20, 16, 18, 17, 15, 17, 13, 16, 10, 14, 8, 11, 7, 8, 7, 5, 8, 4, 9, 3, 11, 255};
// 6
const std::uint8_t kGlyph054[] = {16, 25, 15, 27, 12, 28, 10, 28, 7, 27, 5, 24, 4, 19, 4, 14, 5, 10, 7, 8, 10, 7, 11, 7, 14, 8, 16, 10, 17, 13, 17, 14, 16, 17, 14, 19, 11, 20, 10, 20, 7, 19, 5, 17, 4, 14, 255};
// 7
const std::uint8_t kGlyph055[] = {17, 28, 7, 7, 254, 254, 3, 28, 17, 28, 255};
// 8
const std::uint8_t kGlyph056[] = {8, 28, 5, 27, 4, 25, 4, 23, 5, 21, 7, 20, 11, 19, 14, 18, 16, 16, 17, 14, 17, 11, 16, 9, 15, 8, 12, 7, 8, 7, 5, 8, 4, 9, 3, 11, 3, 14, 4, 16, 6, 18, 9, 19, 13, 20, 15, 21, 16, 23, 16, 25, 15, 27, 12, 28, 8, 28, 255};
// 9
const std::uint8_t kGlyph057[] = {16, 21, 15, 18, 13, 16, 10, 15, 9, 15, 6, 16, 4, 18, 3, 21, 3, 22, 4, 25, 6, 27, 9, 28, 10, 28, 13, 27, 15, 25, 16, 21, 16, 16, 15, 11, 13, 8, 10, 7, 8, 7, 5, 8, 4, 10, 255};
// :
const std::uint8_t kGlyph058[] = {4, 21, 3, 20, 4, 19, 5, 20, 4, 21, 254, 254, 4, 9, 3, 8, 4, 7, 5, 8, 4, 9, 255};
// ;
const std::uint8_t kGlyph059[] = {4, 21, 3, 20, 4, 19, 5, 20, 4, 21, 254, 254, 5, 8, 4, 7, 3, 8, 4, 9, 5, 8, 5, 6, 4, 4, 3, 3, 255};
// <
const std::uint8_t kGlyph060[] = {20, 25, 4, 16, 20, 7, 255};
// =
const std::uint8_t kGlyph061[] = {4, 19, 22, 19, 254, 254, 4, 13, 22, 13, 255};
// >
const std::uint8_t kGlyph062[] = {4, 25, 20, 16, 4, 7, 255};
// ?
const std::uint8_t kGlyph063[] = {3, 23, 3, 24, 4, 26, 5, 27, 7, 28, 11, 28, 13, 27, 14, 26, 15, 24, 15, 22, 14, 20, 13, 19, 9, 17, 9, 14, 254, 254, 9, 9, 8, 8, 9, 7, 10, 8, 9, 9, 255};
// @
const std::uint8_t kGlyph064[] = {18, 20, 17, 22, 15, 23, 12, 23, 10, 22, 9, 21, 8, 18, 8, 15, 9, 13, 11, 12, 14, 12, 16, 13, 17, 15, 254, 254, 12, 23, 10, 21, 9, 18, 9, 15, 10, 13, 11, 12, 254, 254, 18, 23, 17, 15, 17, 13, 19, 12, 21, 12, 23, 14, 24, 17, 24, 19, 23, 22, 22, 24, 20, 26, 18, 27, 15, 28, 12, 28, 9, 27, 7, 26, 5, 24, 4, 22, 3, 19, 3, 16, 4, 13, 5, 11, 7, 9, 9, 8, 12, 7, 15, 7, 18, 8, 20, 9, 21, 10, 254, 254, 19, 23, 18, 15, 18, 13, 19, 12, 255};
// A
const std::uint8_t kGlyph065[] = {9, 28, 1, 7, 254, 254, 9, 28, 17, 7, 254, 254, 4, 14, 14, 14, 255};
// B
const std::uint8_t kGlyph066[] = {4, 28, 4, 7, 254, 254, 4, 28, 13, 28, 16, 27, 17, 26, 18, 24, 18, 22, 17, 20, 16, 19, 13, 18, 254, 254, 4, 18, 13, 18, 16, 17, 17, 16, 18, 14, 18, 11, 17, 9, 16, 8, 13, 7, 4, 7, 255};
// C
const std::uint8_t kGlyph067[] = {18, 23, 17, 25, 15, 27, 13, 28, 9, 28, 7, 27, 5, 25, 4, 23, 3, 20, 3, 15, 4, 12, 5, 10, 7, 8, 9, 7, 13, 7, 15, 8, 17, 10, 18, 12, 255};
// D
const std::uint8_t kGlyph068[] = {4, 28, 4, 7, 254, 254, 4, 28, 11, 28, 14, 27, 16, 25, 17, 23, 18, 20, 18, 15, 17, 12, 16, 10, 14, 8, 11, 7, 4, 7, 255};
// E
const std::uint8_t kGlyph069[] = {4, 28, 4, 7, 254, 254, 4, 28, 17, 28, 254, 254, 4, 18, 12, 18, 254, 254, 4, 7, 17, 7, 255};
// F
const std::uint8_t kGlyph070[] = {4, 28, 4, 7, 254, 254, 4, 28, 17, 28, 254, 254, 4, 18, 12, 18, 255};
// G
const std::uint8_t kGlyph071[] = {18, 23, 17, 25, 15, 27, 13, 28, 9, 28, 7, 27, 5, 25, 4, 23, 3, 20, 3, 15, 4, 12, 5, 10, 7, 8, 9, 7, 13, 7, 15, 8, 17, 10, 18, 12, 18, 15, 254, 254, 13, 15, 18, 15, 255};
// H
const std::uint8_t kGlyph072[] = {4, 28, 4, 7, 254, 254, 18, 28, 18, 7, 254, 254, 4, 18, 18, 18, 255};
// I
const std::uint8_t kGlyph073[] = {4, 28, 4, 7, 255};
// J
const std::uint8_t kGlyph074[] = {12, 28, 12, 12, 11, 9, 10, 8, 8, 7, 6, 7, 4, 8, 3, 9, 2, 12, 2, 14, 255};
// K
const std::uint8_t kGlyph075[] = {4, 28, 4, 7, 254, 254, 18, 28, 4, 14, 254, 254, 9, 19, 18, 7, 255};
// L
const std::uint8_t kGlyph076[] = {4, 28, 4, 7, 254, 254, 4, 7, 16, 7, 255};
// M
const std::uint8_t kGlyph077[] = {4, 28, 4, 7, 254, 254, 4, 28, 12, 7, 254, 254, 20, 28, 12, 7, 254, 254, 20, 28, 20, 7, 255};
// N
const std::uint8_t kGlyph078[] = {4, 28, 4, 7, 254, 254, 4, 28, 18, 7, 254, 254, 18, 28, 18, 7, 255};
// O
const std::uint8_t kGlyph079[] = {9, 28, 7, 27, 5, 25, 4, 23, 3, 20, 3, 15, 4, 12, 5, 10, 7, 8, 9, 7, 13, 7, 15, 8, 17, 10, 18, 12, 19, 15, 19, 20, 18, 23, 17, 25, 15, 27, 13, 28, 9, 28, 255};
// P
const std::uint8_t kGlyph080[] = {4, 28, 4, 7, 254, 254, 4, 28, 13, 28, 16, 27, 17, 26, 18, 24, 18, 21, 17, 19, 16, 18, 13, 17, 4, 17, 255};
// Q
const std::uint8_t kGlyph081[] = {9, 28, 7, 27, 5, 25, 4, 23, 3, 20, 3, 15, 4, 12, 5, 10, 7, 8, 9, 7, 13, 7, 15, 8, 17, 10, 18, 12, 19, 15, 19, 20, 18, 23, 17, 25, 15, 27, 13, 28, 9, 28, 254, 254, 12, 11, 18, 5, 255};
// R
const std::uint8_t kGlyph082[] = {4, 28, 4, 7, 254, 254, 4, 28, 13, 28, 16, 27, 17, 26, 18, 24, 18, 22, 17, 20, 16, 19, 13, 18, 4, 18, 254, 254, 11, 18, 18, 7, 255};
// S
const std::uint8_t kGlyph083[] = {17, 25, 15, 27, 12, 28, 8, 28, 5, 27, 3, 25, 3, 23, 4, 21, 5, 20, 7, 19, 13, 17, 15, 16, 16, 15, 17, 13, 17, 10, 15, 8, 12, 7, 8, 7, 5, 8, 3, 10, 255};
// T
const std::uint8_t kGlyph084[] = {8, 28, 8, 7, 254, 254, 1, 28, 15, 28, 255};
// U
const std::uint8_t kGlyph085[] = {4, 28, 4, 13, 5, 10, 7, 8, 10, 7, 12, 7, 15, 8, 17, 10, 18, 13, 18, 28, 255};
// V
const std::uint8_t kGlyph086[] = {1, 28, 9, 7, 254, 254, 17, 28, 9, 7, 255};
// W
const std::uint8_t kGlyph087[] = {2, 28, 7, 7, 254, 254, 12, 28, 7, 7, 254, 254, 12, 28, 17, 7, 254, 254, 22, 28, 17, 7, 255};
// X
const std::uint8_t kGlyph088[] = {3, 28, 17, 7, 254, 254, 17, 28, 3, 7, 255};
// Y
const std::uint8_t kGlyph089[] = {1, 28, 9, 18, 9, 7, 254, 254, 17, 28, 9, 18, 255};
// Z
const std::uint8_t kGlyph090[] = {17, 28, 3, 7, 254, 254, 3, 28, 17, 28, 254, 254, 3, 7, 17, 7, 255};
// [
const std::uint8_t kGlyph091[] = {4, 32, 4, 0, 254, 254, 5, 32, 5, 0, 254, 254, 4, 32, 11, 32, 254, 254, 4, 0, 11, 0, 255};
// backslash
const std::uint8_t kGlyph092[] = {0, 28, 14, 4, 255};
// ]
const std::uint8_t kGlyph093[] = {9, 32, 9, 0, 254, 254, 10, 32, 10, 0, 254, 254, 3, 32, 10, 32, 254, 254, 3, 0, 10, 0, 255};
// ^
const std::uint8_t kGlyph094[] = {6, 22, 8, 25, 10, 22, 254, 254, 3, 19, 8, 24, 13, 19, 254, 254, 8, 24, 8, 7, 255};
// _
const std::uint8_t kGlyph095[] = {1, 5, 17, 5, 255};
// `
const std::uint8_t kGlyph096[] = {5, 28, 4, 27, 3, 25, 3, 23, 4, 22, 5, 23, 4, 24, 255};
// a
const std::uint8_t kGlyph097[] = {15, 21, 15, 7, 254, 254, 15, 18, 13, 20, 11, 21, 8, 21, 6, 20, 4, 18, 3, 15, 3, 13, 4, 10, 6, 8, 8, 7, 11, 7, 13, 8, 15, 10, 255};
// b
const std::uint8_t kGlyph098[] = {4, 28, 4, 7, 254, 254, 4, 18, 6, 20, 8, 21, 11, 21, 13, 20, 15, 18, 16, 15, 16, 13, 15, 10, 13, 8, 11, 7, 8, 7, 6, 8, 4, 10, 255};
// c
const std::uint8_t kGlyph099[] = {15, 18, 13, 20, 11, 21, 8, 21, 6, 20, 4, 18, 3, 15, 3, 13, 4, 10, 6, 8, 8, 7, 11, 7, 13, 8, 15, 10, 255};
// d
const std::uint8_t kGlyph100[] = {15, 28, 15, 7, 254, 254, 15, 18, 13, 20, 11, 21, 8, 21, 6, 20, 4, 18, 3, 15, 3, 13, 4, 10, 6, 8, 8, 7, 11, 7, 13, 8, 15, 10, 255};
// e
const std::uint8_t kGlyph101[] = {3, 15, 15, 15, 15, 17, 14, 19, 13, 20, 11, 21, 8, 21, 6, 20, 4, 18, 3, 15, 3, 13, 4, 10, 6, 8, 8, 7, 11, 7, 13, 8, 15, 10, 255};
// f
const std::uint8_t kGlyph102[] = {10, 28, 8, 28, 6, 27, 5, 24, 5, 7, 254, 254, 2, 21, 9, 21, 255};
// g
const std::uint8_t kGlyph103[] = {15, 21, 15, 5, 14, 2, 13, 1, 11, 0, 8, 0, 6, 1, 254, 254, 15, 18, 13, 20, 11, 21, 8, 21, 6, 20, 4, 18, 3, 15, 3, 13, 4, 10, 6, 8, 8, 7, 11, 7, 13, 8, 15, 10, 255};
// h
const std::uint8_t kGlyph104[] = {4, 28, 4, 7, 254, 254, 4, 17, 7, 20, 9, 21, 12, 21, 14, 20, 15, 17, 15, 7, 255};
// i
const std::uint8_t kGlyph105[] = {3, 28, 4, 27, 5, 28, 4, 29, 3, 28, 254, 254, 4, 21, 4, 7, 255};
// j
const std::uint8_t kGlyph106[] = {5, 28, 6, 27, 7, 28, 6, 29, 5, 28, 254, 254, 6, 21, 6, 4, 5, 1, 3, 0, 1, 0, 255};
// k
const std::uint8_t kGlyph107[] = {4, 28, 4, 7, 254, 254, 14, 21, 4, 11, 254, 254, 8, 15, 15, 7, 255};
// l
const std::uint8_t kGlyph108[] = {4, 28, 4, 7, 255};
// m
const std::uint8_t kGlyph109[] = {4, 21, 4, 7, 254, 254, 4, 17, 7, 20, 9, 21, 12, 21, 14, 20, 15, 17, 15, 7, 254, 254, 15, 17, 18, 20, 20, 21, 23, 21, 25, 20, 26, 17, 26, 7, 255};
// n
const std::uint8_t kGlyph110[] = {4, 21, 4, 7, 254, 254, 4, 17, 7, 20, 9, 21, 12, 21, 14, 20, 15, 17, 15, 7, 255};
// o
const std::uint8_t kGlyph111[] = {8, 21, 6, 20, 4, 18, 3, 15, 3, 13, 4, 10, 6, 8, 8, 7, 11, 7, 13, 8, 15, 10, 16, 13, 16, 15, 15, 18, 13, 20, 11, 21, 8, 21, 255};
// p
const std::uint8_t kGlyph112[] = {4, 21, 4, 0, 254, 254, 4, 18, 6, 20, 8, 21, 11, 21, 13, 20, 15, 18, 16, 15, 16, 13, 15, 10, 13, 8, 11, 7, 8, 7, 6, 8, 4, 10, 255};
// q
const std::uint8_t kGlyph113[] = {15, 21, 15, 0, 254, 254, 15, 18, 13, 20, 11, 21, 8, 21, 6, 20, 4, 18, 3, 15, 3, 13, 4, 10, 6, 8, 8, 7, 11, 7, 13, 8, 15, 10, 255};
// r
const std::uint8_t kGlyph114[] = {4, 21, 4, 7, 254, 254, 4, 15, 5, 18, 7, 20, 9, 21, 12, 21, 255};
// s
const std::uint8_t kGlyph115[] = {14, 18, 13, 20, 10, 21, 7, 21, 4, 20, 3, 18, 4, 16, 6, 15, 11, 14, 13, 13, 14, 11, 14, 10, 13, 8, 10, 7, 7, 7, 4, 8, 3, 10, 255};
// t
const std::uint8_t kGlyph116[] = {5, 28, 5, 11, 6, 8, 8, 7, 10, 7, 254, 254, 2, 21, 9, 21, 255};
// u
const std::uint8_t kGlyph117[] = {4, 21, 4, 11, 5, 8, 7, 7, 10, 7, 12, 8, 15, 11, 254, 254, 15, 21, 15, 7, 255};
// v
const std::uint8_t kGlyph118[] = {2, 21, 8, 7, 254, 254, 14, 21, 8, 7, 255};
// w
const std::uint8_t kGlyph119[] = {3, 21, 7, 7, 254, 254, 11, 21, 7, 7, 254, 254, 11, 21, 15, 7, 254, 254, 19, 21, 15, 7, 255};
// x
const std::uint8_t kGlyph120[] = {3, 21, 14, 7, 254, 254, 14, 21, 3, 7, 255};
// y
const std::uint8_t kGlyph121[] = {2, 21, 8, 7, 254, 254, 14, 21, 8, 7, 6, 3, 4, 1, 2, 0, 1, 0, 255};
// z
const std::uint8_t kGlyph122[] = {14, 21, 3, 7, 254, 254, 3, 21, 14, 21, 254, 254, 3, 7, 14, 7, 255};
// {
const std::uint8_t kGlyph123[] = {9, 32, 7, 31, 6, 30, 5, 28, 5, 26, 6, 24, 7, 23, 8, 21, 8, 19, 6, 17, 254, 254, 7, 31, 6, 29, 6, 27, 7, 25, 8, 24, 9, 22, 9, 20, 8, 18, 4, 16, 8, 14, 9, 12, 9, 10, 8, 8, 7, 7, 6, 5, 6, 3, 7, 1, 254, 254, 6, 15, 8, 13, 8, 11, 7, 9, 6, 8, 5, 6, 5, 4, 6, 2, 7, 1, 9, 0, 255};
// |
const std::uint8_t kGlyph124[] = {4, 32, 4, 0, 255};
// }
const std::uint8_t kGlyph125[] = {5, 32, 7, 31, 8, 30, 9, 28, 9, 26, 8, 24, 7, 23, 6, 21, 6, 19, 8, 17, 254, 254, 7, 31, 8, 29, 8, 27, 7, 25, 6, 24, 5, 22, 5, 20, 6, 18, 10, 16, 6, 14, 5, 12, 5, 10, 6, 8, 7, 7, 8, 5, 8, 3, 7, 1, 254, 254, 8, 15, 6, 13, 6, 11, 7, 9, 8, 8, 9, 6, 9, 4, 8, 2, 7, 1, 5, 0, 255};
// ~
const std::uint8_t kGlyph126[] = {3, 13, 3, 15, 4, 18, 6, 19, 8, 19, 10, 18, 14, 15, 16, 14, 18, 14, 20, 15, 21, 17, 254, 254, 3, 15, 4, 17, 6, 18, 8, 18, 10, 17, 14, 14, 16, 13, 18, 13, 20, 14, 21, 17, 21, 19, 255};

// Code 127: a filled block, vertical strokes zigzagging over the advance
// between the baseline and the capital height.
const std::uint8_t kGlyph127[] = {0, 7, 0, 28, 1, 28, 1, 7, 2, 7, 2, 28, 3, 28, 3, 7, 4, 7, 4, 28, 5, 28, 5, 7, 6, 7, 6, 28, 7, 28, 7, 7, 8, 7, 8, 28, 9, 28, 9, 7, 10, 7, 10, 28, 11, 28, 11, 7, 12, 7, 12, 28, 13, 28, 13, 7, 14, 7, 14, 28, 15, 28, 15, 7, 16, 7, 16, 28, 255};

// Codes 0 to 127 in order: the advance in font units and the glyph.
const PCBStrokeGlyph kGlyphs[128] = {
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {9, kDefaultGlyph},
    {16, kEmptyGlyph},  // space
    {10, kGlyph033},  // !
    {16, kGlyph034},  // "
    {21, kGlyph035},  // #
    {20, kGlyph036},  // $
    {24, kGlyph037},  // %
    {26, kGlyph038},  // &
    {10, kGlyph039},  // '
    {14, kGlyph040},  // (
    {14, kGlyph041},  // )
    {16, kGlyph042},  // *
    {26, kGlyph043},  // +
    {8, kGlyph044},  // ,
    {26, kGlyph045},  // -
    {8, kGlyph046},  // .
    {22, kGlyph047},  // /
    {20, kGlyph048},  // 0
    {20, kGlyph049},  // 1
    {20, kGlyph050},  // 2
    {20, kGlyph051},  // 3
    {20, kGlyph052},  // 4
    {20, kGlyph053},  // 5
    {20, kGlyph054},  // 6
    {20, kGlyph055},  // 7
    {20, kGlyph056},  // 8
    {20, kGlyph057},  // 9
    {8, kGlyph058},  // :
    {8, kGlyph059},  // ;
    {24, kGlyph060},  // <
    {26, kGlyph061},  // =
    {24, kGlyph062},  // >
    {18, kGlyph063},  // ?
    {27, kGlyph064},  // @
    {18, kGlyph065},  // A
    {21, kGlyph066},  // B
    {21, kGlyph067},  // C
    {21, kGlyph068},  // D
    {19, kGlyph069},  // E
    {18, kGlyph070},  // F
    {21, kGlyph071},  // G
    {22, kGlyph072},  // H
    {8, kGlyph073},  // I
    {16, kGlyph074},  // J
    {21, kGlyph075},  // K
    {17, kGlyph076},  // L
    {24, kGlyph077},  // M
    {22, kGlyph078},  // N
    {22, kGlyph079},  // O
    {21, kGlyph080},  // P
    {22, kGlyph081},  // Q
    {21, kGlyph082},  // R
    {20, kGlyph083},  // S
    {16, kGlyph084},  // T
    {22, kGlyph085},  // U
    {18, kGlyph086},  // V
    {24, kGlyph087},  // W
    {20, kGlyph088},  // X
    {18, kGlyph089},  // Y
    {20, kGlyph090},  // Z
    {14, kGlyph091},  // [
    {14, kGlyph092},  // backslash
    {14, kGlyph093},  // ]
    {16, kGlyph094},  // ^
    {18, kGlyph095},  // _
    {8, kGlyph096},  // `
    {19, kGlyph097},  // a
    {19, kGlyph098},  // b
    {18, kGlyph099},  // c
    {19, kGlyph100},  // d
    {18, kGlyph101},  // e
    {12, kGlyph102},  // f
    {19, kGlyph103},  // g
    {19, kGlyph104},  // h
    {8, kGlyph105},  // i
    {10, kGlyph106},  // j
    {17, kGlyph107},  // k
    {8, kGlyph108},  // l
    {30, kGlyph109},  // m
    {19, kGlyph110},  // n
    {19, kGlyph111},  // o
    {19, kGlyph112},  // p
    {19, kGlyph113},  // q
    {13, kGlyph114},  // r
    {17, kGlyph115},  // s
    {12, kGlyph116},  // t
    {19, kGlyph117},  // u
    {16, kGlyph118},  // v
    {22, kGlyph119},  // w
    {17, kGlyph120},  // x
    {16, kGlyph121},  // y
    {17, kGlyph122},  // z
    {14, kGlyph123},  // {
    {8, kGlyph124},  // |
    {14, kGlyph125},  // }
    {24, kGlyph126},  // ~
    {16, kGlyph127},
};

const PCBStrokeGlyph kOutsideGlyph = {30, kDefaultGlyph};

const PCBStrokeFont kFont = {32, 7, 30, 21, 0, 127, kGlyphs};

}  // namespace

const PCBStrokeFont& StrokeFont() { return kFont; }

const PCBStrokeGlyph& StrokeGlyphFor(char c) {
  // Characters count as signed bytes: the codes 128 to 255 fall below the
  // table and draw the default glyph with the default advance.
  const int code = static_cast<signed char>(c);
  if (code < kFont.firstCode || code > kFont.lastCode) return kOutsideGlyph;
  return kFont.glyphs[code - kFont.firstCode];
}

std::int32_t StrokeAdvance(char c) { return StrokeGlyphFor(c).advance; }

std::int64_t StrokeTextAdvance(const char* text) {
  std::int64_t sum = 0;
  if (text == nullptr) return 0;
  for (const char* p = text; *p != '\0'; ++p) sum += StrokeAdvance(*p);
  return sum;
}
