#include "velinor/tools/download.hpp"
