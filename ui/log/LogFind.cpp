/*
 * Finds the matches of one search by running the pattern over the model's rows and keeping one
 * record per matching line. Search, the model's signals and the zero-interval timer all lead to
 * Continue, which resumes at `searched_`, searches one slice and then tries to settle the current
 * match. That match is kept only as a running number. Its line comes from a binary search in
 * `hits_`, and its place in the text from running the pattern again.
 */
#include "ui/log/LogFind.h"

#include <QElapsedTimer>
#include <algorithm>
#include <variant>

#include "ui/log/LogView.h"

namespace vantrel {

namespace {

constexpr char kTooComplex[] = "Pattern too complex: a line takes it past the match limit";

}  // namespace

LogFind::LogFind(LogModel& model, QObject* parent) : QObject(parent), model_(model) {
  slice_.setSingleShot(true);
  slice_.setInterval(0);
  connect(&slice_, &QTimer::timeout, this, [this] { Continue(); });
  // Rows are only ever added at the end; anything else is searched again from the start.
  connect(&model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int) {
            if (!search_) return;
            if (searching_) return;  // the next slice reaches them
            if (first == searched_) {
              Continue();
            } else {
              SearchAgain();
            }
          });
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
    if (search_) SearchAgain();
  });
  // Only the last row is ever changed (a line joined onto it): it is searched again.
  connect(&model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& top, const QModelIndex&) {
            // A row not yet reached needs nothing here: its slice will read the new text.
            if (!search_ || top.row() >= searched_) return;
            ForgetFrom(top.row());
            // ForgetFrom lowers `total_` but leaves `current_` alone, and HitOf needs a number
            // below the total. With 9 matches, 2 of them in the last line, match 8 becomes 6.
            if (current_ && *current_ >= total_) {
              current_ = total_ > 0 ? std::optional<std::size_t>(total_ - 1) : std::nullopt;
            }
            if (!searching_) Continue();
          });
}

std::string LogFind::Search(const SearchRequest& request, int from) {
  auto made = TextSearch::Make(request);
  if (auto* error = std::get_if<std::string>(&made)) {
    Stop();
    return *error;
  }
  search_.emplace(std::move(std::get<TextSearch>(made)));
  ForgetAll();
  problem_.clear();
  const bool from_valid = from >= 0 && from < model_.rowCount();
  // Set after ForgetAll, which clears it. A line index is kept because, unlike a row number, it
  // still holds when the filter changes.
  wanted_line_ = from_valid ? model_.LogIndex(from) : 0;
  Continue();
  return problem_;
}

void LogFind::Stop() {
  search_.reset();
  problem_.clear();
  ForgetAll();
  emit Changed();
}

void LogFind::Continue() {
  if (!search_) return;
  const bool done = SearchRows(searched_, model_.rowCount() - 1, slice_ms_);
  // Tested before `done` is used, since SearchRows also returns false for this.
  if (search_->TooComplex()) {
    search_.reset();
    ForgetAll();
    problem_ = kTooComplex;
    emit Changed();
    return;
  }
  searching_ = !done;
  if (searching_) slice_.start();
  ChooseWanted(done);
  emit Changed();
}

void LogFind::ChooseWanted(bool everything_searched) {
  if (!wanted_line_) return;
  const auto hit =
      std::lower_bound(hits_.begin(), hits_.end(), *wanted_line_,
                       [](const Hit& h, std::size_t line) { return h.log_index < line; });
  if (hit != hits_.end()) {
    current_ = hit->before;
  } else if (everything_searched && !hits_.empty()) {
    current_ = 0;
  } else if (!everything_searched) {
    return;
  }
  // Also dropped when a finished search found nothing, so matches arriving later are counted
  // without one becoming current.
  wanted_line_.reset();
  if (current_) emit CurrentChosen();
}

int LogFind::CurrentRow() const {
  if (!current_) return -1;
  return model_.RowAtOrAfter(HitOf(*current_)->log_index);
}

