#include "io/file_read.h"
#include "core/figures/clip.h"
#include <cstdio>
