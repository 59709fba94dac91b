#pragma once
#  include   "core/figures/clip.h"
