#pragma once
#include "core/numbers/fp.h"
#include <core/raster/canvas.h>
#  include "../mechanism/mechanism.h"
#include <vector>
#include "panel.h"
