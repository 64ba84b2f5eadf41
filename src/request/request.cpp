// The request of gustlife-figures as JSON (nlohmann-json, header-only).
#include "request/request.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "gustlife/questions.h"

namespace gustlife::request {
namespace {

using nlohmann::json;

json path_or_null(const std::string& path) {
  return path.empty() ? json(nullptr) : json(path);
}

// What gustlife itself never sends is refused, so that the installed helper, started by anyone
// with any bytes on its input, reads nothing that it would misuse.
struct Refused {
  std::string why;  // UTF-8
};

// Bytes of a text answer at most: the dialogue keeps 20 characters of a name (60 bytes of UTF-8
// at most), and the caption of the figures holds three of them.
constexpr std::size_t kTextMax = 255;
// Bytes of a path or a flight's name at most, as the system allows for one name.
constexpr std::size_t kNameMax = 4096;

const json& member(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end()) throw Refused{std::string("нет ключа \"") + key + "\""};
  return *it;
}

void only_keys(const json& j, std::initializer_list<const char*> keys, const char* what) {
  if (!j.is_object()) throw Refused{std::string(what) + ": нужен объект JSON"};
  for (const auto& item : j.items()) {
    bool known = false;
    for (const char* k : keys) known = known || item.key() == k;
    if (!known) throw Refused{std::string(what) + ": лишний ключ \"" + item.key() + "\""};
  }
}

std::string text_of(const json& j, const char* key, std::size_t max) {
  if (!j.is_string()) throw Refused{std::string(key) + ": нужна строка"};
  std::string t = j.get<std::string>();
  if (t.size() > max)
    throw Refused{std::string(key) + ": длиннее " + std::to_string(max) + " байт"};
  for (char c : t) {
    if (static_cast<unsigned char>(c) < 0x20)
      throw Refused{std::string(key) + ": управляющий знак"};
  }
  return t;
}

std::string path_of(const json& j, const char* key) {
  return j.is_null() ? std::string() : text_of(j, key, kNameMax);
}

// A flight's folder inside the figures folder: one name, not "." or "..", no slash.
std::string flight_name_of(const json& j) {
  std::string name = text_of(j, "name", 255);
  if (name.find('/') != std::string::npos || name == "." || name == "..")
    throw Refused{"name \"" + name + "\": имя полета - одно имя папки, без / и не . или .."};
  return name;
}

double real_of(const json& j, const std::string& key) {
  if (!j.is_number()) throw Refused{key + ": нужно число"};
  return j.get<double>();
}

// The material code: a JSON number with an integral value within the 16-bit field of the
// dialogue, -32768..32767 (2.0 is 2; 2.7, true, 4294967298 and 3.7e51 are refused).
int integer_of(const json& j, const char* key) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() <= 32767
                               : j.get<std::int64_t>() >= -32768 && j.get<std::int64_t>() <= 32767)
      return static_cast<int>(j.get<std::int64_t>());
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    if (v >= -32768 && v <= 32767 && v == static_cast<double>(static_cast<int>(v)))
      return static_cast<int>(v);
  }
  throw Refused{std::string(key) + ": нужно целое число от -32768 до 32767"};
}

json answers_json(const gustlife::Answers& a) {
  json j = {{std::string(kMaterialSymbol), a.PRM}};
  for (const TextAnswer& t : kTextAnswers) j[std::string(t.symbol)] = a.*t.field;
  for (const RealAnswer& f : kRealAnswers) j[std::string(f.symbol)] = a.*f.field;
  return j;
}

gustlife::Answers answers_of(const json& j) {
  if (!j.is_object()) throw Refused{"answers: нужен объект JSON"};
  std::size_t expected = 4 + std::size(kRealAnswers);
  if (j.size() != expected)
    throw Refused{"answers: нужно ровно " + std::to_string(expected) + " ответов"};
  gustlife::Answers a;
  for (const TextAnswer& t : kTextAnswers) {
    const std::string key(t.symbol);
    a.*t.field = text_of(member(j, key.c_str()), key.c_str(), kTextMax);
  }
  for (const RealAnswer& f : kRealAnswers) {
    const std::string key(f.symbol);
    a.*f.field = real_of(member(j, key.c_str()), key);
  }
  const std::string material(kMaterialSymbol);
  a.PRM = integer_of(member(j, material.c_str()), material.c_str());
  return a;
}

}  // namespace

std::string encode_request(const std::vector<Flight>& flights, const Request& request) {
  json list = json::array();
  for (const Flight& f : flights)
    list.push_back({{"name", f.name}, {"answers", answers_json(f.answers)}});
  json j = {{"figures", path_or_null(request.figures_dir)},
            {"html", path_or_null(request.html_file)},
            {"utf8", request.utf8},
            {"flights", list}};
  if (request.lang != "ru") j["lang"] = request.lang;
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
    only_keys(j, {"figures", "html", "utf8", "lang", "flights"}, "запрос");
    request->figures_dir = path_of(member(j, "figures"), "figures");
    request->html_file = path_of(member(j, "html"), "html");
    const json& utf8 = member(j, "utf8");
    if (!utf8.is_boolean()) throw Refused{"utf8: нужно true или false"};
    request->utf8 = utf8.get<bool>();
    request->lang = "ru";
    if (j.contains("lang")) {
      const json& lang = j["lang"];
      if (!lang.is_string() || (lang != "ru" && lang != "en"))
        throw Refused{"lang: нужно \"ru\" или \"en\""};
      request->lang = lang.get<std::string>();
    }
    const json& list = member(j, "flights");
    if (!list.is_array()) throw Refused{"flights: нужен список"};
    flights->clear();
    for (const json& f : list) {
      only_keys(f, {"name", "answers"}, "полет");
      flights->push_back({flight_name_of(member(f, "name")), answers_of(member(f, "answers"))});
    }
    return true;
  } catch (const json::exception& e) {
    *error = std::string("запрос не прочитан: ") + e.what();
  } catch (const Refused& r) {
    *error = "запрос не принят: " + r.why;
  }
  return false;
}

}  // namespace gustlife::request
