// The server's HTML, written top to bottom as the reader sees it.
#include "server/pages.h"

#include <iterator>

#include "output/language/language.h"
#include "server/drawing.h"
#include "server/texts.h"

namespace gustlife::server {
namespace {

using lang::said;

// head() puts this sheet into the page unchanged. A question is a three-column grid of label,
// field and hint; the error spans the whole row, and the material buttons with their hint take
// columns two and three.
constexpr std::string_view kStyle = R"(
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 15px;
       color: #202020; margin: 2em auto; max-width: 60em; padding: 0 1em; line-height: 1.4; }
h1 { font-size: 1.5em; margin-bottom: 0.3em; }
fieldset { border: 1px solid #c8c8c8; margin: 1em 0; padding: 0.5em 1em 0.8em; }
legend { font-weight: 600; padding: 0 0.3em; }
div.q { display: grid; grid-template-columns: 24em 10em 1fr; gap: 0.2em 0.8em; align-items: baseline;
        padding: 0.3em 0; border-bottom: 1px dotted #e0e0e0; }
div.q label { font-weight: 500; }
div.q input[type=text] { font-size: 1em; padding: 0.15em 0.3em; width: 9em; }
span.hint { color: #555; font-size: 0.9em; }
span.sym { font-family: "DejaVu Sans Mono", monospace; color: #1f77b4; }
div.bad input[type=text] { border: 2px solid #c03030; background: #fff4f4; }
span.error { grid-column: 1 / -1; color: #b02020; font-weight: 600; }
div.materials { display: flex; flex-wrap: wrap; gap: 0.3em 1.2em; grid-column: 2 / 4; }
div.materials + span.hint { grid-column: 2 / 4; }
p.general { background: #fff4f4; border: 1px solid #e0a0a0; padding: 0.5em 0.8em; color: #902020; }
button { font-size: 1.05em; padding: 0.4em 1.4em; }
a.example { font-weight: 600; }
/* A phone: each question's label, field and rule one under the other. */
@media (max-width: 640px) {
  body { margin: 1em auto; padding: 0 0.5em; }
  div.q { grid-template-columns: 1fr; }
  div.materials, div.materials + span.hint { grid-column: 1; }
  div.q input[type=text] { width: 100%; box-sizing: border-box; }
}
)";

constexpr std::string_view kNavStyle =
    "nav.serve { background: #f0f4f8; border: 1px solid #c8d4e0; padding: 0.5em 0.8em; "
    "margin-bottom: 1em; line-height: 1.8; }\nnav.serve a { margin-right: 0.8em; }\n"
    "nav.serve span.figure { margin-right: 0.8em; white-space: nowrap; }\n";

// Both ends are question numbers counted from 1 and both are included, so {4, 7} draws four
// questions.
struct Group {
  int first, last;
  std::string_view title;
};

// The ranges must join without gap or overlap and follow the order of kQuestionTable: form_page
// draws just the questions named here, so one left out would have no field, and one named twice
// would repeat its ids.
constexpr Group kGroups[] = {
    {1, 3, "Кто считает и какой самолет"},
    {4, 7, "Самолет: крыло и вес"},
    {8, 12, "Типовой полет"},
    {13, 15, "Нагрузки и концентрация напряжений"},
    {16, 17, "Материал и напряжение"},
};

// Takes the title as plain text and escapes it here, so callers must not escape it first. The body
// is left open: each caller writes its own closing tags.
std::string head(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"" + std::string(lang::code(lang::current())) +
         "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         html(title) + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
}

// Appends one question to `out`. `k` counts from 1 while the table, the typed texts and the
// messages share an index from 0, so question 4 reads element 3 of each. A null `checked` means
// nothing has been checked yet, and no error is drawn.
void question(std::string& out, int k, const Typed& typed, const Checked* checked) {
  const auto i = static_cast<std::size_t>(k - 1);
  const Question& q = kQuestionTable[i];
  const std::string sym(q.symbol);
  const std::string message = checked ? checked->message[i] : std::string();
  out += "<div class=\"q" + std::string(message.empty() ? "" : " bad") + "\" id=\"q-" + sym + "\">";
  std::string label = std::to_string(k) + ". " + said(q.text);
  if (!q.unit.empty()) label += ", " + said(q.unit);
  // An integer question is a choice of material, drawn as radio buttons whose codes are the table
  // index plus one. The typed text is compared as text, not as a number: "1" checks the first
  // button, but "01" matches none and falls to the extra button below.
  if (q.kind == kInteger) {
    out += "<span class=\"label\">" + html(label) + "</span><div class=\"materials\">";
    bool matched = false;
    for (std::size_t m = 0; m < kMaterials.size(); ++m) {
      const std::string code = std::to_string(m + 1);
      const bool on = typed.text[i] == code;
      matched = matched || on;
      out += "<label><input type=\"radio\" name=\"" + sym + "\" value=\"" + code + "\" id=\"f-" +
             sym + "-" + code + "\"" + (on ? " checked" : "") + "> " + code + " — " +
             html(said(kMaterials[m])) + "</label>";
    }
    // Without this button no radio would be checked, and the browser would send no field for the
    // question, losing what was typed. An empty answer gets no such button, so the group simply
    // starts unchecked.
    if (!matched && !typed.text[i].empty())  // a code typed elsewhere is kept as it came
      out += "<label><input type=\"radio\" name=\"" + sym + "\" value=\"" +
             html(shown_utf8(typed.text[i])) + "\" id=\"f-" + sym + "-other\" checked> «" +
             html(shown_utf8(typed.text[i])) + "»</label>";
    out += "</div>";
  } else {
    out += "<label for=\"f-" + sym + "\">" + html(label) + "</label>";
    // The typed text passes through shown_utf8 and then html before it enters the quoted
    // attribute. The error's id is named in aria-describedby only when there is a message, since
    // the element with that id is written only then.
    out += "<input type=\"text\" name=\"" + sym + "\" id=\"f-" + sym + "\" value=\"" +
           html(shown_utf8(typed.text[i])) + "\"" +
           (q.kind == kReal ? " inputmode=\"decimal\"" : "") +
           " autocomplete=\"off\" aria-describedby=\"h-" + sym +
           (message.empty() ? "" : " e-" + sym) + "\">";
  }
  out += "<span class=\"hint\" id=\"h-" + sym + "\"><span class=\"sym\">" + sym + "</span> · " +
         html(lang::tr(q.subject, q.symbol)) + " · " + html(said(q.hint)) + "</span>";
  if (!message.empty())
    out += "<span class=\"error\" id=\"e-" + sym + "\" role=\"alert\">" + html(message) + "</span>";
  out += "</div>\n";
}

}  // namespace

std::string form_page(const Typed& typed, const Checked* checked, std::string_view general) {
  const bool english = lang::english();
  // Already escaped for an attribute, because it is joined to the finished link text after
  // "?example" and does not pass through html().
  const std::string stay = english ? "&amp;lang=en" : "";
  std::string out = head(said("gustlife: ресурс элемента крыла по порывам"));
  out += said("<h1>Ресурс нижней панели крыла по порывам типового полета</h1>\n");
  out += said(
             "<p>Семнадцать вопросов расчета. Числа пишутся с десятичной точкой (1.5, а не 1,5), "
             "без единиц измерения. ") +
         "<a class=\"example\" id=\"example\" href=\"/?example" + stay + "\">" +
         said("Заполнить примером") + "</a> · <a href=\"/" + (english ? "?lang=en" : "") + "\">" +
         said("Очистить") + "</a></p>\n";
  // This paragraph and the next share the id "e-form". The second is drawn only when `general` is
  // empty, so the id occurs at most once and the caller's own message takes the place of the
  // standard one.
  if (!general.empty()) out += "<p class=\"general\" id=\"e-form\">" + html(general) + "</p>\n";
  if (checked && !checked->ok && general.empty())
    out += "<p class=\"general\" id=\"e-form\">" +
           said(
               "Исправьте отмеченные ответы: сообщение стоит под каждым из них. Остальные "
               "ответы сохранены.") +
           "</p>\n";
  // The language button below overrides both action and method, so the same fields go to "/" as a
  // query instead of being posted to /flight.
  out += "<form method=\"post\" action=\"/flight\" accept-charset=\"UTF-8\">\n";
  // The other language: the form sent back to itself with the answers as typed.
  out += std::string(
             "<p class=\"lang\"><button type=\"submit\" formaction=\"/\" "
             "formmethod=\"get\" name=\"lang\" value=\"") +
         (english ? "ru\" id=\"lang-ru\" lang=\"ru\">Русский"
                  : "en\" id=\"lang-en\" lang=\"en\">English") +
         "</button></p>\n";
  for (const Group& g : kGroups) {
    out += "<fieldset><legend>" + html(said(g.title)) + "</legend>\n";
    for (int k = g.first; k <= g.last; ++k) question(out, k, typed, checked);
    out += "</fieldset>\n";
  }
  // Stands after the language button on purpose to be noted: switching from English sends lang=ru
  // first and lang=en later, the order in which carried_language in practice.cpp, taking the first
  // valid value, would find the switch.
  if (english) out += "<input type=\"hidden\" name=\"lang\" value=\"en\">\n";
  out += "<p><button type=\"submit\" id=\"calculate\">" + said("Рассчитать") +
         "</button></p>\n</form>\n<p class=\"hint\">" +
         said(
             "Сервер ничего не записывает и не хранит: ответы используются только для этого "
             "расчета.") +
         "</p>\n</body>\n</html>\n";
  return out;
}

// Writes every question in table order, unanswered ones too, as in "NAME=&DATE=". The values are
// the raw typed bytes, percent-encoded, not the shown_utf8 form. The ampersands are bare, so
// whoever puts the string into HTML must escape it; the exercise also signs this string and sends
// it back as its `flight` field.
std::string answers_query(const Typed& typed) {
  std::string q;
  for (std::size_t i = 0; i < kQuestionTable.size(); ++i) {
    if (i) q += '&';
    q += std::string(kQuestionTable[i].symbol) + "=" + percent(typed.text[i]);
  }
  return q;
}

std::string result_nav(const Typed& typed) {
  // The language is added before escaping, so all the ampersands go through html() together and
  // `q` can be put into every href as it is.
  const std::string q = html(answers_query(typed) + (lang::english() ? "&lang=en" : ""));
  // Only `q` is escaped beforehand. The file, text and id go in unchanged, so they must be fixed
  // strings of the program, never something a client typed.
  auto link = [&](std::string_view file, std::string_view text, std::string_view id) {
    return "<a id=\"" + std::string(id) + "\" href=\"/download/" + std::string(file) + "?" + q +
           "\">" + std::string(text) + "</a>";
  };
  std::string nav = "<nav class=\"serve\"><a id=\"edit\" href=\"/?" + q + "\">" +
                    said("← Изменить ответы") + "</a><br>" + said("Скачать: ") +
                    link("kavrel.out", said("отчет kavrel.out (CP866)"), "d-kavrel") +
                    link("kavrel-utf8.out", said("отчет в UTF-8"), "d-kavrel-utf8") +
                    link("answers.txt", said("файл ответов (gustlife -i)"), "d-answers") +
                    link("flight.csv", said("строка CSV"), "d-csv") + "<br>" + said("Рисунки: ");
  for (std::size_t k = 0; k < std::size(kFigures); ++k) {
    const std::string n(kFigures[k].name);
    nav += "<span class=\"figure\">" + std::to_string(k + 1) + ". " + said(kFigures[k].label) +
           ": " + link(n + ".png", "PNG", "d-" + n + "-png") +
           link(n + ".svg", "SVG", "d-" + n + "-svg") + "</span> ";
  }
  nav += "</nav>\n";
  return nav;
}

// The navigation's style goes before the drawn page's "</style>", the navigation after its
// "<body>\n" (before the whole page when it has none). The style holds no "<body>", so the
// place of "<body>\n" is the same whether it is looked for before the style is put in or after:
// where both places are one, the navigation comes first, as it is put in after the style.
std::vector<std::string_view> result_pieces(const std::string& drawn_page, const std::string& nav) {
  // The pieces are views, not copies: both the page and `nav` must outlive the returned vector, so
  // a temporary must not be passed and kept. kNavStyle is static and needs no such care.
  const std::string_view page(drawn_page);
  const std::size_t style = page.find("</style>");
  std::size_t body = page.find("<body>\n");
  std::vector<std::string_view> pieces;
  // With no body tag the navigation is sent ahead of everything. It is then already in `pieces`,
  // which is why `first` below gets an empty text and does not insert it again.
  if (body == std::string_view::npos) {
    pieces.push_back(nav);
    body = 0;
  } else {
    // The length of "<body>\n": six characters of the tag and the line feed.
    body += 7;
  }
  struct Insert {
    std::size_t at;
    std::string_view text;
  };
  Insert first{body, pieces.empty() ? std::string_view(nav) : std::string_view()};
  // With no "</style>" the position is npos and the text is empty, so the loop skips it before
  // npos could reach substr.
  Insert second{style, style == std::string_view::npos ? std::string_view() : kNavStyle};
  // The cuts must go from left to right. For "<style>a</style><body>\nX" the style goes in at 8
  // and the navigation at 23, so they swap, giving "<style>a", the style, "</style><body>\n", the
  // navigation, "X". The strict comparison leaves equal places unswapped.
  if (second.at < first.at) std::swap(first, second);
  std::size_t from = 0;
  for (const Insert& i : {first, second}) {
    // Skipping leaves `from` where it was, so the page text around an empty insert stays in one
    // piece and nothing is lost.
    if (i.text.empty()) continue;
    pieces.push_back(page.substr(from, i.at - from));
    pieces.push_back(i.text);
    from = i.at;
  }
  pieces.push_back(page.substr(from));
  return pieces;
}

std::string result_page(const std::string& drawn_page, const Typed& typed) {
  // Held in a named variable because the pieces point into it until the loop has copied them.
  const std::string nav = result_nav(typed);
  std::string page;
  for (std::string_view piece : result_pieces(drawn_page, nav)) page += piece;
  return page;
}

// Both texts are translated first and escaped after, the title once by head() and once here for
// the heading.
std::string message_page(std::string_view title, std::string_view text) {
  return head(said(title)) + "<h1>" + html(said(title)) + "</h1>\n<p id=\"message\">" +
         html(lang::tr_numbered(text)) + "</p>\n<p><a href=\"/\">" + said("К форме расчета") +
         "</a></p>\n</body>\n</html>\n";
}

std::string flight_file_name(const gustlife::Answers& a, std::string_view extension) {
  std::string name;
  // The cast matters where char is signed: the bytes of a Cyrillic letter in UTF-8 would be
  // negative there, fail the comparison with 32 and be dropped.
  for (char c : a.NAME)
    if (c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 32) name += c;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  // Checked after the removals, since they can produce these names: "../" loses its slash, becomes
  // ".." and ends as "answers". The extension is appended as given, with no dot added.
  if (name.empty() || name == "." || name == "..") name = "answers";
  return name + std::string(extension);
}

}  // namespace gustlife::server
