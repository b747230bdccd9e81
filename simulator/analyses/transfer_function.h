// Small-signal transfer function.
//
// Answers a .TF request from the DC matrix that the bias point left loaded
// in small-signal mode and factored: the gain from the input source to the
// output variable, the input resistance at the source and the output
// resistance at the output, each one substitution with a unit excitation.
#pragma once

// Writes "SMALL-SIGNAL CHARACTERISTICS" into the listing. Does nothing when
// no .TF was requested or the present statistical run's output is
// suppressed. Must follow a successful bias point (the factored matrix).
void TransferFunction();
