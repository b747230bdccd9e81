// The model tests' keeping viewer client, compiled into the autorouter's
// tests as well: the readers here report to the same board reporter.
#include "board/model/tests/support/keeping_client.cpp"
