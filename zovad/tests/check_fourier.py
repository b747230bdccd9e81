"""Checks kstv-wave fourier against NumPy.

Usage: check_fourier.py EVAL.txt FOURIER.txt

EVAL.txt is `kstv-wave eval FILE V(1) V(3)` (the time signals), FOURIER.txt
is `kstv-wave fourier FILE V(1) VR(1) VI(1) V(3)`. The signals are sampled
on the uniform grid t0 + j dt (N the next power of two of the points,
dt = (t_last - t0) / N) by linear interpolation (numpy.interp), transformed
with numpy.fft.fft and scaled by 2/(N-1) (1/(N-1) at 0 Hz); every bin must
match.
Prints N and the magnitudes of V(1) at bin 10 and of V(3) at bin 0.
"""
import sys

import numpy as np


def read(path):
    rows = [[float(w) for w in line.split()] for line in open(path) if line.strip() and not line.startswith('#')]
    return np.array(rows)


def main():
    ev, fo = read(sys.argv[1]), read(sys.argv[2])
    t = ev[:, 0]
    n = len(t)
    N = 1 << int(np.ceil(np.log2(n)))
    assert fo.shape == (N, 5), 'expected %d rows of 5 columns, got %s' % (N, fo.shape)
    df = 1 / (t[-1] - t[0])
    grid = t[0] + np.arange(N) / (N * df)
    np.testing.assert_allclose(fo[:, 0], np.arange(N) * df, rtol=1e-12)

    def spectrum(v):
        f = np.fft.fft(np.interp(grid, t, v)) * 2 / (N - 1)
        f[0] /= 2
        return f

    s1, s3 = spectrum(ev[:, 1]), spectrum(ev[:, 2])
    np.testing.assert_allclose(fo[:, 1], np.maximum(np.abs(s1), 1e-30), rtol=0, atol=1e-9)
    np.testing.assert_allclose(fo[:, 2], s1.real, rtol=0, atol=1e-9)
    np.testing.assert_allclose(fo[:, 3], s1.imag, rtol=0, atol=1e-9)
    np.testing.assert_allclose(fo[:, 4], np.maximum(np.abs(s3), 1e-30), rtol=0, atol=1e-9)
    print(N, fo[10, 1], fo[0, 4])


main()
