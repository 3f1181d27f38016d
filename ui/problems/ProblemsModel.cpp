/*
 * Turns the run's problem entries into a tree of files, the problems in them and the notes under
 * those, with rows found by numbers packed into index ids rather than by pointers. New entries
 * pass through two stages: TakeIn sorts them into groups, items and notes, then ShowTaken
 * announces them to views in batches on a timer. Until then they lie beyond the shown counts,
 * which are what rowCount reports. Reset rebuilds everything at once, for a new filter, a clearing
 * or a change that cannot be made in place. Entry numbers tie the tree to the run's entry list,
 * and so to the log.
 */
#include "ui/problems/ProblemsModel.h"

#include <algorithm>
#include <set>

#include "common/Text.h"
#include "editor/ErrorFileSearch.h"
#include "locate/ErrorNavigation.h"
#include "platform/FileSystem.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/SeverityIcon.h"

namespace vantrel {
namespace {

// A note's id: the flag, its group and its item.
constexpr quintptr kNoteFlag = quintptr{1} << 63;

// Errors and warnings can have notes beneath them; a note cannot, so the tree ends at three
// levels.
bool IsParentSeverity(ErrorSeverity severity) {
  return severity == ErrorSeverity::kError || severity == ErrorSeverity::kWarning;
}

// What a name's last separator leaves: the file's name, and its folders ("" when it has none).
std::pair<std::string_view, std::string_view> SplitName(std::string_view file) {
  // Either separator counts, whichever comes last: "src/ui\a.cpp" gives "a.cpp" and "src/ui".
  const std::size_t slash = file.find_last_of("/\\");
  if (slash == std::string_view::npos) return {file, {}};
  return {file.substr(slash + 1), file.substr(0, slash)};
}

QString Counted(std::size_t n, const char* word) {
  return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(word)).arg(n == 1 ? "" : "s");
}

// Sorting first is required, since std::unique drops only neighbouring repeats; the result is in
// ascending order.
void RemoveRepeats(std::vector<std::uint32_t>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

// Entries that exist before the model does are shown at once by the Reset at the end, without
// waiting for the timer; later ones arrive through the listener calls.
ProblemsModel::ProblemsModel(const OutputLog& log, RunProblems& problems, QObject* parent)
    : QAbstractItemModel(parent), log_(log), problems_(problems) {
  problems_.SetListener(this);
  show_timer_.setSingleShot(true);
  show_timer_.setInterval(kShowDelayMs);
  connect(&show_timer_, &QTimer::timeout, this, [this] { ShowTaken(); });
  Reset();
}

// The problems object is held by reference and must still be alive here; taking the listener away
// keeps it from calling a destroyed model.
ProblemsModel::~ProblemsModel() { problems_.SetListener(nullptr); }

// The id says where a row's parent is, and the row number does the rest: 0 for a file, group + 1
// for an item (so that group 0 differs from a file), and the flag with group and item for a note.
// These numbers stay valid while the tree grows, because groups and items are only appended
// between resets.
QModelIndex ProblemsModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0 || row >= rowCount(parent)) return {};
  if (!parent.isValid()) return createIndex(row, 0, quintptr{0});
  const quintptr id = parent.internalId();
  if (id == 0) return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
  if (id & kNoteFlag) return {};
  // The notes of item 5 in group 2 have the flag, 2 in the bits from 32 up and 5 in the low 32
  // bits. This needs a 64-bit quintptr.
  return createIndex(row, 0, kNoteFlag | ((id - 1) << 32) | static_cast<quintptr>(parent.row()));
}

// Undoes the packing of index(): a note of group 2, item 5 gives row 5 with id 3, which is that
// item's own index, and that in turn gives row 2 with id 0.
QModelIndex ProblemsModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  const quintptr id = child.internalId();
  if (id & kNoteFlag) {
    const auto group = static_cast<quintptr>((id & ~kNoteFlag) >> 32);
    const auto item = static_cast<int>(id & 0xffffffffu);
    return createIndex(item, 0, group + 1);
  }
  return createIndex(static_cast<int>(id - 1), 0, quintptr{0});
}

// Counts what views have been told of, not what is stored. Returning the full sizes would reveal
// rows before beginInsertRows has announced them.
int ProblemsModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(shown_groups_);
  const quintptr id = parent.internalId();
  if (id == 0) return static_cast<int>(groups_[static_cast<std::size_t>(parent.row())].shown_items);
  if (id & kNoteFlag) return 0;
  return static_cast<int>(
      groups_[id - 1].items[static_cast<std::size_t>(parent.row())].shown_notes);
}

int ProblemsModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ProblemsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const quintptr id = index.internalId();
  if (id == 0) {
    const Group& group = groups_[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole: {
        // Kinds with a count of zero are left out, as in "a.cpp  src  (1 error, 2 notes)". The
        // counts include entries taken in but not yet shown.
        QStringList counts;
        if (group.errors) counts << Counted(group.errors, "error");
        if (group.warnings) counts << Counted(group.warnings, "warning");
        if (group.notes) counts << Counted(group.notes, "note");
        QString text = group.name;
        if (!group.folder.isEmpty()) text += QStringLiteral("  ") + group.folder;
        return text + QStringLiteral("  (") + counts.join(QStringLiteral(", ")) + QLatin1Char(')');
      }
      case Qt::ToolTipRole:
        return group.folder.isEmpty() ? group.name : group.folder + QLatin1Char('/') + group.name;
      default:
        return {};
    }
  }
  std::size_t entry_index;
  if (id & kNoteFlag) {
    const Group& group = groups_[(id & ~kNoteFlag) >> 32];
    const Item& item = group.items[id & 0xffffffffu];
    entry_index = notes_[item.first_note + static_cast<std::size_t>(index.row())];
  } else {
    entry_index = groups_[id - 1].items[static_cast<std::size_t>(index.row())].entry;
  }
  const RunProblems::Entry& entry = problems_.Entries()[entry_index];
  switch (role) {
    case Qt::DisplayRole: {
      const OutputLog::Line line = log_[entry.line];
      const TFileErrorView& place = *line.error;
      // The message may start at or past the end of the line's text, where substr could throw, so
      // that case counts as an empty message and the whole line is used instead.
      std::string_view message =
          TrimBlanks(place.MessageStart < line.text.size() ? line.text.substr(place.MessageStart)
                                                           : std::string_view());
      if (message.empty()) message = TrimBlanks(line.text);
      QString text = QString::number(place.SourceLine);
      if (place.SourceColumn > 0) text += QLatin1Char(':') + QString::number(place.SourceColumn);
      text += QStringLiteral("  ") + ToQt(message);
      if (entry.hidden) text += QStringLiteral("  (hidden by the filter)");
      return text;
    }
    case Qt::ToolTipRole:
      return ToQt(log_[entry.line].text);
    case Qt::DecorationRole:
      return SeverityIcon(entry.severity);
    case kLineRole:
      return QVariant::fromValue<qulonglong>(entry.line);
    case kNewRole:
      return entry.is_new;
    default:
      return {};
  }
}

void ProblemsModel::SetFilter(const Filter& filter) {
  // An equal filter must not reach Reset, which would make views drop their selection and expanded
  // rows for nothing.
  if (filter == filter_) return;
  filter_ = filter;
  Reset();
}

bool ProblemsModel::Passes(const RunProblems::Entry& entry) const {
  if (entry.severity == ErrorSeverity::kError && !filter_.errors) return false;
  if (entry.severity == ErrorSeverity::kWarning && !filter_.warnings) return false;
  if (entry.severity == ErrorSeverity::kNote && !filter_.notes) return false;
  if (filter_.new_only && !entry.is_new) return false;
  // The text is looked for last, since it needs the log line and conversions to QString. It may
  // stand in the line or in the file name alone.
  if (filter_.text.isEmpty()) return true;
  const OutputLog::Line line = log_[entry.line];
  return ToQt(line.text).contains(filter_.text, Qt::CaseInsensitive) ||
         ToQt(line.error->SourceFile).contains(filter_.text, Qt::CaseInsensitive);
}

// Called before the filter is applied, so the totals cover entries that the filter keeps out of
// the tree.
void ProblemsModel::CountEntry(const RunProblems::Entry& entry) {
  if (entry.severity == ErrorSeverity::kError) ++counts_.errors;
  if (entry.severity == ErrorSeverity::kWarning) ++counts_.warnings;
  if (entry.severity == ErrorSeverity::kNote) ++counts_.notes;
  if (entry.is_new) ++counts_.fresh;
}

std::string ProblemsModel::FolderOf(const TFileErrorView& place) {
  // A relative name is the file in the folder the build worked in: make's and ninja's folders
  // that hold it (the one entered last when several do), else the start folder.
  if (platform::IsRootedPath(place.SourceFile)) return {};
  // The answer depends on both the start folder and the name, so both form the cache key. It is
  // kept until Reset, sparing a folder search for each further problem in the same file.
  std::string key(place.StartDir);
  key += kFolderEnd;
  key += place.SourceFile;
  const auto known = folder_of_.find(key);
  if (known != folder_of_.end()) return known->second;
  const StartFolders folders = SplitStartDir(place.StartDir);
  std::string folder = folders.start;
  if (!folders.tool.empty()) {
    const std::vector<std::string> holding = ToolFoldersHolding(folders, place.SourceFile);
    folder = holding.empty() ? folders.tool.front() : holding.front();
  }
  folder_of_.emplace(std::move(key), folder);
  return folder;
}

