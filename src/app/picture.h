#pragma once
// The plane's picture outside the program, each part in a file of its own: the snapshot taken
// (app/picture_snapshot.h), the formats offered and the last one used (app/save_formats.h),
// their writers (app/picture_writers.h), where saving starts (app/save_places.h), the save
// dialog (app/save_dialog.h), Save Picture (app/save_picture.h) and Copy Picture
// (app/copy_picture.h).

#include "app/copy_picture.h"
#include "app/picture_snapshot.h"
#include "app/picture_writers.h"
#include "app/save_dialog.h"
#include "app/save_formats.h"
#include "app/save_picture.h"
#include "app/save_places.h"
