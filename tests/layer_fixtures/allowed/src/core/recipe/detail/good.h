#pragma once
#include "../../raster/spans.h"
#include "core/recipe/panel.h"
