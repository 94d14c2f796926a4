// The shared library is the interpreter archive linked whole; this unit only anchors it.
#include "Enable32.h"
