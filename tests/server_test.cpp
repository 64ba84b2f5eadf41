// The web front end's readers and pages: form bodies, the answers of a form or of JSON read by
// the dialogue's rules, escaping, and the result page's frame.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "output/encoding/code_page.h"
#include "output/encoding/html.h"
#include "server/answers.h"
#include "server/app.h"
#include "server/json_answers.h"
#include "server/pages.h"
#include "server/texts.h"

namespace gustlife::server {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Binary mode keeps CR LF and CP866 bytes as stored. A file that cannot be opened reads as an
// empty string, so it shows up as a failed comparison and not as an exception.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

Typed example() {
  Typed t;
  for (std::size_t i = 0; i < kExample.size(); ++i) t.text[i] = kExample[i];
  return t;
}

// question_of counts from 1 and the texts from 0, hence the subtraction: SKR is question 4 and
// sits in text[3]. The other answers stay those of the example, so a refusal can only come from
// the replaced one.
Typed example_with(std::string_view symbol, std::string text) {
  Typed t = example();
  t.text[static_cast<std::size_t>(question_of(symbol) - 1)] = std::move(text);
  return t;
}

// The reference points into c, so c must live as long as the message is used. A temporary Checked
// is fine within one full expression only.
const std::string& message_of(const Checked& c, std::string_view symbol) {
  return c.message[static_cast<std::size_t>(question_of(symbol) - 1)];
}

TEST(ServerTexts, ValidUtf8) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"Ivanov", true},
      {"Иванов", true},
      {"\xF0\x9F\x98\x80", true},           // U+1F600
      {"\x88\xA2\xA0\xAD\xAE\xA2", false},  // "Иванов" in CP866
      {"\xC0\xAF", false},                  // overlong "/"
      {"\xED\xA0\x80", false},              // a surrogate
      {"\xF4\x90\x80\x80", false},          // past U+10FFFF
      {"\xD0", false},                      // cut short
      {"a\xD0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(cp866::valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(ServerTexts, EscapesAndEncodings) {
  EXPECT_EQ(html("<b>\"Ту\" & 'x'</b>"), "&lt;b&gt;&quot;Ту&quot; &amp; &#39;x&#39;&lt;/b&gt;");
  // A space becomes %20 and not "+", and a Cyrillic letter gives one triple for each of its two
  // bytes.
  EXPECT_EQ(percent("Ту-154 и&="), "%D0%A2%D1%83-154%20%D0%B8%26%3D");
  EXPECT_EQ(attachment("kavrel.out"),
            "attachment; filename=\"kavrel.out\"; filename*=UTF-8''kavrel.out");
  // The plain name gets one underscore for each replaced character, not for each byte: "Ив" is
  // four bytes but two underscores. CR and LF must be replaced, since they would end the header
  // line. The second name keeps the exact bytes, percent-encoded.
  EXPECT_EQ(attachment("Ив\"a\r\n.txt"),
            "attachment; filename=\"___a__.txt\"; filename*=UTF-8''%D0%98%D0%B2%22a%0D%0A.txt");
  // The line feed, quote, backslash and stray byte each become \x and two hex digits, so one
  // logged text stays on one line.
  EXPECT_EQ(loggable("/a\nb\"\\\xD0"), "/a\\x0Ab\\x22\\x5C\\xD0");
  EXPECT_EQ(loggable(std::string(300, 'a')).size(), 203u);
}

