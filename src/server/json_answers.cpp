// Answers sent as JSON, parsed with nlohmann-json's event interface, which hands over every number
// with the text it was written as.
#include "server/json_answers.h"

#include <nlohmann/json.hpp>

#include "output/language/language.h"

namespace gustlife::server {
namespace {

using Json = nlohmann::json;

// Counts open containers, the outermost included. A batch {"flights": [{...}]} uses three; the
// fourth lets a list given as an answer, as in {"flights": [{"SKR": [1]}]}, reach flight_of, which
// names the symbol and the kind it got. A fifth is refused while parsing.
constexpr std::size_t kDepthMax = 4;
constexpr int kNumberOverflow = 406;  // nlohmann-json's exception id

// Builds the value of the body with each number kept as its text (a binary value of the digits),
// refusing repeated keys and deep nesting.
class Builder : public nlohmann::json_sax<Json> {
 public:
  explicit Builder(Json& root) : root_(root) {}
  // When set, the body counts as JSON that breaks a rule, and read_json_answers reports this text
  // in preference to `malformed`.
  std::string error;      // a rule of ours broken
  std::string malformed;  // the parser's complaint

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return number(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return number(std::to_string(v)); }
  // The second argument is the literal as it stood in the body, so 0.10 stays "0.10". An integer
  // too large for 64 bits also arrives here, digits intact.
  bool number_float(number_float_t, const string_t& s) override { return number(s); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    // Each value is stored before the next key arrives, so a key already present is a repeat.
    // Without this check the second value would silently replace the first. Returning false stops
    // the parse.
    if (stack_.back()->contains(k)) {
      error = lang::filled("ключ {} повторен", {valid(k) ? k : std::string("?")});
      return false;
    }
    key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    // A literal such as 1e999 is valid JSON, so it goes to `error` and leaves `malformed` empty.
    // The last key seen tells which answer it belonged to.
    if (e.id == kNumberOverflow) {  // a number past every double: an answer out of range
      error = lang::filled("ответ {}: число {} вне диапазона вещественных чисел",
                           {valid(key_) ? key_ : std::string("?"),
                            token.size() <= 40 ? token : token.substr(0, 40) + "..."});
      return false;
    }
    malformed = lang::filled("тело запроса не JSON в кодировке UTF-8 (ошибка у байта {})",
                             {std::to_string(position)});
    return false;
  }

