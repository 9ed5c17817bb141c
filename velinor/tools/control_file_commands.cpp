#include "velinor/tools/control_file_commands.hpp"