// The same relative name in two build folders gives two keys, hence two groups. A rooted name has
// an empty folder and is told apart by the name alone.
std::string ProblemsModel::GroupKey(const RunProblems::Entry& entry, std::string* folder) {
  const TFileErrorView place = *log_[entry.line].error;
  std::string key = FolderOf(place);
  if (folder) *folder = key;
  key += kFolderEnd;
  key += place.SourceFile;
  return key;
}

std::size_t ProblemsModel::GroupFor(const RunProblems::Entry& entry) {
  const TFileErrorView place = *log_[entry.line].error;
  std::string folder;
  std::string key = GroupKey(entry, &folder);
  // The new group's number is the current size, which holds because the group is appended below
  // before anything else can be. The key is copied into the map here, so it can be moved into the
  // group afterwards.
  const auto [found, added] =
      group_of_.try_emplace(key, static_cast<std::uint32_t>(groups_.size()));
  if (added) {
    const auto [name, folders] = SplitName(place.SourceFile);
    Group group;
    group.key = std::move(key);
    group.name = ToQt(name);
    group.folder = ToQt(folder) + ToQt(folders);
    // Trailing separators go, but a lone "/" stays, so that the root folder does not turn into an
    // empty name.
    while (group.folder.size() > 1 &&
           (group.folder.endsWith(QLatin1Char('/')) || group.folder.endsWith(QLatin1Char('\\')))) {
      group.folder.chop(1);
    }
    groups_.push_back(std::move(group));
  }
  return found->second;
}

// Adds exactly one place per entry, in entry order, so place_of_entry_ can be indexed by entry
// number. It changes no shown count and emits nothing; a caller must follow with ShowTaken,
// directly or by the timer, or finish the showing itself as Reset does.
void ProblemsModel::TakeIn() {
  const std::deque<RunProblems::Entry>& entries = problems_.Entries();
  for (; taken_ < entries.size(); ++taken_) {
    const RunProblems::Entry& entry = entries[taken_];
    last_taken_ = entry;
    CountEntry(entry);
    const bool parent = IsParentSeverity(entry.severity);
    if (!Passes(entry)) {
      // Notes after a filtered-out error or warning must not join the problem before it. With no
      // parent they become items of their own, in the group of their own file.
      if (parent) last_parent_.reset();
      place_of_entry_.push_back({kNowhere, 0, 0});
      continue;
    }
    if (entry.severity == ErrorSeverity::kNote && last_parent_) {
      // The note goes under its problem even when it names another file, so it counts in the
      // parent's group and GroupFor is not asked.
      const auto [g, i] = *last_parent_;
      Group& group = groups_[g];
      Item& item = group.items[i];
      // The item is the one made last, so its notes stay together at the end of notes_.
      if (item.note_count == 0) item.first_note = static_cast<std::uint32_t>(notes_.size());
      place_of_entry_.push_back({g, i, static_cast<std::int32_t>(item.note_count)});
      notes_.push_back(static_cast<std::uint32_t>(taken_));
      ++item.note_count;
      ++group.notes;
      // Growth is recorded only for an item already on show; otherwise the item's notes come along
      // when the item itself is inserted.
      if (g < shown_groups_ && i < group.shown_items) grown_items_.emplace_back(g, i);
      continue;
    }
    const auto g = static_cast<std::uint32_t>(GroupFor(entry));
    Group& group = groups_[g];
    const auto i = static_cast<std::uint32_t>(group.items.size());
    place_of_entry_.push_back({g, i, -1});
    group.items.push_back({static_cast<std::uint32_t>(taken_), 0, 0, 0});
    if (entry.severity == ErrorSeverity::kError) ++group.errors;
    if (entry.severity == ErrorSeverity::kWarning) ++group.warnings;
    if (entry.severity == ErrorSeverity::kNote) ++group.notes;
    last_parent_.reset();
    if (parent) last_parent_.emplace(g, i);
    // This skips repeats in a row only. Files that alternate, as 1, 2, 1, are still listed twice
    // until ShowTaken removes the repeats.
    if (g < shown_groups_ && (grown_groups_.empty() || grown_groups_.back() != g)) {
      grown_groups_.push_back(g);
    }
  }
}

