// A library the kernel's library tests load: a counter that starts again
// at 1 only when the library was really unloaded in between.
namespace {
int g_calls = 0;
}

extern "C" int kstv_sample_next() { return ++g_calls; }
