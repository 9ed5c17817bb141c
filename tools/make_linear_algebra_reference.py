#!/usr/bin/python3
"""Reference values for the linear algebra of zorb_math_general.

Run once with Debian's numpy and scipy:
    /usr/bin/python3 tools/make_linear_algebra_reference.py \
        > orbilab/mathematics/tests/data/linear_algebra_reference.txt

Every input matrix holds values that single precision represents exactly, so
the single- and double-precision routines read the same matrix. Output: one
"case NAME" line per case, then for each array a line "NAME_shape ROWS COLS"
and a line "NAME" with its elements row by row; complex arrays are written
as two real arrays NAME_re and NAME_im.
"""
import numpy as np
import scipy.linalg

rng = np.random.default_rng(20240611)


def single_exact(shape, low=-3.0, high=3.0):
    return rng.uniform(low, high, shape).astype(np.float32).astype(np.float64)


def integers(shape, low=-4, high=5):
    return rng.integers(low, high, shape).astype(np.float64)


def emit(name, array):
    array = np.atleast_2d(np.asarray(array))
    if np.iscomplexobj(array):
        emit(name + "_re", array.real)
        emit(name + "_im", array.imag)
        return
    print(f"{name}_shape {array.shape[0]} {array.shape[1]}")
    print(name + " " + " ".join(repr(float(x)) for x in array.ravel()))


def case(name, **arrays):
    print(f"case {name}")
    for key, value in arrays.items():
        emit(key, value)


def svd_cases():
    shapes = {"svd_4x3": (4, 3), "svd_3x4": (3, 4), "svd_5x5": (5, 5), "svd_6x2": (6, 2), "svd_1x4": (1, 4),
              "svd_4x1": (4, 1)}
    for name, shape in shapes.items():
        a = single_exact(shape)
        case(name, a=a, s=np.linalg.svd(a, compute_uv=False))
    a = integers((4, 2)) @ integers((2, 4))
    case("svd_rank2_4x4", a=a, s=np.linalg.svd(a, compute_uv=False))


def rank_cases():
    products = {"rank_5x4_rank3": ((5, 3), (3, 4)), "rank_3x6_rank2": ((3, 2), (2, 6)),
                "rank_6x6_rank5": ((6, 5), (5, 6))}
    for name, (left, right) in products.items():
        a = integers(left) @ integers(right)
        s = np.linalg.svd(a, compute_uv=False)
        case(name, a=a, rank=[[int(np.sum(s > 1.0e-6))]])
    a = single_exact((4, 5))
    case("rank_4x5_full", a=a, rank=[[np.linalg.matrix_rank(a, tol=1.0e-6)]])


def lu_cases():
    for name, n in {"lu_3x3": 3, "lu_4x4": 4, "lu_6x6": 6}.items():
        a = single_exact((n, n))
        b = single_exact((n, 1))
        case(name, a=a, det=[[np.linalg.det(a)]], inverse=np.linalg.inv(a), b=b, x=np.linalg.solve(a, b))
    a = single_exact((3, 3)) + 1j * single_exact((3, 3))
    case("lu_complex_3x3", a=a, det_modulus_squared=[[abs(np.linalg.det(a)) ** 2]])


def hermitian_with_double_eigenvalue():
    z = rng.normal(size=(3, 3)) + 1j * rng.normal(size=(3, 3))
    q, _ = np.linalg.qr(z)
    a = q @ np.diag([2.0, 2.0, 5.0]) @ q.conj().T
    a = (a + a.conj().T) / 2
    return (a.real.astype(np.float32) + 1j * a.imag.astype(np.float32)).astype(np.complex128)


def eigen_cases():
    for name, n in {"symmetric_4x4": 4, "symmetric_6x6": 6}.items():
        a = single_exact((n, n))
        a = np.tril(a) + np.tril(a, -1).T
        values, vectors = np.linalg.eigh(a)
        case(name, a=a, values=values[::-1], vectors=vectors[:, ::-1])
    a = single_exact((3, 3)) + 1j * single_exact((3, 3))
    a = np.tril(a, -1) + np.tril(a, -1).conj().T + np.diag(single_exact(3))
    case("hermitian_3x3", a=a, values=np.linalg.eigvalsh(a)[::-1])
    a = hermitian_with_double_eigenvalue()
    case("hermitian_double_eigenvalue_3x3", a=a, values=np.linalg.eigvalsh(a)[::-1])


