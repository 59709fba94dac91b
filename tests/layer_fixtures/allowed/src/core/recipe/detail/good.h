#pragma once
#include "../../raster/ellipse_rows.h"
#include "core/recipe/panel.h"
