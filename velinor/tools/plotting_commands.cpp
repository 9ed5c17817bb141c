#include "velinor/tools/plotting_commands.hpp"
