#pragma once
#include "../recipe/panel.h"
