#pragma once
// The rules of the microstructure page without its widgets: the file shown,
// the plot chosen, its ranges and its texts.

namespace velinor {

}  // namespace velinor
