#pragma once
#include "core/mechanism/mechanism.h"
