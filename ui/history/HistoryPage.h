// The "History" page (ui/history/): the project's recorded runs, a chart of a command's
// durations and errors over its last runs, and a chosen run's problems.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "history/RunHistory.h"

class QComboBox;
class QLabel;
class QListWidget;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class QChartView;

namespace vantrel {

// Reads the history when asked (Refresh): the runs of one project, newest first, as a table that
// sorts by any column and shows every command or one; under it the chart of the chosen command
// (its duration and its errors over its last runs) and the problems of the chosen run.
class HistoryPage : public QWidget {
  Q_OBJECT
 public:
  // The history must outlive the page.
  HistoryPage(RunHistory& history, QWidget* parent = nullptr);

  // Shows the runs of the project whose history key (HistoryProjectKey) is `key`; the chart
  // draws the command `title` (the one selected in the window) until another is chosen.
  void SetProject(const std::string& key, const std::string& title);
  // Reads the project's runs again.
  void Refresh();

  // How many runs the chart draws at most.
  static constexpr int kChartRuns = 50;

 private:
  void ShowRuns();
  void ShowChart(const std::string& title);
  void ShowProblems(std::int64_t run_id);
  // The title of the command the table's chosen row, else the command filter, names.
  std::string ChosenTitle() const;

  RunHistory& history_;
  std::string project_;
  std::string preferred_title_;
  std::vector<HistoryRun> runs_;
  QComboBox* commands_;
  QLabel* summary_;
  QStandardItemModel* model_;
  QSortFilterProxyModel* sorted_;
  QTableView* table_;
  QChartView* chart_;
  QListWidget* problems_;
};

}  // namespace vantrel
