// LU factorisation and solution of the sparse circuit matrix.
//
// The sparse matrix is factored in place (Markowitz pivoting with PIVTOL
// and PIVREL); the pivot order is kept until a reordering call. After
// SolveReal the unknown k is the value of header rowOfPos[posOfCol[k]].
#pragma once

// Results of DCDcmp.
enum DcdcmpResult {
  DCD_SINGULAR = 1,   // singular, or a pivot below PIVTOL
  DCD_NO_MEMORY = 2,  // a fill-in could not be allocated
  DCD_OLD_ORDER = 3,  // factored in the present order
  DCD_NEW_ORDER = 4,  // factored with a new pivot order
};

int DCDcmp(int reorder, int report);
int SolveReal();
int SolveTransposed();
void FactorComplex();
// position: the pivot position at which the matrix was found singular.
void ReportSingular(int position, double value);