def tridiagonal_cases():
    d = single_exact(6)
    e = single_exact(5)
    case("tridiagonal_6", d=d, e=e, values=scipy.linalg.eigh_tridiagonal(d, e, eigvals_only=True)[::-1])
    a = single_exact((5, 5))
    a = np.tril(a) + np.tril(a, -1).T
    case("tridiagonal_full_5x5", a=a, values=np.linalg.eigvalsh(a)[::-1])


def single_exact_complex(shape):
    return single_exact(shape) + 1j * single_exact(shape)


def rounded_to_single(z):
    return z.real.astype(np.float32).astype(np.float64) + 1j * z.imag.astype(np.float32).astype(np.float64)


def set_is_independent(vectors):
    """The relative rule of the complex dependence test: every vector no longer than 1e-6 is null,
    the others are scaled to unit length, and the set is independent when its least singular value
    is at least 1e-4 of its largest."""
    if any(np.linalg.norm(v) <= 1.0e-6 for v in vectors):
        return False
    units = np.array([v / np.linalg.norm(v) for v in vectors]).T
    s = np.linalg.svd(units, compute_uv=False)
    return len(vectors) <= units.shape[0] and s.min() >= 1.0e-4 * s.max()


def growing_set_case(name, vectors):
    """Each vector is tested against the ones kept before it and kept when the set stays independent."""
    kept, dependent = [], []
    for v in vectors:
        independent = set_is_independent(kept + [v])
        dependent.append(0 if independent else 1)
        if independent:
            kept.append(v)
    case(name, vectors=np.array(vectors), dependent=[dependent])


def off_the_span(kept, ratio):
    """A combination of the kept vectors plus a part outside their span, sized by bisection so that
    the set with it has the given ratio of least to largest singular value once rounded to single."""
    q, _ = np.linalg.qr(np.array(kept).T, mode="complete")
    inside = np.array(kept).T @ single_exact_complex(len(kept))
    outside = q[:, len(kept):] @ single_exact_complex(q.shape[1] - len(kept))
    outside /= np.linalg.norm(outside)

    def measured(size):
        v = rounded_to_single(inside + size * np.linalg.norm(inside) * outside)
        units = np.array([u / np.linalg.norm(u) for u in kept + [v]]).T
        s = np.linalg.svd(units, compute_uv=False)
        return v, s.min() / s.max()

    low, high = 0.0, 1.0
    for _ in range(80):
        middle = (low + high) / 2
        low, high = (middle, high) if measured(middle)[1] < ratio else (low, middle)
    return measured(high)[0]


def dependence_cases():
    p = 8
    kept = list(single_exact_complex((6, p)))
    combinations = [rounded_to_single(np.array(kept).T @ single_exact_complex(6)) for _ in range(3)]
    more = list(single_exact_complex((2, p)))
    growing_set_case("dependence_random_8", kept + combinations + more + list(single_exact_complex((2, p))))
    v = single_exact_complex(6)
    omega = np.exp(2j * np.pi / 3)
    multiples = [v, rounded_to_single(1j * v), rounded_to_single(omega * v), np.conj(v), rounded_to_single(1.0e-7 * v),
                 rounded_to_single(3.0e-3 * v + 2.0e-3j * np.conj(v))]
    growing_set_case("dependence_complex_multiples_6", multiples)
    base = list(single_exact_complex((3, 6)))
    for ratio in (3.0e-5, 6.0e-5, 9.5e-5, 1.05e-4, 1.5e-4, 4.0e-4, 2.0e-3, 3.0e-2):
        growing_set_case("dependence_near_the_bound_6", base + [off_the_span(base, ratio)])
    # A set kept near the bound, then more candidates against it.
    chain = list(single_exact_complex((2, 10)))
    chain.append(off_the_span(chain, 2.0e-4))
    chain.append(off_the_span(chain, 1.2e-4))
    chain += [off_the_span(chain, 0.8e-4), off_the_span(chain, 1.0e-2)]
    chain += [rounded_to_single(np.array(chain[:3]).T @ single_exact_complex(3))]
    chain += list(single_exact_complex((2, 10)))
    growing_set_case("dependence_ill_conditioned_10", chain)


print("# Made by tools/make_linear_algebra_reference.py (numpy %s, scipy %s)" % (np.__version__,
                                                                                scipy.__version__))
svd_cases()
rank_cases()
lu_cases()
eigen_cases()
tridiagonal_cases()
dependence_cases()
