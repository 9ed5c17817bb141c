#include "velinor/tools/keyword_hints.hpp"
