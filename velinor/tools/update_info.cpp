#include "velinor/tools/update_info.hpp"
