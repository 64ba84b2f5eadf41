// What a command line that did not parse most likely meant.
#pragma once

#include <string>
#include <string_view>

namespace CLI {  // NOLINT(readability-identifier-naming): the library's own name
class App;
}  // namespace CLI

namespace gustlife::program {

// True when one edit turns `a` into `b`: a byte added or dropped, a byte changed, or two
// neighbouring bytes swapped. "--figure" -> "--figures", "--cvs" -> "--csv"; not "--fig".
bool one_edit(std::string_view a, std::string_view b);

// The lines (UTF-8, each ended by LF) that say what the words left over by `part`'s parse most
// likely meant, "" when none: an option of `part` one edit away, for the classic run (`classic`)
// a subcommand one edit away, and the one word that names an existing file while no answers file
// is given:
//   Может быть, --figures вместо --figure?
//   Может быть, gustlife batch вместо bacth?
//   Файл ответов задается параметром -i: gustlife -i iv.txt
std::string suggestions(const CLI::App& part, bool classic);

}  // namespace gustlife::program
