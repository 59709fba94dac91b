#pragma once
#include "../../figures/clip.h"
