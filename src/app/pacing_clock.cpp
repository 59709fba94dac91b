/*
 * Hands the timer's start and interval straight to Qt's own QTimer.
 */
#include "app/pacing_clock.h"

#include <QTimer>

namespace rollograph::app {

void RealClock::Start(QTimer& timer) { timer.start(); }

void RealClock::SetInterval(QTimer& timer, int ms) { timer.setInterval(ms); }

} // namespace rollograph::app
