#include "app/picture.h"
#include <QPainter>
