// The module zorb_math_3d: three-vectors and 3x3 matrices with the module's
// tolerance and error flag, small integer linear systems, coordinate
// conversions, planes and polyhedra, and the least-squares plane.
#pragma once

#include "orbilab/mathematics/coordinates.hpp"
#include "orbilab/mathematics/linear_systems.hpp"
#include "orbilab/mathematics/plane_fit.hpp"
#include "orbilab/mathematics/planes.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
