#pragma once

// The program's entry: start-up, the run loop, shut-down; the exit code.
int SorvanadMain(int argc, char** argv);
