// Most damaging cell, class and regime, and the report's window of classes.
#pragma once

#include "common/calc_state.h"

namespace gustlife::fatigue {

// MDC per regime; DP, IP, NYP of the largest cell; the window IPN..IPK; WP of the largest class
// sum; DPR, VP, HP, GP of the largest regime sum.
void worst_cases(CalcState& s);

}  // namespace gustlife::fatigue