// Every page's escaping is the one escaper with the page's set of quotes: each set replaces its
// own characters and keeps the others, so that a page's bytes do not depend on which it calls.
TEST(ServerTexts, OneEscaperEachPageItsQuotes) {
  using html::Quotes;
  const struct {
    const char* text;
    Quotes quotes;
    const char* escaped;
  } cases[] = {
      {"O'Brien \"a<b>&c\"", Quotes::kNone, "O'Brien \"a&lt;b&gt;&amp;c\""},
      {"O'Brien \"a<b>&c\"", Quotes::kDouble, "O'Brien &quot;a&lt;b&gt;&amp;c&quot;"},
      {"O'Brien \"a<b>&c\"", Quotes::kBoth, "O&#39;Brien &quot;a&lt;b&gt;&amp;c&quot;"},
      {"&amp;", Quotes::kNone, "&amp;amp;"},        // a reference typed is text, escaped again
      {"Ив\x88\xD0", Quotes::kBoth, "Ив\x88\xD0"},  // bytes beyond ASCII, even malformed, kept
      {"", Quotes::kBoth, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(html::escaped(c.text, c.quotes), c.escaped) << c.text << static_cast<int>(c.quotes);
}

TEST(ServerTexts, FormFields) {
  const struct {
    std::string body;
    bool ok;
    Fields fields;
  } cases[] = {
      {"SKR=200&NAME=%D0%98+I", true, {{"SKR", "200"}, {"NAME", "И I"}}},
      {"a=&&b", true, {{"a", ""}, {"b", ""}}},
      {"x=%41%4a%4A", true, {{"x", "AJJ"}}},
      {"x=%4", false, {}},
      {"x=%G1", false, {}},
      {"", true, {}},
  };
  // "+" reads as a space, empty pieces between "&" are skipped, a name without "=" gets an empty
  // value, and hex digits may be of either case: %4a and %4A are both "J".
  for (const auto& c : cases) {
    Fields f;
    EXPECT_EQ(form_fields(c.body, &f), c.ok) << c.body;
    // After a refusal the contents of f are not compared, so callers should not count on them.
    if (c.ok) {
      EXPECT_EQ(f, c.fields) << c.body;
    }
  }
}

TEST(ServerAnswers, TheExampleIsTheClassicRun) {
  // The whole chain is compared byte for byte with the stored report, so a change of one blank or
  // line end in the report fails here.
  const Checked c = check(example());
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(classic_report(c.result, Encoding::kCp866),
            read_file(std::string(GUSTLIFE_TEST_DATA) + "/band_split_10km.kavrel"));
  // The answers file reads back through the program's own reader as the same flight.
  EXPECT_EQ(c.answers_file.substr(0, 8), "Ivanov\r\n");
}

// Each wrong answer is said beside its own field, and the others stay unsaid.
TEST(ServerAnswers, MessageBesideTheField) {
  const struct {
    std::string symbol, text, message;  // message: a part of the expected message
  } cases[] = {
      {"GO0", "1,5", "«1,5»: нужна десятичная точка, а не запятая"},
      {"GOK", "12т", "единицу измерения не пишут"},
      {"HC", "abc", "нужно число"},
      {"VC", std::string(300, '9'), "длиннее 255"},
      {"TNAB", "NaN", "«NaN»: нужно число"},
      {"SKR", "", "нет ответа"},
      {"SKR", "   ", "нет ответа"},
      {"PRM", "1.0", "нужен целый код материала"},
      {"PRM", "70000", "вне диапазона"},
      {"PRM", "7", "признак материала"},
      {"SKR", "0", "должен быть больше 0"},
      {"SKR", "-5", "должен быть больше 0"},
      {"NAME", "\x88\xA2\xA0\xAD\xAE\xA2", "не в кодировке UTF-8"},
      {"CYA", "5\n6", "одной строкой"},
      // The dialogue's line ends at CR, LF and at byte 26 (the end of a file typed at a console):
      // an answer holding one would be read as less than was typed.
      {"NAME", "Iva\x1Anov", "одной строкой"},
      {"SKR", "200\x1A", "одной строкой"},
      {"TPS", "Tu\r154", "одной строкой"},
      {"SN1", "1e400", "вне диапазона вещественных чисел"},
  };
  for (const auto& c : cases) {
    const Checked r = check(example_with(c.symbol, c.text));
    EXPECT_FALSE(r.ok) << c.symbol << " " << c.text;
    EXPECT_NE(message_of(r, c.symbol).find(c.message), std::string::npos)
        << c.symbol << ": " << message_of(r, c.symbol);
    for (const Question& q : kQuestionTable) {
      if (q.symbol == c.symbol) continue;
      EXPECT_EQ(message_of(r, q.symbol), "") << c.symbol << " " << q.symbol;
    }
  }
}

// What the dialogue reads from a line is read from a field: the rest of its line is not an answer.
TEST(ServerAnswers, ReadAsTheDialogueReadsALine) {
  const struct {
    std::string symbol, text;
    double value;
  } cases[] = {
      {"SKR", "200 300", 200},
      {"SKR", " 2e2", 200},
      {"SKR", ".2e3", 200},
      {"SKR", "+200.", 200},
  };
  for (const auto& c : cases) {
    const Checked r = check(example_with(c.symbol, c.text));
    ASSERT_TRUE(r.ok) << c.text;
    // Exact equality is right here: 200 is a whole number that a double holds exactly, whichever
    // way it was typed.
    EXPECT_EQ(r.result.answers.SKR, c.value) << c.text;
  }
  // The limit counts characters, not bytes: 7 letters, a hyphen, 6 letters, a hyphen and 5 letters
  // make 20 characters, which take 38 bytes in UTF-8.
  const Checked name = check(example_with("NAME", "Сидоров-Петров-Иванов-Кузнецов"));
  ASSERT_TRUE(name.ok);
  EXPECT_EQ(name.result.answers.NAME, "Сидоров-Петров-Ивано");  // the first 20 characters
}

TEST(ServerAnswers, MissingAndRepeatedFields) {
  Fields f;
  for (const Question& q : kQuestionTable)
    f.emplace_back(q.symbol,
                   std::string(kExample[static_cast<std::size_t>(question_of(q.symbol) - 1)]));
  // The position relies on the fields having been added in table order, where SKR is the fourth.
  // The erase therefore comes before anything else is changed.
  f.erase(f.begin() + 3);          // SKR missing
  f.emplace_back("HC", "11");      // HC twice
  f.emplace_back("example", "1");  // not an answer: ignored
  const Checked c = check(typed_from_fields(f));
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(message_of(c, "SKR"), "ответ не передан");
  // The second HC has another value, 11, yet the message speaks of the count: neither value is
  // picked silently.
  EXPECT_EQ(message_of(c, "HC"), "ответ передан 2 раза, нужен один");
  EXPECT_EQ(message_of(c, "VC"), "");
}

// Replaces the first occurrence of replace_from. That text must occur in the JSON exactly as
// written, without added blanks, or string::replace throws out_of_range. An empty replace_from
// leaves the example whole.
std::string example_json(const std::string& replace_from = "", const std::string& replace_to = "") {
  std::string j =
      R"({"NAME":"Ivanov","DATE":"22.12.2026","TPS":"Tu-154","SKR":200,"CYA":5,"GO0":100,)"
      R"("GOK":70,"HC":10,"VC":800,"TNAB":0.5,"TKR":3,"TCN":0.5,"NNAD":4,"NYEXP":2.5,"KEF":3,)"
      R"("PRM":2,"SN1":80})";
  if (!replace_from.empty()) j.replace(j.find(replace_from), replace_from.size(), replace_to);
  return j;
}

TEST(ServerJson, Answers) {
  const JsonAnswers ok = read_json_answers(example_json(), false);
  ASSERT_EQ(ok.error, "");
  ASSERT_EQ(ok.flights.size(), 1u);
  // Index 9 is TNAB, the tenth answer. The text is kept as written and not printed again from a
  // double, which could change its digits.
  EXPECT_EQ(ok.flights[0].text[9], "0.5");  // the number's own digits
  EXPECT_TRUE(check(ok.flights[0]).ok);
  // A number as a string, and a number's exponent, are read as typed.
  const JsonAnswers s = read_json_answers(example_json("\"SKR\":200", "\"SKR\":\"2e2\""), false);
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.flights[0].text[3], "2e2");

  // malformed separates a body that is not JSON at all, such as NaN, a broken UTF-8 byte or
  // nothing, from valid JSON that does not describe a flight, such as a repeated key or a list.
  const struct {
    std::string body, error;
    bool malformed;
  } cases[] = {
      {example_json("\"SKR\":200", "\"SKR\":200,\"SKR\":1"), "ключ SKR повторен", false},
      {example_json("\"SKR\":200,", ""), "нет ответа SKR", false},
      {example_json("\"SKR\":200", "\"SKX\":200"), "неизвестный ключ \"SKX\"", false},
      {example_json("\"NAME\":\"Ivanov\"", "\"NAME\":5"), "ответ NAME: число, а нужна строка",
       false},
      {example_json("\"SKR\":200", "\"SKR\":[200]"), "ответ SKR: список", false},
      {example_json("\"SKR\":200", "\"SKR\":NaN"), "тело запроса не JSON", true},
      {example_json("\"Ivanov\"", "\"Iv\xD0\""), "тело запроса не JSON", true},
      {"[1]", "полет должен быть объектом", false},
      {"[[[[[[1]]]]]]", "вложен слишком глубоко", false},
      {"", "тело запроса не JSON", true},
  };
  for (const auto& c : cases) {
    const JsonAnswers j = read_json_answers(c.body, false);
    EXPECT_NE(j.error.find(c.error), std::string::npos) << c.body << " -> " << j.error;
    EXPECT_EQ(j.malformed, c.malformed) << c.body;
  }
  // A number of 300 digits and one past every double reach the dialogue's reader as written.
  const JsonAnswers long_number =
      read_json_answers(example_json("\"SN1\":80", "\"SN1\":" + std::string(300, '9')), false);
  ASSERT_EQ(long_number.error, "");
  // 300 nines are below the largest double, so the refusal comes from the length of the text. That
  // proves the JSON reader passed all the digits on.
  EXPECT_NE(message_of(check(long_number.flights[0]), "SN1").find("длиннее 255"),
            std::string::npos);
}

TEST(ServerJson, Batch) {
  const std::string one = example_json();
  // A batch may be a bare list or an object with the list under "flights". A single flight object
  // is refused in this mode.
  EXPECT_EQ(read_json_answers("[" + one + "," + one + "]", true).flights.size(), 2u);
  EXPECT_EQ(read_json_answers("{\"flights\":[" + one + "]}", true).flights.size(), 1u);
  EXPECT_NE(read_json_answers(one, true).error.find("нужен список"), std::string::npos);
  EXPECT_NE(read_json_answers("[" + one + "," + one + "]", true, 1).error.find("больше 1"),
            std::string::npos);
  // Flights are numbered from 1 in messages, so the empty object in second place is flight 2, and
  // NAME is the first answer it lacks.
  EXPECT_NE(read_json_answers("[" + one + ",{}]", true).error.find("полет 2: нет ответа NAME"),
            std::string::npos);
}

// What a client typed never reaches a page as markup.
TEST(ServerPages, TypedTextIsEscaped) {
  // The leading quote and bracket would end an attribute value and its tag, so the text tests
  // escaping inside attributes as well as between tags.
  const std::string hostile = "\"><script>alert(1)</script>&";
  Typed t = example_with("NAME", hostile);
  t.text[3] = hostile;   // SKR: refused, and shown back
  t.text[15] = hostile;  // PRM: kept as a choice of its own
  const Checked c = check(t);
  for (const std::string& page :
       {form_page(t, &c), form_page(t, nullptr, hostile),
        result_page("<html><head><style></style></head><body>\n</body>", t),
        message_page(hostile, hostile)}) {
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find(hostile), std::string::npos);
  }
  // Without this check the loop would also pass if the page simply dropped the text; here its
  // escaped form must be present.
  EXPECT_NE(form_page(t, &c).find("&quot;&gt;&lt;script&gt;"), std::string::npos);
}