// Announces in three steps: new items in shown files, new notes under shown items, then new files
// with all they hold. Each shown count is raised between beginInsertRows and endInsertRows, as Qt
// requires. The next delay grows by 1 ms per 200 shown entries: 20,000 add 100 ms, and from
// 180,000 on it stays at 900 ms extra.
void ProblemsModel::ShowTaken() {
  show_timer_.stop();
  RemoveRepeats(grown_groups_);
  for (const std::uint32_t g : grown_groups_) {
    Group& group = groups_[g];
    const QModelIndex parent = createIndex(static_cast<int>(g), 0, quintptr{0});
    if (group.shown_items < group.items.size()) {
      beginInsertRows(parent, static_cast<int>(group.shown_items),
                      static_cast<int>(group.items.size()) - 1);
      // The new items' notes are counted as shown within the same insertion, so they need no
      // announcement of their own.
      for (std::size_t i = group.shown_items; i < group.items.size(); ++i) {
        group.items[i].shown_notes = group.items[i].note_count;
        shown_entries_ += 1 + group.items[i].note_count;
      }
      group.shown_items = group.items.size();
      endInsertRows();
    }
    // The file's label contains its counts, so it must be drawn again whenever its contents grow.
    emit dataChanged(parent, parent, {Qt::DisplayRole});
  }
  std::sort(grown_items_.begin(), grown_items_.end());
  grown_items_.erase(std::unique(grown_items_.begin(), grown_items_.end()), grown_items_.end());
  for (const auto& [g, i] : grown_items_) {
    Item& item = groups_[g].items[i];
    if (item.shown_notes == item.note_count) continue;
    beginInsertRows(createIndex(static_cast<int>(i), 0, quintptr{g} + 1),
                    static_cast<int>(item.shown_notes), static_cast<int>(item.note_count) - 1);
    shown_entries_ += item.note_count - item.shown_notes;
    item.shown_notes = item.note_count;
    endInsertRows();
    const QModelIndex group = createIndex(static_cast<int>(g), 0, quintptr{0});
    emit dataChanged(group, group, {Qt::DisplayRole});
  }
  if (shown_groups_ < groups_.size()) {
    beginInsertRows({}, static_cast<int>(shown_groups_), static_cast<int>(groups_.size()) - 1);
    for (std::size_t g = shown_groups_; g < groups_.size(); ++g) {
      Group& group = groups_[g];
      for (Item& item : group.items) {
        item.shown_notes = item.note_count;
        shown_entries_ += 1 + item.note_count;
      }
      group.shown_items = group.items.size();
    }
    shown_groups_ = groups_.size();
    endInsertRows();
  }
  grown_groups_.clear();
  grown_items_.clear();
  // A long list is laid out again by its view at each showing: the longer, the less often.
  show_timer_.setInterval(kShowDelayMs +
                          static_cast<int>(std::min<std::size_t>(shown_entries_ / 200, 900)));
}

// For callers that need the tree complete now, such as before looking up the row of a line that
// has just arrived.
void ProblemsModel::ShowPending() {
  if (taken_ < problems_.Entries().size()) TakeIn();
  ShowTaken();
}

// Everything derived from the entries is dropped and built again between beginResetModel and
// endResetModel, so views see no state in between.
void ProblemsModel::Reset() {
  show_timer_.stop();
  beginResetModel();
  groups_.clear();
  group_of_.clear();
  folder_of_.clear();
  notes_.clear();
  place_of_entry_.clear();
  shown_entries_ = 0;
  grown_groups_.clear();
  grown_items_.clear();
  last_parent_.reset();
  counts_ = {};
  taken_ = 0;
  // With no group on show, TakeIn records no growth; the loop after it marks all as shown in one
  // go, without row insertions.
  shown_groups_ = 0;
  TakeIn();
  for (Group& group : groups_) {
    for (Item& item : group.items) {
      item.shown_notes = item.note_count;
      shown_entries_ += 1 + item.note_count;
    }
    group.shown_items = group.items.size();
  }
  shown_groups_ = groups_.size();
  show_timer_.setInterval(kShowDelayMs);
  grown_groups_.clear();
  grown_items_.clear();
  endResetModel();
  emit CountsChanged();
}

