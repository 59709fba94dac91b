#pragma once
#include <QtCore/QFile>
