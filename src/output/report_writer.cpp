// Placeholder until the report lands.
#include "output/report_writer.h"

void OUT2(CalcState&) {}
