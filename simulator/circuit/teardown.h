// Teardown of a circuit and the reader's list utilities.
//
// CircuitFree frees everything that reading a circuit created, in a fixed
// order, clearing every pointer it frees, so that a second call (after an
// abort inside the first) finds nothing to free twice. The reader pushes at
// list heads; ReverseReaderLists brings its lists into statement order.
#pragma once

// Frees the circuit database (end of every run and the abort path).
void CircuitFree();

// Singly linked lists whose link is the first word of every element.
void ReverseList(void** head);   // reverses in place; *head becomes the old tail
void FreeList(void** head);      // MemFree every element; *head becomes null

// Reverses the device lists of every letter, the model lists and the
// reader's statement lists, so that they run in statement order. Called once
// by the circuit checks after reading.
void ReverseReaderLists();
