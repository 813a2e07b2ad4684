#include "bench/Statistics.h"

namespace porukano::bench {

double MiBps(double bytes, double seconds) {
    return seconds > 0 ? bytes / kMiB / seconds : 0;
}

double Ratio(double reference, double seconds) {
    return seconds > 0 ? reference / seconds : 0;
}

}  // namespace porukano::bench
