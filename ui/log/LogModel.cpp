#include "ui/log/LogModel.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/ErrorFileSearch.h"
#include "ui/widgets/QtText.h"

namespace vantrel {
namespace {

bool IsHidden(const OutputLog::Line& line) { return line.error && line.error->Hidden; }
bool IsLocated(const OutputLog::Line& line) { return line.error && line.error->Located(); }

// The severity of a line that names a file; kNone for any other.
ErrorSeverity LocatedSeverity(const OutputLog::Line& line) {
  return IsLocated(line) ? line.error->Severity : ErrorSeverity::kNone;
}

}  // namespace

LogModel::LogModel(OutputLog& log, QObject* parent) : QAbstractListModel(parent), log_(log) {
  log_.SetListener(this);
  LinesAppended(0);
}

LogModel::~LogModel() { log_.SetListener(nullptr); }

std::array<bool, LogModel::kSets> LogModel::SetsOf(bool hidden, bool located) {
  return {true, !hidden, located, located && !hidden};
}

int LogModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(ShownRows(Set()));
}

QModelIndex LogModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0 || parent.isValid() || row >= rowCount()) return {};
  return createIndex(row, 0);
}

std::size_t LogModel::LogIndex(int row) const {
  const RowSet set = Set();
  return set == kAll ? static_cast<std::size_t>(row) : List(set)[static_cast<std::size_t>(row)];
}

int LogModel::RowAtOrAfter(std::size_t log_index) const {
  const RowSet set = Set();
  if (set == kAll) return static_cast<int>(std::min(log_index, shown_));
  const std::deque<std::uint32_t>& list = List(set);
  const auto shown_end = list.begin() + static_cast<std::ptrdiff_t>(ShownRows(set));
  return static_cast<int>(std::lower_bound(list.begin(), shown_end, log_index) - list.begin());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(Line(index.row()).text);
    case Qt::ToolTipRole: {
      // The location hint, for lines that name a line of a source file.
      const std::optional<TFileErrorView> record = Line(index.row()).error;
      if (!record || record->SourceLine == 0) return {};
      QString hint =
          ToQt(record->SourceFile) + QStringLiteral(" @ ") + QString::number(record->SourceLine);
      if (record->SourceColumn > 0)
        hint += QLatin1Char(':') + QString::number(record->SourceColumn);
      // Under make -j a name may be in more than one of the folders entered: say which opens.
      if (record->StartDir.find(kFolderEnd) != std::string_view::npos) {
        const std::vector<std::string> holding =
            ToolFoldersHolding(SplitStartDir(record->StartDir), record->SourceFile);
        if (holding.size() > 1) {
          hint += QStringLiteral(
                      "\nIn %1 of the folders the build was working in; opens the one "
                      "entered last, %2")
                      .arg(holding.size())
                      .arg(ToQt(holding.front()));
        }
      }
      return hint;
    }
    case kSeverityRole: {
      const ErrorSeverity severity = LocatedSeverity(Line(index.row()));
      if (severity == ErrorSeverity::kNone) return {};
      return static_cast<int>(severity);
    }
    case kNewRole:
      return problems_ && problems_->IsNew(LogIndex(index.row()));
    default:
      return {};
  }
}

bool LogModel::Rebuild() {
  const RowSet set = Set();
  const std::size_t rows = set == kAll ? taken_ : List(set).size();
  const std::size_t shown = ShownRows(set);
  const bool adding = rows > shown;
  if (adding) {
    beginInsertRows(QModelIndex(), static_cast<int>(shown), static_cast<int>(rows) - 1);
  }
  shown_ = taken_;
  for (std::size_t list = 0; list < kLists; ++list) shown_in_[list] = lists_[list].size();
  widest_shown_ = widest_taken_;
  counts_shown_ = counts_taken_;
  if (adding) endInsertRows();
  return adding;
}

void LogModel::Reset(const std::function<void()>& change) {
  beginResetModel();
  change();
  endResetModel();
}

void LogModel::SetFiltered(bool filtered) {
  if (filtered != filtered_) Reset([&] { filtered_ = filtered; });
}

void LogModel::SetErrorsOnly(bool errors_only) {
  if (errors_only != errors_only_) Reset([&] { errors_only_ = errors_only; });
}

