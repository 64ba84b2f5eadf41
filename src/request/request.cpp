// The request of gustlife-figures as JSON (nlohmann-json, header-only).
#include "request/request.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "batch/fields.h"

namespace gustlife::figures {
namespace {

using nlohmann::json;

json path_or_null(const std::string& path) {
  return path.empty() ? json(nullptr) : json(path);
}

std::string path_of(const json& j) {
  return j.is_null() ? std::string() : j.get<std::string>();
}

json answers_json(const gustlife::Answers& a) {
  json j = {{"NAME", a.NAME}, {"DATE", a.DATE}, {"TPS", a.TPS}, {"PRM", a.PRM}};
  for (const batch::RealAnswer& f : batch::kRealAnswers) j[std::string(f.symbol)] = a.*f.field;
  return j;
}

gustlife::Answers answers_of(const json& j) {
  gustlife::Answers a;
  a.NAME = j.at("NAME").get<std::string>();
  a.DATE = j.at("DATE").get<std::string>();
  a.TPS = j.at("TPS").get<std::string>();
  for (const batch::RealAnswer& f : batch::kRealAnswers)
    a.*f.field = j.at(std::string(f.symbol)).get<double>();
  a.PRM = j.at("PRM").get<int>();
  return a;
}

}  // namespace

std::string encode_request(const std::vector<Flight>& flights, const Request& request) {
  json list = json::array();
  for (const Flight& f : flights)
    list.push_back({{"name", f.name}, {"answers", answers_json(f.answers)}});
  const json j = {{"figures", path_or_null(request.figures_dir)},
                  {"html", path_or_null(request.html_file)},
                  {"utf8", request.utf8},
                  {"flights", list}};
  try {
    return j.dump();
  } catch (const json::type_error&) {
    throw std::invalid_argument("not UTF-8");
  }
}

bool decode_request(std::string_view text, std::vector<Flight>* flights, Request* request,
                    std::string* error) {
  try {
    const json j = json::parse(text);
    request->figures_dir = path_of(j.at("figures"));
    request->html_file = path_of(j.at("html"));
    request->utf8 = j.at("utf8").get<bool>();
    flights->clear();
    for (const json& f : j.at("flights"))
      flights->push_back({f.at("name").get<std::string>(), answers_of(f.at("answers"))});
    return true;
  } catch (const json::exception& e) {
    *error = std::string("запрос не прочитан: ") + e.what();
    return false;
  }
}

}  // namespace gustlife::figures
