// The problems list (ui/problems/): every located line of the log, grouped by file, with its
// severity, place and message, filtered by severity, by "new" and by text.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/OutputLog.h"
#include "output/RunProblems.h"

namespace vantrel {

// The located lines of the log as a tree: a file (its name, its folder and its counts), under it
// each error and warning in log order, and under those the notes that followed them (a note with
// no error or warning before it stands for itself). Kept up as lines arrive: what came is taken
// into the tree at once and shown within a tenth of a second, in one insertion per file, so that
// a burst of a hundred thousand problems costs few insertions.
class ProblemsModel : public QAbstractItemModel, private RunProblems::Listener {
  Q_OBJECT
 public:
  // The log line of an entry (qulonglong); none for a file.
  static constexpr int kLineRole = Qt::UserRole + 1;
  // True for an entry its command's last run did not report.
  static constexpr int kNewRole = Qt::UserRole + 2;
  // How long news wait to be shown, so that a burst is shown at once.
  static constexpr int kShowDelayMs = 100;

  struct Filter {
    bool errors = true;
    bool warnings = true;
    bool notes = true;
    bool new_only = false;
    QString text;  // in the message or the file name, without regard to letter case
    bool operator==(const Filter&) const = default;
  };
  // Of every entry, whatever the filter.
  struct Counts {
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
    std::size_t fresh = 0;
  };

  // Becomes the listener of `problems`; `log` and `problems` must outlive the model.
  ProblemsModel(const OutputLog& log, RunProblems& problems, QObject* parent = nullptr);
  ~ProblemsModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void SetFilter(const Filter& filter);
  const Filter& CurrentFilter() const { return filter_; }
  const Counts& AllCounts() const { return counts_; }
  // The entries the tree shows (files not counted).
  std::size_t ShownEntries() const { return shown_entries_; }
  // Shows what came since the last showing now rather than after kShowDelayMs.
  void ShowPending();

  // The row of log line `line`, when it is shown; invalid otherwise.
  QModelIndex IndexOfLine(std::size_t line) const;
  // "file:line:col: severity: message", a line each, of the chosen entries (a file stands for
  // its entries, an entry for its notes), in log order, each once.
  std::string CopyText(const QModelIndexList& chosen) const;

 signals:
  // The counts changed (new entries, a clear).
  void CountsChanged();

 private:
  // Few numbers an entry, so that a list of a hundred thousand problems stays small.
  struct Item {
    std::uint32_t entry;       // into RunProblems::Entries()
    std::uint32_t first_note;  // into notes_: an item's notes stand together there
    std::uint32_t note_count;
    std::uint32_t shown_notes;
  };
  struct Group {
    std::string key;
    QString name;    // the file's name
    QString folder;  // the folder the file is in, as far as the line tells
    std::deque<Item> items;
    std::size_t shown_items = 0;
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
  };
  // Where an entry is in the tree; group kNowhere when the filter leaves it out.
  struct Place {
    std::uint32_t group;
    std::uint32_t item;
    std::int32_t note;  // -1: the item itself
  };
  static constexpr std::uint32_t kNowhere = 0xffffffffu;

  void ProblemsChanged(std::size_t from) override;
  void ProblemsCleared() override;
  // Takes entries [taken_, end) into the tree (not shown yet).
  void TakeIn();
  // Shows what was taken in since the last showing.
  void ShowTaken();
  // Takes every entry in again under the current filter.
  void Reset();
  bool Passes(const RunProblems::Entry& entry) const;
  void CountEntry(const RunProblems::Entry& entry);
  std::size_t GroupFor(const RunProblems::Entry& entry);
  // The key of an entry's group: its file's folder and name.
  std::string GroupKey(const RunProblems::Entry& entry, std::string* folder = nullptr);
  // The last entry taken in changed in a way that leaves its place in the tree as it is (its
  // text grew, say): it is shown again where it is. False, having done nothing, otherwise.
  bool ChangeLastInPlace();
  // The folder a relatively named file is in, ending with the path delimiter; empty for a
  // rooted name or one looked for under the source paths.
  std::string FolderOf(const TFileErrorView& place);
  // One entry's line as the copy writes it.
  std::string CopyLine(std::size_t entry) const;

  const OutputLog& log_;
  RunProblems& problems_;
  Filter filter_;
  Counts counts_;
  std::vector<Group> groups_;
  std::size_t shown_groups_ = 0;
  std::unordered_map<std::string, std::uint32_t> group_of_;
  // FolderOf's answers by the place's folders and name: each looks at the disk once.
  std::unordered_map<std::string, std::string> folder_of_;
  // The entry indexes of the notes, by item (Item::first_note); the place of every entry taken in.
  std::deque<std::uint32_t> notes_;
  std::deque<Place> place_of_entry_;
  // The groups and items that have entries taken in but not shown.
  std::vector<std::uint32_t> grown_groups_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> grown_items_;
  // The error or warning taken in last, which the notes after it fold under.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> last_parent_;
  // The last entry taken in, as it was then.
  RunProblems::Entry last_taken_{};
  std::size_t taken_ = 0;  // entries taken in (or passed over by the filter)
  std::size_t shown_entries_ = 0;
  QTimer show_timer_;
};

}  // namespace vantrel
