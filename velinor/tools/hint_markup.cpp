#include "velinor/tools/hint_markup.hpp"
