#include "ui/log/LogFind.h"

#include <algorithm>
#include <variant>

#include "ui/log/LogView.h"

namespace vantrel {

LogFind::LogFind(LogModel& model, QObject* parent) : QObject(parent), model_(model) {
  // Rows are only ever added at the end; anything else is searched again from the start.
  connect(&model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) {
            if (!search_) return;
            if (first == searched_) {
              SearchRows(first, last);
              emit Changed();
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
            if (!search_ || top.row() >= searched_) return;
            ForgetFrom(top.row());
            SearchRows(top.row(), model_.rowCount() - 1);
            if (current_ && *current_ >= total_) {
              current_ = total_ > 0 ? std::optional<std::size_t>(total_ - 1) : std::nullopt;
            }
            emit Changed();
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
  SearchRows(0, model_.rowCount() - 1);
  const bool from_valid = from >= 0 && from < model_.rowCount();
  current_ = FirstFromLine(from_valid ? model_.LogIndex(from) : 0);
  emit Changed();
  return {};
}

void LogFind::Stop() {
  search_.reset();
  ForgetAll();
  emit Changed();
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

void LogFind::SearchRows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    if (const std::size_t count = search_->Count(model_.Line(row).text)) {
      hits_.push_back(
          {static_cast<std::uint32_t>(model_.LogIndex(row)), static_cast<std::uint32_t>(total_)});
      total_ += count;
    }
  }
  searched_ = std::max(searched_, last + 1);
}

void LogFind::SearchAgain() {
  std::optional<std::size_t> kept_line;
  if (current_) kept_line = HitOf(*current_)->log_index;
  ForgetAll();
  SearchRows(0, model_.rowCount() - 1);
  if (kept_line) current_ = FirstFromLine(*kept_line);
  emit Changed();
}

void LogFind::ForgetAll() {
  hits_.clear();
  total_ = 0;
  searched_ = 0;
  current_.reset();
}

void LogFind::ForgetFrom(int row) {
  const std::size_t log_index = model_.LogIndex(row);
  while (!hits_.empty() && hits_.back().log_index >= log_index) {
    total_ = hits_.back().before;
    hits_.pop_back();
  }
  searched_ = row;
}

std::vector<LogFind::Hit>::const_iterator LogFind::HitOf(std::size_t ordinal) const {
  const auto after = std::upper_bound(hits_.begin(), hits_.end(), ordinal,
                                      [](std::size_t n, const Hit& hit) { return n < hit.before; });
  return after - 1;
}

std::optional<std::size_t> LogFind::FirstFromLine(std::size_t log_index) const {
  if (hits_.empty()) return std::nullopt;
  auto hit = std::lower_bound(hits_.begin(), hits_.end(), log_index,
                              [](const Hit& h, std::size_t line) { return h.log_index < line; });
  if (hit == hits_.end()) hit = hits_.begin();
  return hit->before;
}

}  // namespace vantrel
