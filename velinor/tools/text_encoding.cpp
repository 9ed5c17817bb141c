#include "velinor/tools/text_encoding.hpp"
