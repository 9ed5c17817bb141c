#pragma once
// The files of whole refinements: their sizes, the backup, rename and
// deletion of a control file with its supplementary files.

namespace velinor {

}  // namespace velinor
