// Placeholder until the domain check lands.
#include "driver/domain_check.h"

bool DOMAIN_CHECK(const CalcState&, ConsoleOut&) { return true; }
