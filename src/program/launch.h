// Figures and the readable page of calculated flights, drawn by the gustlife-figures program that
// is installed beside gustlife, so that a run that draws nothing never loads the plotting library.
#pragma once

#include <string>
#include <vector>

#include "request/request.h"

namespace gustlife::program {

// Replaces this process by the program `name` installed beside it (gustlife serve ... runs
// gustlife-serve ...), with the arguments after the first; returns only when it cannot, with a line
// on standard error and exit code 1.
int exec_beside(const char* name, int argc, char** argv);

// Draws what `request` asks for every flight. Returns 0 and says on standard error what was
// written where (written_line), or writes a line for each flight (or file) not drawn, saying why,
// and returns 1.
int draw(const std::vector<request::Flight>& flights, const request::Request& request);

// The line of a drawing that succeeded, UTF-8:
//   gustlife: рисунки (profile, ...; SVG и PNG) записаны в папку figs; страница записана в файл
//   flight.html.
std::string written_line(const std::vector<request::Flight>& flights,
                         const request::Request& request);

}  // namespace gustlife::program
