// gustlife: fatigue service life of a lower wing panel element from a typical flight's gusts.
//
// One start is one calculation: the dialogue on the console, the summary on the console, the
// report in "kavrel.out" in the current directory. The exit code is 0 for a completed run, the
// run-time error code after a failed read or write or a malformed answer, or 65 for answers
// outside the domain of the calculation.
#include <csignal>

#include "driver/run_driver.h"

int main() {
  // A closed pipe on standard output must end the run with its error code, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // The dialogue's record in static storage, initialised at compile time in the program's data:
  // the run touches only the pages the answers are written to, not all of its 75 kB as a record
  // made at run time would (each page touched first costs a few microseconds, a whole run about
  // a millisecond). Clang 14 cannot initialise the record's strings at compile time; there the
  // record is made when main starts.
#if defined(__clang__)
  static CalcState s;
#else
  static constinit CalcState s;
#endif
  io::AnswerReader in(0);
  io::ConsoleOut con(1);
  return driver::run(s, in, con);
}
