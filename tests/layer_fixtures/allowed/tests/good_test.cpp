#include "app/picture.h"
#include "tools/trace_words.h"
#include <QTest>
