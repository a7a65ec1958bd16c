/*
 * Finish folds one total into result. Outside mode 1, sampleCount and runningSum accumulate, and a
 * total of 100 or more changes nothing.
 */
#include "Simulator/RbPerformanceReport.h"

void RbPerformanceReport::Finish(float total) {
    if (mode == 1) {
        result = total;
    } else if (total < 100.0f) {
        sampleCount += 1;
        runningSum += total;
        result = runningSum / static_cast<float>(sampleCount);
    }
}
