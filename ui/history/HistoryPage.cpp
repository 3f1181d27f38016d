/*
 * Shows one project's recorded runs in a sortable table, with a chart of one command's durations
 * and errors and a list of one run's problems below it. Refresh copies the runs from the history
 * into runs_, and ShowRuns rebuilds the table, the command filter and the chart from that copy;
 * the problems are asked of the history for one run at a time. A new filter entry or a new current
 * row redraws the chart through ChosenTitle, which settles whose runs it draws. Row numbers coming
 * from the table are those of the sorted and filtered proxy, so cells are looked up through
 * sorted_ and not model_.
 */
#include "ui/history/HistoryPage.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <set>

#include "common/TimeText.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/SeverityIcon.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

// The order is shared with the header labels in the constructor and the cells ShowRuns appends; a
// new column must go into all three at the same place, before kColumns, which is the count.
enum Column { kStarted, kCommand, kResult, kDuration, kErrors, kWarnings, kNotes, kColumns };

// The value the table sorts a column by.
constexpr int kSortRole = Qt::UserRole + 1;
// Set on the kStarted cell of a row and on no other, so the id has to be read from that column.
constexpr int kRunIdRole = Qt::UserRole + 2;

// The raw value under kSortRole makes numbers sort as numbers: 9 errors come before 10, whereas
// the texts would put "10" before "9".
QStandardItem* Cell(const QString& text, const QVariant& sort_value) {
  auto* item = new QStandardItem(text);
  item->setData(sort_value, kSortRole);
  item->setEditable(false);
  return item;
}

// A failed run with exit code 2 reads "failed (code 2)"; other results show their stored word. The
// table sorts the column by this same text.
QString ResultWords(const HistoryRun& run) {
  if (run.result == kRunFailed) return QStringLiteral("failed (code %1)").arg(run.exit_code);
  return ToQt(run.result);
}

// Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
bool DarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < 128;
}

}  // namespace

// Builds the widgets and their connections but reads no runs; the table stays empty until
// SetProject or Refresh. The widgets and models have this page as their parent, which deletes
// them.
HistoryPage::HistoryPage(RunHistory& history, QWidget* parent)
    : QWidget(parent),
      history_(history),
      commands_(Named(new QComboBox(this), "HistoryCommandFilter",
                      QStringLiteral("Show the runs of every command or of one"))),
      summary_(Named(new QLabel(this), "HistorySummary")),
      model_(new QStandardItemModel(0, kColumns, this)),
      sorted_(new QSortFilterProxyModel(this)),
      table_(Named(new QTableView(this), "HistoryTable")),
      chart_(Named(new QChartView(this), "HistoryChart")),
      problems_(Named(new QListWidget(this), "HistoryProblems",
                      QStringLiteral("The problems of the chosen run"))) {
  setObjectName(QStringLiteral("HistoryTab"));
  model_->setHorizontalHeaderLabels({QStringLiteral("Started"), QStringLiteral("Command"),
                                     QStringLiteral("Result"), QStringLiteral("Duration"),
                                     QStringLiteral("Errors"), QStringLiteral("Warnings"),
                                     QStringLiteral("Notes")});
  sorted_->setSourceModel(model_);
  sorted_->setSortRole(kSortRole);
  // The proxy tests the command title alone, so a filter text that also occurs in another column
  // does not let a row through.
  sorted_->setFilterKeyColumn(kCommand);
  table_->setModel(sorted_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(kStarted, Qt::DescendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  chart_->setRenderHint(QPainter::Antialiasing);
  problems_->setIconSize(QSize(16, 16));
  chart_->setMinimumHeight(160);

  auto* filter_row = new QHBoxLayout;
  filter_row->addWidget(new QLabel(QStringLiteral("Command:"), this));
  filter_row->addWidget(commands_, 1);
  filter_row->addWidget(summary_, 1);
  auto* lower = new QSplitter(Qt::Horizontal, this);
  lower->addWidget(chart_);
  lower->addWidget(problems_);
  // Proportions, scaled to the room the page has when it shows.
  lower->setSizes({3000, 2000});
  auto* split = Named(new QSplitter(Qt::Vertical, this), "HistorySplitter");
  split->addWidget(table_);
  split->addWidget(lower);
  split->setSizes({1000, 1200});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(filter_row);
  layout->addWidget(split, 1);

  // Entry 0 stands for every command and -1 for no entry; both give an empty filter, which lets
  // all rows pass. The filter is set before ChosenTitle is asked, because filtering can change the
  // table's current row.
  connect(commands_, &QComboBox::currentIndexChanged, this, [this] {
    const QString title = commands_->currentIndex() <= 0 ? QString() : commands_->currentText();
    sorted_->setFilterFixedString(title);
    ShowChart(ChosenTitle());
  });
  // setModel gives the table a new selection model, so this connection has to come after it.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The current row becomes invalid when the table is emptied, as ShowRuns does; there
            // is no run to show then.
            if (!current.isValid()) return;
            const QModelIndex cell = sorted_->index(current.row(), kStarted);
            ShowProblems(cell.data(kRunIdRole).toLongLong());
            ShowChart(ChosenTitle());
          });
}