 private:
  // Whether a key is short and plain enough to be quoted in a message; otherwise "?" is shown.
  static bool valid(const std::string& k) { return k.size() < 40 && k.find('"') == k.npos; }
  bool number(const std::string& text) {
    // JSON text has no binary values, so this type marks a number unmistakably: 200 becomes the
    // bytes "200" and stays distinct from the string "200".
    return put(Json::binary(std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  bool put(Json v) {
    // No open container means that the whole body is a single scalar; flight_of or the list check
    // turns it down later.
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Json& top = *stack_.back();
    if (top.is_object())
      top[key_] = std::move(v);
    else
      top.push_back(std::move(v));
    return true;
  }
  bool open(Json v) {
    if (stack_.size() >= kDepthMax) {
      error = lang::said("JSON вложен слишком глубоко");
      return false;
    }
    // Will point at the container in its final place inside the tree, not at the parameter, so
    // that later values land in the caller's root.
    Json* at = nullptr;
    if (stack_.empty()) {
      root_ = std::move(v);
      at = &root_;
    } else {
      Json& top = *stack_.back();
      if (top.is_object()) {
        top[key_] = std::move(v);
        at = &top[key_];
      } else {
        // Growing the array may move its elements, but no pointer to an earlier one is left: each
        // sibling was popped from the stack when it closed.
        top.push_back(std::move(v));
        at = &top.back();
      }
    }
    stack_.push_back(at);
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }
  Json& root_;  // the caller's value, which the builder fills
  // The open containers, innermost last, as pointers into `root_`. A parent is not changed while
  // its child is open, which keeps them valid.
  std::vector<Json*> stack_;
  std::string key_;
};

std::string kind_of(const Json& v) {
  if (v.is_binary()) return lang::said("число");
  if (v.is_string()) return lang::said("строка");
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "true/false";
  if (v.is_array()) return lang::said("список");
  return lang::said("объект");
}

// One flight's object; "" or what is wrong with it.
std::string flight_of(const Json& j, Typed* t) {
  if (!j.is_object())
    return lang::said("полет должен быть объектом JSON с ответами по символам (NAME, SKR, ...)");
  // The object iterates in sorted key order, so with several bad keys the one reported is the
  // first by name, not the first written.
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Question numbers start at 1, and 0 means an unknown symbol; hence the k - 1 for the table
    // index.
    const int k = question_of(it.key());
    if (k == 0) {
      const std::string& key = it.key();
      return lang::filled(
          "неизвестный ключ \"{}\"; ключи - символы ответов: NAME, DATE, TPS, "
          "SKR, CYA, GO0, GOK, HC, VC, TNAB, TKR, TCN, NNAD, NYEXP, KEF, PRM, SN1",
          {key.size() <= 40 ? key : key.substr(0, 40) + "..."});
    }
    const auto i = static_cast<std::size_t>(k - 1);
    const Json& v = it.value();
    const bool text = kQuestionTable[i].kind == kText;
    // A string is accepted for every question, a number only for a non-text one: "HC": "10" and
    // "HC": 10 both leave the text 10. Its range or syntax is not checked here.
    if (v.is_string()) {
      t->text[i] = v.get<std::string>();
    } else if (v.is_binary() && !text) {
      const auto& b = v.get_binary();
      t->text[i].assign(b.begin(), b.end());
    } else {
      return lang::filled("ответ {}: {}, а нужна {}",
                          {kQuestionTable[i].symbol, kind_of(v),
                           text ? lang::tr("строка") : lang::tr("число или строка")});
    }
  }
  // Every question must be present, since an absent one would otherwise pass as an empty text.
  for (std::size_t i = 0; i < kQuestionTable.size(); ++i)
    if (!j.contains(kQuestionTable[i].symbol))
      return lang::filled("нет ответа {} ({})",
                          {kQuestionTable[i].symbol,
                           lang::tr(kQuestionTable[i].subject, kQuestionTable[i].symbol)});
  return {};
}

}  // namespace

JsonAnswers read_json_answers(std::string_view body, bool many, std::size_t max_flights) {
  JsonAnswers out;
  Json root;
  Builder b(root);
  const bool parsed = Json::sax_parse(body.begin(), body.end(), &b);
  if (!parsed) {
    // Only a failure without a rule of the builder's broken is malformed: a repeated key gives
    // false here, a missing brace true.
    out.malformed = b.error.empty();
    out.error = b.error.empty() ? b.malformed : b.error;
    if (out.error.empty()) out.error = lang::said("тело запроса не JSON");
    return out;
  }
  const Json* list = &root;
  if (many) {
    // The wrapper counts only when "flights" is its sole key. With any other key beside it `list`
    // stays on the root object and the array check below refuses the body.
    if (root.is_object() && root.contains("flights") && root.size() == 1) list = &root["flights"];
    if (!list->is_array()) {
      out.error = lang::said("нужен список полетов: [{...}, ...] или {\"flights\": [{...}, ...]}");
      return out;
    }
    // Checked before any flight is converted. An empty list passes and gives no flights and no
    // error.
    if (list->size() > max_flights) {
      out.error = lang::filled("полетов {}, больше {} за один запрос",
                               {std::to_string(list->size()), std::to_string(max_flights)});
      return out;
    }
    for (std::size_t n = 0; n < list->size(); ++n) {
      Typed t;
      const std::string why = flight_of((*list)[n], &t);
      if (!why.empty()) {
        out.error = lang::filled("полет {}: {}", {std::to_string(n + 1), why});
        // All or nothing: one bad flight drops those already read, so a caller never gets part of
        // a batch together with an error.
        out.flights.clear();
        return out;
      }
      out.flights.push_back(std::move(t));
    }
    return out;
  }
  Typed t;
  out.error = flight_of(root, &t);
  if (out.error.empty()) out.flights.push_back(std::move(t));
  return out;
}

}  // namespace gustlife::server