std::optional<TextMatch> LogFind::CurrentMatch() const {
  if (!current_) return std::nullopt;
  const auto hit = HitOf(*current_);
  const std::string_view text = model_.Line(CurrentRow()).text;
  std::optional<TextMatch> match = search_->Find(text);
  // For match 9 in a line with 7 before it, two further finds lead to the line's third match.
  for (std::size_t n = *current_ - hit->before; n > 0 && match; --n) {
    match = search_->Find(text, match->start + match->length);
  }
  return match;
}

void LogFind::Step(bool forward) {
  if (total_ == 0) return;
  if (!current_) {
    current_ = forward ? 0 : total_ - 1;
  } else {
    // Adding `total_ - 1` steps back without going below zero in unsigned arithmetic: from 0 of 5
    // to 4.
    current_ = forward ? (*current_ + 1) % total_ : (*current_ + total_ - 1) % total_;
  }
  emit Changed();
}

void LogFind::MatchesIn(std::string_view text, std::vector<TextMatch>& matches) const {
  matches.clear();
  if (!search_) return;
  for (auto match = search_->Find(text); match;
       match = search_->Find(text, match->start + match->length)) {
    matches.push_back(*match);
  }
}

std::optional<std::size_t> LogFind::CurrentInLine(std::size_t log_index) const {
  if (!current_) return std::nullopt;
  const auto hit = HitOf(*current_);
  if (hit->log_index != log_index) return std::nullopt;
  return *current_ - hit->before;
}

bool LogFind::SearchRows(int first, int last, qint64 budget_ms) {
  // The clock is read once per batch of rows: a row costs far less than a reading.
  constexpr int kRowsPerLook = 256;
  QElapsedTimer clock;
  clock.start();
  for (int row = first; row <= last; ++row) {
    // First true at the 256th row, so even a zero budget gets 255 rows done per slice. This row is
    // still unsearched and starts the next one.
    if ((row - first) % kRowsPerLook == kRowsPerLook - 1 && clock.elapsed() >= budget_ms) {
      searched_ = row;
      return false;
    }
    if (const std::size_t count = search_->Count(model_.Line(row).text)) {
      // Pushed before `total_` grows: lines with 2, 0 and 3 matches give hits with `before` 0 and
      // 2, and a total of 5.
      hits_.push_back(
          {static_cast<std::uint32_t>(model_.LogIndex(row)), static_cast<std::uint32_t>(total_)});
      total_ += count;
    }
    if (search_->TooComplex()) return false;
  }
  searched_ = std::max(searched_, last + 1);
  return true;
}

void LogFind::SearchAgain() {
  // Read before ForgetAll empties `hits_`. Only the line is kept, so its first match becomes
  // current even if a later one was.
  std::optional<std::size_t> kept_line;
  if (current_) kept_line = HitOf(*current_)->log_index;
  ForgetAll();
  wanted_line_ = kept_line;
  Continue();
}

void LogFind::ForgetAll() {
  slice_.stop();
  searching_ = false;
  hits_.clear();
  total_ = 0;
  searched_ = 0;
  current_.reset();
  wanted_line_.reset();
}

void LogFind::ForgetFrom(int row) {
  const std::size_t log_index = model_.LogIndex(row);
  while (!hits_.empty() && hits_.back().log_index >= log_index) {
    // Each dropped hit's `before` is the total without it, so nothing is recounted.
    total_ = hits_.back().before;
    hits_.pop_back();
  }
  searched_ = row;
}

std::vector<LogFind::Hit>::const_iterator LogFind::HitOf(std::size_t ordinal) const {
  // Finds the first hit that starts beyond `ordinal` and steps back one: with `before` values 0, 2
  // and 6, match 4 belongs to the second. The first hit starts at 0, so with any hits there is one
  // to step back to.
  const auto after = std::upper_bound(hits_.begin(), hits_.end(), ordinal,
                                      [](std::size_t n, const Hit& hit) { return n < hit.before; });
  return after - 1;
}

}  // namespace vantrel
