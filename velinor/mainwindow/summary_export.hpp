#pragma once
// The phase summary as tab-separated or LaTeX text and the cell lines, for
// the clipboard.

namespace velinor {

}  // namespace velinor
