#include "velinor/tools/pcr_syntax.hpp"
