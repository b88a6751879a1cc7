// Progress.hpp: the progress interface of long operations and a counter that calls back
// each time the done fraction has grown by a threshold.
#pragma once

#include <functional>

namespace lumvex {

class IProgress {
public:
    virtual double Status() const = 0; // fraction done
    virtual bool IsReady() const = 0;
    virtual void SetGoal(double goal) = 0;
    virtual void Increment(double amount) = 0;

protected:
    IProgress() = default;
    IProgress(const IProgress&) = default;
    IProgress& operator=(const IProgress&) = default;
    ~IProgress() = default;
};

// A plain value; its owner sets the fields directly (ready is never set here).
class SimpleProgress : public IProgress {
public:
    // done / goal, unguarded: a goal of 0 gives an infinite or not-a-number status.
    double Status() const override { return done / goal; }
    bool IsReady() const override { return ready; }
    void SetGoal(double newGoal) override { goal = newGoal; }
    // Sums the growth of the status from rounded differences, so a sum that should equal
    // the threshold can fall just below it and call back one increment later.
    void Increment(double amount) override {
        done = amount + done;
        const IProgress& self = *this;
        double growth = self.Status() - lastStatus;
        lastStatus = self.Status();
        accumulated = growth + accumulated;
        if (accumulated >= threshold && callback) {
            callback();
            accumulated = 0;
        }
    }

    double goal = 1.0;
    double done = 0.0;
    bool ready = false;
    double lastStatus = 0.0;
    double accumulated = 0.0;
    double threshold = 0.01;
    std::function<void()> callback;
};

} // namespace lumvex
