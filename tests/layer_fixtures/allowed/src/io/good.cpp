#include "core/figures/clip.h"
#include "atomic_file.h"
