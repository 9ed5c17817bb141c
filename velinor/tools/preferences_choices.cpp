#include "velinor/tools/preferences_choices.hpp"
