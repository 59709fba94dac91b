#include <QString>
#include <QtWidgets/QWidget>
#include "io/file_read.h"
#include "core/animation/gif_writer.h"
