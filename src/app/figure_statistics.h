#pragma once
// "Figure Statistics…": what plotting the trace would take at the page setup's size (ink length,
// pen-ups, points after simplification, time at the plotting speed, peak overdraw), in words.
// The recipe is replayed and measured on a worker thread with progress and Cancel; the answer
// is a message box over the window the action began in, opened, not run.

#include "app/page_settings.h"

#include <QString>

#include <string>

class QWidget;

namespace rollograph::app {

class Services;

// The box's title, and its object name, by which a test finds it.
QString FigureStatisticsTitle();

void ShowFigureStatistics(Services& services, QWidget* parent, std::string recipe, const PageSettings& settings);

} // namespace rollograph::app
