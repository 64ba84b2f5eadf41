// The seventeen answers as a web client types them: one text per answer, named by its symbol,
// read by the dialogue's own reader and checked by the calculation's domain rules.
//
//   Typed t;                       // from a form or a JSON object
//   t.text[3] = "200";  ...        // SKR, question 4
//   const Checked c = check(t);
//   c.ok -> every answer read and in the domain: c.result is the calculated flight
//   c.message[5] -> "«1,5»: нужна десятичная точка, а не запятая (например 1.5)"
//
// The answers file made of the texts gives the same answers to `gustlife -i`: each text is read
// as that program reads its line.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gustlife/gustlife.h"
#include "gustlife/questions.h"

namespace gustlife::server {

inline constexpr int kQuestions = 17;

struct Question {
  std::string_view symbol;   // "SKR"
  std::string_view subject;  // "площадь крыла"
  std::string_view text;     // the question: "Площадь крыла"
  std::string_view unit;     // "м²", "" for none
  std::string_view hint;     // the answer's rule: "десятичная точка: 1.5"
  int kind;                  // kText, kReal or kInteger
  int size;                  // characters kept of a text
};
inline constexpr int kText = 0, kReal = 1, kInteger = 2;

// The questions in the dialogue's order; question k (1..17) is kQuestionTable[k - 1]. The symbol,
// the subject, the unit, the kind and the size come from the answers' table
// (gustlife/questions.h).
extern const std::array<Question, kQuestions> kQuestionTable;

// The five materials: code 1..5 and name, "обшивка Д16АТ".
extern const std::array<std::string_view, 5> kMaterials;

// The example flight as it is typed.
extern const std::array<std::string_view, kQuestions> kExample;

struct Typed {
  std::array<std::string, kQuestions> text;  // UTF-8 as typed
  std::array<std::string, kQuestions>
      problem;  // set when the client sent it wrong (missing, twice)
};

// The answers of form fields by symbol; other names are ignored. A field missing or given twice
// has its problem said.
Typed typed_from_fields(const std::vector<std::pair<std::string, std::string>>& fields);

struct Checked {
  bool ok = false;                              // read and in the domain
  bool read = false;                            // every answer read
  std::array<std::string, kQuestions> message;  // UTF-8 beside each answer, "" when it is fine
  int code = 0;                                 // the first unreadable answer's run-time error
  std::string cause;                            // ...and its cause, as the batch table says it
  std::string answers_file;                     // CP866, a line per answer (when read)
  gustlife::Result result;                      // the calculation (when read)
};

// Reads every answer and, when all are read, calculates the flight.
Checked check(const Typed& typed);

}  // namespace gustlife::server
