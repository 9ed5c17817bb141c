#!/usr/bin/python3
"""Reference values for the three-dimensional geometry of zorb_math_3d.

Run once with Debian's numpy and scipy:
    /usr/bin/python3 tools/make_math_3d_reference.py orbilab/mathematics/tests/data

Writes one file per topic, math_3d_<topic>_reference.txt: "case NAME" opens a
case, and every further line is a key followed by its numbers (matrices by
rows). Inputs are values that single precision represents exactly, so the
routines read the same numbers.
"""
import os
import sys

import numpy as np
import scipy.spatial

rng = np.random.default_rng(20240612)


def single_exact(shape, low=-3.0, high=3.0):
    return rng.uniform(low, high, shape).astype(np.float32).astype(np.float64)


def write(folder, topic, cases):
    path = os.path.join(folder, f"math_3d_{topic}_reference.txt")
    with open(path, "w") as out:
        out.write(f"# Made by tools/make_math_3d_reference.py (numpy {np.__version__}, scipy {scipy.__version__})\n")
        for name, arrays in cases:
            out.write(f"case {name}\n")
            for key, values in arrays.items():
                out.write(key + " " + " ".join(repr(float(v)) for v in np.ravel(values)) + "\n")


def eigen_cases():
    """Symmetric matrices (their upper triangles by rows); eigenvalues
    ascending, with their unit eigenvectors one after the other."""
    cases = []
    for k in range(8):
        m = single_exact((3, 3))
        m = m + m.T
        if k == 6:  # two equal eigenvalues
            q, _ = np.linalg.qr(single_exact((3, 3)))
            m = (q @ np.diag([2.0, 2.0, -1.0]) @ q.T).astype(np.float32).astype(np.float64)
            m = (m + m.T) / 2
        if k == 7:  # widely spread eigenvalues
            m = m * np.array([[100.0, 1.0, 1.0], [1.0, 1.0, 0.01], [1.0, 0.01, 0.01]])
        m = m.astype(np.float32).astype(np.float64)
        values, vectors = np.linalg.eigh(m)
        upper = [m[0, 0], m[0, 1], m[0, 2], m[1, 1], m[1, 2], m[2, 2]]
        cases.append((f"sym{k}", {"upper": upper, "values": values, "vectors": vectors.T}))
    return cases


def close_eigen_cases():
    """Two diagonal elements that differ by a few millionths of their size
    or less, split by an off-diagonal element hundreds of times larger than
    their difference, beside a third element of another size: eigenvalues
    ascending (upper triangles by rows, in single precision)."""
    uppers = [
        [1.0, 1e-3, 0.0, 1.000001, 0.0, 1e5],
        [-7e4, 0.0, 0.0, 2.0, 1e-4, 2.0000002],
        [3.0, 2e-3, 5e-2, -2e6, 1.0, 3.00001],
        [1.0, 1e-5, 0.0, 1e-3, 1e-6, 1.000001e-3],
        [-0.25, 0.0, 3e-4, 8e6, 0.0, -0.2500002],
    ]
    cases = []
    for k, upper in enumerate(uppers):
        upper = np.array(upper).astype(np.float32).astype(np.float64)
        m = np.array([[upper[0], upper[1], upper[2]], [upper[1], upper[3], upper[4]], [upper[2], upper[4], upper[5]]])
        cases.append((f"close{k}", {"upper": upper, "values": np.linalg.eigvalsh(m)}))
    return cases


def inverse_cases():
    cases = []
    for k in range(6):
        m = single_exact((3, 3))
        cases.append((f"mat{k}", {"a": m, "inverse": np.linalg.inv(m), "det": [np.linalg.det(m)]}))
    return cases


