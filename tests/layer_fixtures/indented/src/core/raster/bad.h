#pragma once
  # include "core/animation/gif_writer.h"
