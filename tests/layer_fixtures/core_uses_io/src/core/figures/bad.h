#pragma once
#include "io/file_read.h"
