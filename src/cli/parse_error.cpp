// The words (Russian, or of the language of the texts) of a command line that did not parse, from
// CLI11's exception.
#include "cli/parse_error.h"

#include <CLI/CLI.hpp>
#include <sstream>
#include <string_view>
#include <vector>

#include "output/language/language.h"

namespace gustlife::cli {
using lang::said;

std::string parse_error_reason(const CLI::ParseError& e) {
  const std::string what = e.what();
  // What follows `mark` in the library's message, "" when the mark is not there.
  const auto after = [&what](std::string_view mark) {
    const std::size_t at = what.find(mark);
    return at == std::string::npos ? std::string() : what.substr(at + mark.size());
  };
  // The messages about one option begin with its name and a colon.
  const std::string option = what.substr(0, what.find(':'));
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    // The library lists them last first.
    std::vector<std::string> words;
    std::istringstream list(after("expected: "));
    for (std::string w; list >> w;) words.insert(words.begin(), w);
    if (words.size() == 1)
      return (words[0].rfind('-', 0) == 0 ? said("неизвестный параметр ")
                                          : said("лишний аргумент ")) +
             words[0];
    std::string all;
    for (const std::string& w : words) all += (all.empty() ? "" : " ") + w;
    return said("лишние аргументы или неизвестные параметры: ") + all;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // An option of one value given twice: "--report: At Most 1 required but received 2".
    if (what.find(": At Most ") != std::string::npos)
      return said("параметр ") + option + said(" задан больше одного раза");
    std::string name = after("arguments to ");
    name = name.empty() ? option : name.substr(0, name.find(','));
    return said("у параметра ") + name + said(" нет значения");
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&e)) {
    // "--encoding excludes --cp866"
    constexpr std::string_view kExcludes = " excludes ";
    const std::size_t at = what.find(kExcludes);
    if (at != std::string::npos)
      return said("параметры ") + what.substr(0, at) + said(" и ") +
             what.substr(at + kExcludes.size()) + said(" не задаются вместе");
  }
  if (dynamic_cast<const CLI::ValidationError*>(&e))  // the checks' own messages are Russian
    return said("параметр ") + option + ": " + after(": ");
  if (dynamic_cast<const CLI::ConversionError*>(&e)) {
    if (what.find("for a flag") != std::string::npos)
      return said("параметр ") + option + said(" не принимает значения");
    const std::string given = after("Could not convert: ");
    const std::size_t eq = given.find(" = ");
    if (eq != std::string::npos)
      return said("неверное значение параметра ") + given.substr(0, eq) + ": " +
             given.substr(eq + 3);
  }
  return said("непонятная командная строка");
}

}  // namespace gustlife::cli