def plane_cases():
    """Points near a plane, each with one standard deviation for its three
    coordinates; the weighted total-least-squares plane, weights 1/sigma^2,
    as the unit normal (sign free) and d, from the smallest singular vector."""
    cases = []
    for k, n in enumerate((4, 6, 10, 25)):
        normal = rng.normal(size=3)
        normal /= np.linalg.norm(normal)
        basis = np.linalg.svd(normal.reshape(1, 3))[2][1:]
        along = rng.uniform(-4.0, 4.0, (n, 2)) @ basis
        points = along + np.outer(rng.normal(scale=0.05, size=n), normal) + rng.uniform(-2.0, 2.0, 3)
        points = points.astype(np.float32).astype(np.float64)
        sigma = rng.uniform(0.005, 0.05, n).astype(np.float32).astype(np.float64)
        if k == 0:
            sigma[:] = sigma[0]
        w = 1.0 / sigma**2
        mean = (w[:, None] * points).sum(axis=0) / w.sum()
        centred = (points - mean) * np.sqrt(w)[:, None]
        fitted = np.linalg.svd(centred)[2][2]
        plane = list(fitted) + [-fitted @ mean]
        cases.append((f"plane{k}", {"points": points, "sigma": sigma, "plane": plane}))
    return cases


def sphere_cases():
    """Points near a sphere; the centre that minimises
    sum((|p - c|^2 - rho^2)^2), from the linear least-squares problem
    2 p.c + k = |p|^2 with k = rho^2 - |c|^2."""
    cases = []
    for k, n in enumerate((4, 7, 12)):
        centre = rng.uniform(-5.0, 5.0, 3)
        directions = rng.normal(size=(n, 3))
        directions /= np.linalg.norm(directions, axis=1)[:, None]
        points = centre + directions * rng.uniform(1.8, 2.2, n)[:, None]
        points = points.astype(np.float32).astype(np.float64)
        design = np.column_stack([2.0 * points, np.ones(n)])
        solution = np.linalg.lstsq(design, (points**2).sum(axis=1), rcond=None)[0]
        cases.append((f"sphere{k}", {"points": points, "centre": solution[:3]}))
    # The circle through three points: equidistant from them, in their plane.
    for k in range(3):
        p = single_exact((3, 3))
        u, v = p[1] - p[0], p[2] - p[0]
        normal = np.cross(u, v)
        system = np.array([normal, u, v])
        rhs = np.array([normal @ p[0], u @ (p[0] + p[1]) / 2, v @ (p[0] + p[2]) / 2])
        cases.append((f"circle{k}", {"points": p, "centre": np.linalg.solve(system, rhs)}))
    return cases


def volume_cases():
    """Convex polyhedra with triangular faces (points on a sphere) and an inner
    point; the volume of their convex hull."""
    cases = []
    for k, n in enumerate((5, 8, 14)):
        directions = rng.normal(size=(n, 3))
        directions /= np.linalg.norm(directions, axis=1)[:, None]
        vertices = (directions * rng.uniform(1.0, 3.0, 3)).astype(np.float32).astype(np.float64)
        hull = scipy.spatial.ConvexHull(vertices)
        assert len(hull.vertices) == n
        inner = vertices.mean(axis=0).astype(np.float32).astype(np.float64)
        cases.append((f"hull{k}", {"vertices": vertices, "inner": inner, "volume": [hull.volume]}))
    return cases


def generator_cases():
    """States of the random-shift generator, in single precision, after the
    steps of one call over n points (200 refits x n points x 3 coordinates)."""
    cases = []
    for n in (3, 4):
        s = [np.float32(32007780.0), np.float32(23717810.0), np.float32(52636372.0)]
        for step in range(200 * n * 3):
            r = step % 3
            following, last = s[(r + 1) % 3], s[(r + 2) % 3]
            v = np.float32(np.float32(s[r] + following) + last)
            if following < np.float32(5e7):
                v = np.float32(v + np.float32(1357.0))
            for _ in range(2):
                if v >= np.float32(1e8):
                    v = np.float32(v - np.float32(1e8))
            s[r] = v
        cases.append((f"points{n}", {"state": [float(x) for x in s]}))
    return cases


def main():
    folder = sys.argv[1]
    write(folder, "eigen", eigen_cases())
    write(folder, "close_eigen", close_eigen_cases())
    write(folder, "inverse", inverse_cases())
    write(folder, "plane_fit", plane_cases())
    write(folder, "sphere", sphere_cases())
    write(folder, "volume", volume_cases())
    write(folder, "generator", generator_cases())


if __name__ == "__main__":
    main()