void HistoryPage::SetProject(const std::string& key, const std::string& title) {
  // Stored before Refresh, which ends in ChosenTitle reading it.
  preferred_title_ = title;
  project_ = key;
  Refresh();
}

void HistoryPage::Refresh() {
  runs_ = project_.empty() ? std::vector<HistoryRun>{} : history_.Runs({project_, "", 0});
  ShowRuns();
}

void HistoryPage::ShowRuns() {
  const QString chosen = commands_->currentText();
  // This also drops the table's current row, so after a refresh the chart follows the filter or
  // the preferred title.
  model_->removeRows(0, model_->rowCount());
  // A set gives the filter one entry for each title, in sorted order, however many runs share it.
  std::set<std::string> titles;
  for (const HistoryRun& run : runs_) {
    titles.insert(run.title);
    QList<QStandardItem*> row;
    row << Cell(ToQt(LocalTimeText(run.started_ms)), QVariant::fromValue(run.started_ms));
    row << Cell(ToQt(run.title), ToQt(run.title));
    row << Cell(ResultWords(run), ResultWords(run));
    row << Cell(ToQt(DurationText(run.duration_ms)), QVariant::fromValue(run.duration_ms));
    row << Cell(QString::number(run.errors), QVariant::fromValue<qulonglong>(run.errors));
    row << Cell(QString::number(run.warnings), QVariant::fromValue<qulonglong>(run.warnings));
    row << Cell(QString::number(run.notes), QVariant::fromValue<qulonglong>(run.notes));
    row[kStarted]->setData(QVariant::fromValue(run.id), kRunIdRole);
    // The icon marks whatever did not succeed, not just the runs whose result is kRunFailed.
    if (run.result != kRunSucceeded) {
      row[kResult]->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
    }
    model_->appendRow(row);
  }
  {
    // Clearing and refilling the box would otherwise emit currentIndexChanged, filtering and
    // redrawing halfway through; the filter is therefore set by hand below.
    const QSignalBlocker quiet(commands_);
    commands_->clear();
    commands_->addItem(QStringLiteral("(every command)"));
    for (const std::string& title : titles) commands_->addItem(ToQt(title));
    const int again = commands_->findText(chosen);
    // findText gives -1 for a command that has no runs now, and the filter falls back to entry 0.
    commands_->setCurrentIndex(again > 0 ? again : 0);
  }
  sorted_->setFilterFixedString(commands_->currentIndex() <= 0 ? QString()
                                                               : commands_->currentText());
  table_->resizeColumnsToContents();
  // Counts the project's runs, including those the command filter hides.
  summary_->setText(runs_.empty() ? QStringLiteral("No runs recorded yet")
                                  : QStringLiteral("%1 runs").arg(runs_.size()));
  problems_->clear();
  ShowChart(ChosenTitle());
}

// The first that applies wins: the table's current row, the command filter, the preferred title if
// it has a run here, then the newest run's title. Without runs the result is empty.
std::string HistoryPage::ChosenTitle() const {
  const QModelIndex current = table_->currentIndex();
  if (current.isValid()) return FromQt(sorted_->index(current.row(), kCommand).data().toString());
  if (commands_->currentIndex() > 0) return FromQt(commands_->currentText());
  const bool preferred_ran = std::any_of(runs_.begin(), runs_.end(), [this](const HistoryRun& run) {
    return run.title == preferred_title_;
  });
  if (preferred_ran) return preferred_title_;
  return runs_.empty() ? std::string() : runs_.front().title;
}