void LogModel::SetMeasure(Measure measure) {
  measure_ = std::move(measure);
  widest_shown_ = {};
  // Only the lines taken in are measured again; the lists already hold them.
  TakeIn(0, shown_, widest_shown_, false);
  widest_taken_ = widest_shown_;
  TakeIn(shown_, taken_, widest_taken_, false);
}

void LogModel::TakeIn(std::size_t from, std::size_t to, Widest& widest, bool keep) {
  for (std::size_t i = from; i < to; ++i) {
    const OutputLog::Line line = log_[i];
    const bool hidden = IsHidden(line);
    const std::array<bool, kSets> sets = SetsOf(hidden, IsLocated(line));
    if (keep) {
      for (std::size_t list = 0; list < kLists; ++list) {
        if (sets[list + 1]) lists_[list].push_back(static_cast<std::uint32_t>(i));
      }
      last_severity_ = LocatedSeverity(line);
      last_hidden_ = hidden;
      counts_taken_.all.Count(last_severity_);
      if (!hidden) counts_taken_.unhidden.Count(last_severity_);
    }
    if (!measure_) continue;
    const int width = measure_(line.text);
    for (std::size_t set = 0; set < kSets; ++set) {
      if (sets[set]) widest[set] = std::max(widest[set], width);
    }
  }
}

void LogModel::LinesAppended(std::size_t first) {
  // Sorted and measured now, in the hand-over that brought them, so that a rebuild only has
  // to announce them; they show at the next Rebuild.
  TakeIn(std::max(first, taken_), log_.size(), widest_taken_, true);
  taken_ = log_.size();
}

void LogModel::LineChanged(std::size_t index) {
  if (index >= taken_) return;  // taken in with its new text later
  const OutputLog::Line line = log_[index];
  const bool hidden = IsHidden(line);
  const std::array<bool, kSets> sets = SetsOf(hidden, IsLocated(line));
  const bool shown = index < shown_;
  // Only the last line is ever replaced. A new version may have a place where the last had
  // none (or the other way round), or another filter outcome (a redrawn line): it is counted
  // and listed again, and its row comes or goes where the set shown changes.
  if (index + 1 == taken_) {
    const ErrorSeverity severity = LocatedSeverity(line);
    for (Counts* counts : {&counts_taken_, shown ? &counts_shown_ : nullptr}) {
      if (!counts) continue;
      counts->all.Uncount(last_severity_);
      counts->all.Count(severity);
      if (!last_hidden_) counts->unhidden.Uncount(last_severity_);
      if (!hidden) counts->unhidden.Count(severity);
    }
    last_severity_ = severity;
    last_hidden_ = hidden;
    for (std::size_t list = 0; list < kLists; ++list) {
      std::deque<std::uint32_t>& listed = lists_[list];
      const bool was = !listed.empty() && listed.back() == index;
      if (was == sets[list + 1]) continue;
      const bool row_shown = shown && list + 1 == Set();
      const int row = static_cast<int>(shown_in_[list]) - (was ? 1 : 0);
      if (row_shown && was) beginRemoveRows(QModelIndex(), row, row);
      if (row_shown && !was) beginInsertRows(QModelIndex(), row, row);
      if (was) {
        listed.pop_back();
      } else {
        listed.push_back(static_cast<std::uint32_t>(index));
      }
      if (shown && was) --shown_in_[list];
      if (shown && !was) ++shown_in_[list];
      if (row_shown && was) endRemoveRows();
      if (row_shown && !was) endInsertRows();
    }
  }
  // A line joined onto it makes it longer, so the widest stays a maximum of measured widths
  // and no other line needs measuring again; a shorter redrawn version leaves it as it was.
  const int width = measure_ ? measure_(line.text) : 0;
  for (Widest* widest : {&widest_taken_, shown ? &widest_shown_ : nullptr}) {
    if (!widest) continue;
    for (std::size_t set = 0; set < kSets; ++set) {
      if (sets[set]) (*widest)[set] = std::max((*widest)[set], width);
    }
  }
  if (!shown || !sets[Set()]) return;
  const int row = RowAtOrAfter(index);
  emit dataChanged(createIndex(row, 0), createIndex(row, 0));
}

void LogModel::Cleared() {
  Reset([this] {
    for (auto& list : lists_) list = {};
    taken_ = shown_ = 0;
    shown_in_ = {};
    widest_taken_ = widest_shown_ = {};
    counts_taken_ = counts_shown_ = {};
    last_severity_ = ErrorSeverity::kNone;
    last_hidden_ = false;
  });
}

}  // namespace vantrel
