#pragma once
#include "core/recipe/panel.h"
