// Every header of zorb_string_utilities in one include.
#pragma once

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/file_names.hpp"
#include "orbilab/mathematics/free_format.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/numbers.hpp"
#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/expressions.hpp"
#include "orbilab/mathematics/key_values.hpp"
