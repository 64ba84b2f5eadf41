// The figures and the page of a flight, drawn by gustlife-figures in a process of its own (PLplot
// is not thread-safe, and a process keeps a drawing's failure and memory away from the server),
// kept in memory by the answers: identical answers give identical bytes, so a class that opens
// the example costs one drawing.
//
//   Drawings d({"/usr/bin/gustlife-figures", 4, 8, 256 << 20});
//   Drawing page = d.get(answers, "page");         // the page, its figures inline
//   Drawing png = d.get(answers, "profile.png");   // one figure's file, drawn only when asked for
//   page.files.at("page.html"), page.status
#pragma once

#include <condition_variable>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "gustlife/gustlife.h"

namespace gustlife::server {

struct DrawingSettings {
  std::string program;                   // gustlife-figures
  int workers = 2;                       // drawings at once
  int waiting = 8;                       // drawings waiting for a worker; beyond them, kBusy
  std::size_t cache_bytes = 256u << 20;  // drawings kept, the least recently used dropped first
};

struct Drawing {
  enum Status { kDrawn, kBusy, kFailed } status = kFailed;
  std::shared_ptr<const std::map<std::string, std::string>> files;  // name -> bytes (kDrawn)
  std::string why;                                                  // kFailed: UTF-8
  bool cached = false;                                              // taken from memory
};

class Drawings {
 public:
  explicit Drawings(DrawingSettings settings) : settings_(std::move(settings)) {}
  // `what` is "page" or "NAME.png". Waits for a worker; the same drawing asked for twice at once
  // is drawn once.
  Drawing get(const gustlife::Answers& answers, const std::string& what);
  std::size_t drawn() const;  // drawings made so far (not taken from memory)

 private:
  struct Entry;
  Drawing draw(const gustlife::Answers& answers, const std::string& what);
  void keep(const std::string& key, const std::shared_ptr<Entry>& e);

  DrawingSettings settings_;
  mutable std::mutex mutex_;
  std::condition_variable free_;
  int running_ = 0, queued_ = 0;
  std::size_t drawn_ = 0, bytes_ = 0;
  std::map<std::string, std::shared_ptr<Entry>> entries_;
  std::list<std::string> order_;  // most recently used first
};

// The figures of a flight, in the page's order: their file names ("profile") and what the page
// calls them in its links ("профиль полета").
struct Figure {
  const char* name;
  const char* label;
};
extern const Figure kFigures[5];

}  // namespace gustlife::server
