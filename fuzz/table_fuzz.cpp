// Fuzz target: the batch table's writers on any texts and numbers. The bytes give a flight's file
// name, its three text answers and the cause of an error, and the bits of its numbers; the CSV row
// must be valid UTF-8, read back by RFC 4180 into exactly the header's fields, with no text cell
// that a spreadsheet would take for a formula; the JSON object must be valid UTF-8 and parse.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "gustlife/flights.h"

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Takes bytes from the front of the input.
struct Bytes {
  std::string_view rest;
  std::string text() {
    const std::size_t n = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]) % 48;
    if (!rest.empty()) rest.remove_prefix(1);
    std::string t(rest.substr(0, n));
    rest.remove_prefix(std::min(n, rest.size()));
    return t;
  }
  double real() {
    std::uint64_t bits = 0;
    const std::size_t n = std::min<std::size_t>(8, rest.size());
    std::memcpy(&bits, rest.data(), n);
    rest.remove_prefix(n);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

bool valid_utf8(std::string_view s) {
  nlohmann::json j;
  try {
    j = std::string(s);
    (void)j.dump();  // throws on invalid UTF-8
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// The fields of one CSV record (RFC 4180), from a row that ends in LF.
std::vector<std::string> fields_of(std::string_view row) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted) {
      if (c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"' && fields.back().empty()) {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n' && i + 1 == row.size()) {
      break;
    } else {
      check(c != '"' && c != '\n');
      fields.back() += c;
    }
  }
  check(!quoted);
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{std::string_view(reinterpret_cast<const char*>(data), size)};
  gustlife::Flight f;
  f.label = in.text();
  f.result.answers.NAME = in.text();
  f.result.answers.DATE = in.text();
  f.result.answers.TPS = in.text();
  const std::string cause = in.text();
  const int kind = in.rest.empty() ? 0 : in.rest[0] % 3;
  if (!in.rest.empty()) in.rest.remove_prefix(1);
  if (kind == 1) {
    f.code = 106;
    f.cause = cause;
  } else if (kind == 2) {
    f.result.refusals.push_back({4, cause});
  }
  Answers& a = f.result.answers;
  for (double* v : {&a.SKR, &a.CYA, &a.GO0, &a.GOK, &a.HC, &a.VC, &a.TNAB, &a.TKR, &a.TCN, &a.NNAD,
                    &a.NYEXP, &a.KEF, &a.SN1})
    *v = in.real();
  f.result.TRES = in.real();
  f.result.SDIR = in.real();

  std::string row;
  gustlife::append_csv_row(row, f);
  check(valid_utf8(row));
  const std::vector<std::string> header = fields_of(gustlife::csv_header());
  const std::vector<std::string> cells = fields_of(row);
  check(cells.size() == header.size());
  for (const std::string& cell : cells) {
    if (cell.empty()) continue;
    const char c = cell[0];
    if (c == '=' || c == '@' || c == '\t' || c == '\r') std::abort();
    if (c == '+' || c == '-') {
      // Only a number may begin so: the numeric columns, or a text that is one.
      const char* end = nullptr;
      const double v = std::strtod(cell.c_str(), const_cast<char**>(&end));
      (void)v;
      check(end == cell.c_str() + cell.size() || cell == "-inf" || cell == "+inf");
    }
  }
  std::string json;
  gustlife::append_json_flight(json, f, f.label);
  check(valid_utf8(json));
  check(nlohmann::json::accept(json));
  return 0;
}