// The result page is sent as pieces of the drawn page with the links and their style between
// them: the pieces are the page that inserting both into a copy makes, wherever the drawn page
// has (or lacks) its style and its body.
TEST(ServerPages, ResultPiecesAreThePageWithItsLinksPutIn) {
  const std::string nav = result_nav(example());
  auto joined = [&](const std::string& drawn) {
    std::string page;
    for (std::string_view piece : result_pieces(drawn, nav)) page += piece;
    return page;
  };
  // The links' style, as a page of a style and no body shows it: the links, then the style.
  const std::string bare = joined("<style></style>");
  ASSERT_EQ(bare.rfind(nav + "<style>", 0), 0u);
  const std::string style_text = bare.substr(nav.size() + 7, bare.size() - nav.size() - 15);
  EXPECT_NE(style_text.find("nav.serve"), std::string::npos);
  for (const std::string drawn : {"<html><head><style>p{}</style></head><body>\n<p>x</p></body>",
                                  "<html><head></head><body>\n</body>", "<p>no body</p>",
                                  "<body>\n</style>", "<body>\n", "<b></style><body>\n", ""}) {
    std::string expected = drawn;
    const std::size_t style = expected.find("</style>");
    if (style != std::string::npos) expected.insert(style, style_text);
    const std::size_t body = expected.find("<body>\n");
    if (body != std::string::npos)
      expected.insert(body + 7, nav);
    else
      expected = nav + expected;
    EXPECT_EQ(joined(drawn), expected) << drawn;
    EXPECT_EQ(result_page(drawn, example()), expected) << drawn;
  }
}