// Builds a new chart at each call and swaps it in, so no series or axes of the former one linger.
// The pointers in shown point into runs_, which must not change meanwhile.
void HistoryPage::ShowChart(const std::string& title) {
  auto* chart = new QChart;
  chart->setTheme(DarkPalette(palette()) ? QChart::ChartThemeDark : QChart::ChartThemeLight);
  chart->setTitle(title.empty() ? QStringLiteral("No runs")
                                : QStringLiteral("%1: the last runs").arg(ToQt(title)));
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(4, 4, 4, 4));
  // Oldest first, the command's last kChartRuns runs.
  std::vector<const HistoryRun*> shown;
  for (const HistoryRun& run : runs_) {
    // runs_ is newest first, so the first matches are the latest: of 60 runs the newest 50 are
    // taken, and after the reversal the newest stands at x = 50.
    if (run.title == title && shown.size() < static_cast<std::size_t>(kChartRuns)) {
      shown.push_back(&run);
    }
  }
  std::reverse(shown.begin(), shown.end());
  auto* durations = new QLineSeries(chart);
  durations->setName(QStringLiteral("Duration (s)"));
  auto* errors = new QLineSeries(chart);
  errors->setName(QStringLiteral("Errors"));
  // Starting at 1 keeps the vertical axes from collapsing when there are no runs or only zeros:
  // seconds then span 0 to 1.1 and errors 0 to 2. A longest run of 20 s gives 0 to 22.
  double longest = 1;
  double most = 1;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const double seconds = static_cast<double>(shown[i]->duration_ms) / 1000.0;
    durations->append(static_cast<double>(i + 1), seconds);
    errors->append(static_cast<double>(i + 1), static_cast<double>(shown[i]->errors));
    longest = std::max(longest, seconds);
    most = std::max(most, static_cast<double>(shown[i]->errors));
  }
  errors->setPointsVisible(true);
  durations->setPointsVisible(true);
  chart->addSeries(durations);
  chart->addSeries(errors);
  auto* runs_axis = new QValueAxis(chart);
  runs_axis->setTitleText(QStringLiteral("Run"));
  runs_axis->setLabelFormat(QStringLiteral("%d"));
  // With one run the range would be 1 to 1, so it reaches at least 2.
  runs_axis->setRange(1, std::max<double>(2, static_cast<double>(shown.size())));
  auto* seconds_axis = new QValueAxis(chart);
  seconds_axis->setTitleText(QStringLiteral("Seconds"));
  seconds_axis->setRange(0, longest * 1.1);
  auto* errors_axis = new QValueAxis(chart);
  errors_axis->setTitleText(QStringLiteral("Errors"));
  errors_axis->setLabelFormat(QStringLiteral("%d"));
  errors_axis->setRange(0, most + 1);
  chart->addAxis(runs_axis, Qt::AlignBottom);
  chart->addAxis(seconds_axis, Qt::AlignLeft);
  chart->addAxis(errors_axis, Qt::AlignRight);
  // A series can be attached to an axis only once both belong to the chart. The two series share
  // the run axis but have their own vertical scales, as seconds and error counts differ in size.
  durations->attachAxis(runs_axis);
  durations->attachAxis(seconds_axis);
  errors->attachAxis(runs_axis);
  errors->attachAxis(errors_axis);
  // setChart takes over the new chart and hands the former one back to the caller, so its pointer
  // is fetched first and deleted after the swap.
  QChart* old = chart_->chart();
  chart_->setChart(chart);
  delete old;
}

void HistoryPage::ShowProblems(std::int64_t run_id) {
  problems_->clear();
  for (const Problem& problem : history_.ProblemsOf(run_id)) {
    // Gives "a.cpp:12:5: message", or "a.cpp:12: message" when the column is 0.
    QString text = ToQt(problem.file) + QLatin1Char(':') + QString::number(problem.line);
    if (problem.column > 0) text += QLatin1Char(':') + QString::number(problem.column);
    text += QStringLiteral(": ") + ToQt(problem.message);
    if (problem.is_new) text += QStringLiteral("  (new)");
    // Passing the list as parent both appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, problems_);
    item->setIcon(SeverityIcon(problem.severity));
  }
  if (problems_->count() == 0) problems_->addItem(QStringLiteral("No problems in this run"));
}

}  // namespace vantrel
