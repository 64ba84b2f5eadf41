// The server's HTML: the form of the seventeen answers and the frame of the result page.
// Every text a client typed is escaped; no page has a script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/answers.h"

namespace gustlife::server {

// The form with the typed values and, when given, the message beside each answer and a message
// over the whole form.
std::string form_page(const Typed& typed, const Checked* checked, std::string_view general = {});

// The query string that carries the typed answers, "NAME=Ivanov&DATE=...".
std::string answers_query(const Typed& typed);

// The page of the flight with the links to its downloads and back to its form, put into the
// page drawn for it.
std::string result_page(const std::string& drawn_page, const Typed& typed);

// The same page in pieces to send one after another, without copying the drawn page: views of
// `drawn_page`, of `nav` (result_nav's) and of the navigation's style.
std::string result_nav(const Typed& typed);
std::vector<std::string_view> result_pieces(const std::string& drawn_page, const std::string& nav);

// A small page of an error that is not an answer's: "Слишком большой запрос" and a sentence.
std::string message_page(std::string_view title, std::string_view text);

// The file name of the answers file and the CSV row of a flight: its surname, or "answers".
std::string flight_file_name(const gustlife::Answers& a, std::string_view extension);

}  // namespace gustlife::server