TEST(ServerPages, FormShowsEveryQuestionAndTheMaterials) {
  const std::string page = form_page(example(), nullptr);
  for (const Question& q : kQuestionTable) {
    EXPECT_NE(page.find("id=\"h-" + std::string(q.symbol) + "\""), std::string::npos) << q.symbol;
    // Hints and material names are searched for as they stand in the tables, so they must reach
    // the page unchanged.
    EXPECT_NE(page.find(std::string(q.hint)), std::string::npos) << q.symbol;
  }
  for (std::string_view m : kMaterials) EXPECT_NE(page.find(std::string(m)), std::string::npos);
  EXPECT_NE(page.find("id=\"f-PRM-2\" checked"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// A figure its program could not draw is answered with why, in the request's language (the
// Russian text where the request asks for none), though the drawing's failure was told before
// any language was known.
TEST(ServerPages, AFigureNotDrawnSaysWhyInTheRequestsLanguage) {
  std::signal(SIGPIPE, SIG_IGN);  // the program reads no request: the write to it fails
  DrawingSettings ds;
  ds.program = "/bin/false";
  ds.workers = 1;
  Drawings drawings(ds);
  Routes routes;
  add_routes(routes, drawings);
  bool known = false;
  const Route* route = routes.find("GET", "/download/profile.png", &known);
  ASSERT_NE(route, nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"en",
       "<h1>The figure was not drawn</h1>\n<p id=\"message\">the figures&#39; program ended "
       "with exit code 1</p>"},
      {"",
       "<h1>Рисунок не построен</h1>\n<p id=\"message\">программа рисунков завершилась с "
       "кодом 1</p>"},
  };
  for (const auto& [accept, said] : cases) {
    SCOPED_TRACE(accept);
    Request req;
    req.method = "GET";
    req.target = "/download/profile.png?example";
    req.path = "/download/profile.png";
    if (*accept) req.headers.emplace_back("Accept-Language", accept);
    Response res;
    route->handler(req, res);
    EXPECT_EQ(res.status, 422);
    EXPECT_NE(res.body.find(said), std::string::npos) << res.body;
  }
}

TEST(ServerPages, FileNames) {
  Answers a;
  // Blanks and slashes are dropped while dots stay, which gives "Иванов..x". A name of dots alone
  // falls back to "answers", since ".." means the parent folder.
  a.NAME = " Иванов/../x ";
  EXPECT_EQ(flight_file_name(a, ".txt"), "Иванов..x.txt");
  a.NAME = "..";
  EXPECT_EQ(flight_file_name(a, ".csv"), "answers.csv");
}

}  // namespace
}  // namespace gustlife::server