// Handles a changed last entry without a reset, provided it keeps its place in the tree. Returns
// false before emitting anything when it cannot, and the caller then rebuilds. Severity and
// newness must be unchanged, so the totals need no correction.
bool ProblemsModel::ChangeLastInPlace() {
  const std::deque<RunProblems::Entry>& entries = problems_.Entries();
  if (taken_ == 0 || entries.size() != taken_) return false;
  const RunProblems::Entry& now = entries[taken_ - 1];
  // The list already holds the changed entry, so the former state has to come from the copy TakeIn
  // kept.
  const RunProblems::Entry& was = last_taken_;
  if (now.line != was.line || now.severity != was.severity || now.is_new != was.is_new ||
      now.hidden != was.hidden) {
    return false;
  }
  const Place& place = place_of_entry_.back();
  // The changed text may pass the filter where the old did not, or the reverse; the row would then
  // have to appear or go.
  if (Passes(now) != (place.group != kNowhere)) return false;
  if (place.group == kNowhere) return true;
  // Only an item's file decides its group. A note stays under its parent whatever file it names
  // now.
  if (place.note < 0) {
    // The same file: the same group (looked up, never added).
    const auto group = group_of_.find(GroupKey(now));
    if (group == group_of_.end() || group->second != place.group) return false;
  }
  last_taken_ = now;
  const QModelIndex shown = IndexOfLine(now.line);
  // An entry still waiting for the timer has no valid index and needs no signal: it will be read
  // with its new text when shown.
  if (shown.isValid()) emit dataChanged(shown, shown);
  return true;
}

void ProblemsModel::ProblemsChanged(std::size_t from) {
  // The entry of the log's last line changed (a line joined onto it, a redrawn line). Mostly
  // only its text did, and it stays where it is; otherwise, rarely, everything is taken in again
  // (the tree would have to give up a place it has shown).
  if (from + 1 == taken_ && ChangeLastInPlace()) return;
  // Entries from `from` on were already taken in and may have changed, and single ones cannot be
  // taken out again.
  if (from < taken_) {
    Reset();
    return;
  }
  TakeIn();
  // A running timer is left alone: restarting it at each change would put off the showing for as
  // long as output keeps coming.
  if (!show_timer_.isActive()) show_timer_.start();
  emit CountsChanged();
}

void ProblemsModel::ProblemsCleared() { Reset(); }

// Gives an invalid index for a line with no entry, one filtered out, or one not shown yet. The
// group, item and note are checked in that order, as each can be waiting while the level above is
// on show.
QModelIndex ProblemsModel::IndexOfLine(std::size_t line) const {
  const std::optional<std::size_t> entry = problems_.EntryOf(line);
  if (!entry || *entry >= place_of_entry_.size()) return {};
  const Place& place = place_of_entry_[*entry];
  if (place.group == kNowhere || place.group >= shown_groups_) return {};
  const Group& group = groups_[place.group];
  if (place.item >= group.shown_items) return {};
  if (place.note < 0) {
    return createIndex(static_cast<int>(place.item), 0, quintptr{place.group} + 1);
  }
  if (static_cast<std::uint32_t>(place.note) >= group.items[place.item].shown_notes) return {};
  return createIndex(static_cast<int>(place.note), 0,
                     kNoteFlag | (quintptr{place.group} << 32) | place.item);
}

std::string ProblemsModel::CopyLine(std::size_t entry) const {
  const OutputLog::Line line = log_[problems_.Entries()[entry].line];
  return GnuErrorLine(line.text, *line.error, line.error->SourceFile);
}

// A file stands for its shown items and an item for its shown notes too, while a note stands for
// itself. The set drops doubles, as when a file and one of its items are both chosen, and puts the
// lines in entry order rather than in the order of choosing.
std::string ProblemsModel::CopyText(const QModelIndexList& chosen) const {
  std::set<std::size_t> entries;
  const auto add_item = [&](const Item& item) {
    entries.insert(item.entry);
    for (std::uint32_t n = 0; n < item.shown_notes; ++n)
      entries.insert(notes_[item.first_note + n]);
  };
  for (const QModelIndex& index : chosen) {
    if (!index.isValid()) continue;
    const quintptr id = index.internalId();
    if (id == 0) {
      const Group& group = groups_[static_cast<std::size_t>(index.row())];
      for (std::size_t i = 0; i < group.shown_items; ++i) add_item(group.items[i]);
    } else if (id & kNoteFlag) {
      const Group& group = groups_[(id & ~kNoteFlag) >> 32];
      const Item& item = group.items[id & 0xffffffffu];
      entries.insert(notes_[item.first_note + static_cast<std::size_t>(index.row())]);
    } else {
      add_item(groups_[id - 1].items[static_cast<std::size_t>(index.row())]);
    }
  }
  std::string text;
  for (const std::size_t entry : entries) text += CopyLine(entry) + '\n';
  return text;
}

}  // namespace vantrel
