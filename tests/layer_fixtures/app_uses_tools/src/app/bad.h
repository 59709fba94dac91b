#pragma once
#include "tools/trace_words.h"
