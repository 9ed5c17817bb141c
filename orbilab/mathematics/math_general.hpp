// The module zorb_math_general: tolerances and the module's error flag,
// integer arithmetic, trigonometry in degrees, vector and matrix helpers,
// LU, eigenproblems, singular values and rank, integer echelon forms,
// sorting, splines, searching and fitting, Bessel, Debye and error functions,
// and the exchange of elements.
#pragma once

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/trigonometry.hpp"
#include "orbilab/mathematics/vector_matrix.hpp"
#include "orbilab/mathematics/lu_decomposition.hpp"
#include "orbilab/mathematics/eigen_problems.hpp"
#include "orbilab/mathematics/tridiagonal.hpp"
#include "orbilab/mathematics/svd.hpp"
#include "orbilab/mathematics/rank.hpp"
#include "orbilab/mathematics/echelon_forms.hpp"
#include "orbilab/mathematics/sorting.hpp"
#include "orbilab/mathematics/splines.hpp"
#include "orbilab/mathematics/searching_fitting.hpp"
#include "orbilab/mathematics/bessel_debye_erf.hpp"
#include "orbilab/mathematics/swapping.hpp"
