// Figures and the readable page of calculated flights, drawn by the gustlife-figures program that
// is installed beside gustlife, so that a run that draws nothing never loads the plotting library.
#pragma once

#include <string>
#include <vector>

#include "request/request.h"

namespace gustlife::program {

// Where the subcommand "serve" stands among the arguments: the first one after those that name
// the language (--lang en, --lang=en), which may come before it; 0 when it is not there.
int serve_word(int argc, char** argv);

// Replaces this process by the program `name` installed beside it (gustlife --lang en serve ...
// runs gustlife-serve --lang en ...), with the arguments but the subcommand's word argv[word];
// returns only when it cannot, with a line on standard error and exit code 1.
int exec_beside(const char* name, int argc, char** argv, int word);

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
