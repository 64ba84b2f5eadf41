// The Russian words of a command line that CLI11 could not parse, shared by the programs that
// read their command lines with it (gustlife and gustlife-serve), so that both tell a mistake
// alike.
#pragma once

#include <string>

namespace CLI {  // NOLINT(readability-identifier-naming): the library's own name
class ParseError;
}  // namespace CLI

namespace gustlife::cli {

// Why the command line failed to parse, in Russian (UTF-8), naming the option or the argument:
//   неизвестный параметр --bogus
//   лишний аргумент now
//   у параметра --report нет значения
//   параметр --jobs: число потоков - целое число от 1 до 4096
std::string parse_error_reason(const CLI::ParseError& e);

}  // namespace gustlife::cli
