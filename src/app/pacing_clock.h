#pragma once
// What drives the pacing timer, the control panel's Timer1, whose interval follows the speed
// slider and whose ticks end an animation's waits: real time, or, in tests, ticks given on
// demand, so that an animation is stepped without waiting.

class QTimer;

namespace rollograph::app {

class PacingClock {
public:
    virtual ~PacingClock() = default;
    // Starts `timer` ticking at its interval.
    virtual void Start(QTimer& timer) = 0;
    // Sets `timer`'s interval in milliseconds; a timer that runs on real time starts its
    // period anew.
    virtual void SetInterval(QTimer& timer, int ms) = 0;
    // An animation's wait on `timer` is about to sleep until the next event.
    virtual void Waiting(QTimer& timer) = 0;
};

// Real time: the timer runs as Qt runs it.
class RealClock final : public PacingClock {
public:
    void Start(QTimer& timer) override;
    void SetInterval(QTimer& timer, int ms) override;
    void Waiting(QTimer&) override { }
};

} // namespace rollograph::app
