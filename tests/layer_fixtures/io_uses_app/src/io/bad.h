#pragma once
#include "app/picture.h"
