// The window's look at a build: the problems list under the log, the History page over the run
// history, Run Again, and the desktop's word when a long run ends in the background.
#include <QAction>
#include <QCheckBox>
#include <QSplitter>
#include <QTabWidget>

#include "history/RunHistory.h"
#include "output/RunProblems.h"
#include "run/CommandRunner.h"
#include "ui/history/HistoryPage.h"
#include "ui/log/LogPage.h"
#include "ui/log/LogView.h"
#include "ui/problems/ProblemsModel.h"
#include "ui/problems/ProblemsPanel.h"
#include "ui/widgets/QtText.h"
#include "ui/window/RunNotifier.h"
#include "ui/window/RunStatus.h"
#include "ui/window/ToolForm.h"

namespace vantrel {
namespace {

// The share of the output page the problems list takes at first.
constexpr int kLogShare = 2;
constexpr int kProblemsShare = 1;

}  // namespace

void TMakeToolForm::BuildProblemsAndHistory() {
  history_ = std::make_unique<RunHistory>(RunHistory::DefaultPath());
  problems_ = std::make_unique<RunProblems>(output_log_);
  output_log_.SetObserver(problems_.get());
  log_model_->SetProblems(problems_.get());
  log_page_->SetProblems(problems_.get());
  pump_->SetHistory(history_.get(), problems_.get());

  problems_model_ = std::make_unique<ProblemsModel>(output_log_, *problems_);
  problems_panel_ = new ProblemsPanel(*problems_model_, output_.OutputSplitter);
  output_.OutputSplitter->addWidget(problems_panel_);
  output_.OutputSplitter->setStretchFactor(0, kLogShare);
  output_.OutputSplitter->setStretchFactor(1, kProblemsShare);

  history_page_ = new HistoryPage(*history_, pages_);
  pages_->addTab(history_page_, QStringLiteral("History"));
  notifier_ = new RunNotifier(this);
}

void TMakeToolForm::ConnectProblemsAndHistory() {
  connect(problems_panel_, &ProblemsPanel::LineChosen, this,
          [this](std::size_t line) { actions_.Run([&] { log_page_->ShowLine(line); }); });
  connect(problems_panel_, &ProblemsPanel::LineActivated, this,
          [this](std::size_t line) { actions_.Run([&] { log_page_->OpenLine(line); }); });
  log_page_->OnErrorStep([this](std::size_t line) { problems_panel_->SelectLine(line); });
  // The problems list shows or hides with its entry in the Log menu; a list the user dragged
  // shut is opened again by the entry.
  actions_.Connect(menus_.ShowProblems, &QAction::toggled,
                   [this] { problems_panel_->setVisible(menus_.ShowProblems->isChecked()); });
  actions_.Connect(menus_.RunAgain, &QAction::triggered, [this] { RunAgainClick(); });
  actions_.Connect(menus_.ShowHistory, &QAction::triggered, [this] { ShowHistoryPage(); });
  actions_.Connect(pages_, &QTabWidget::currentChanged, [this] {
    if (pages_->currentWidget() == history_page_) {
      const bool selected = project_.Selected && *project_.Selected < project_.Commands.size();
      history_page_->SetProject(HistoryProjectKey(project_),
                                selected ? project_.Commands[*project_.Selected].title : "");
    }
  });
  actions_.Connect(options_.NotifyCheckBox, &QCheckBox::toggled,
                   [this] { notifier_->SetEnabled(options_.NotifyCheckBox->isChecked()); });
}

void TMakeToolForm::ShowHistoryPage() { pages_->setCurrentWidget(history_page_); }

void TMakeToolForm::RunAgainClick() {
  if (!last_run_) {
    status_->ShowNote(QStringLiteral("Nothing has run yet"));
    return;
  }
  if (last_run_->all) {
    pump_->RunAll(CurrentRunOptions());
    return;
  }
  const bool listed =
      std::any_of(project_.Commands.begin(), project_.Commands.end(),
                  [this](const CommandEntry& entry) { return entry.number == last_run_->number; });
  if (!listed) {
    status_->ShowNote(QStringLiteral("The command that ran last is no longer in the project"));
    return;
  }
  pump_->RunNumber(last_run_->number, CurrentRunOptions());
}

std::optional<qint64> TMakeToolForm::TypicalDuration(const std::string& title) const {
  return history_->TypicalDuration(HistoryProjectKey(project_), title);
}

void TMakeToolForm::NotifyRunEnded(const RunResult& result) {
  // A Run All is the project's; a Run is its command's.
  const QString name = ToQt(run_count_ > 1 ? project_.ProjectName : last_title_);
  const SeverityCounts counts = log_model_->ShownCounts();
  const SeverityCounts fresh = problems_->NewCounts(log_model_->Filtered());
  notifier_->RunEnded(
      status_->LastRunMs(),
      RunNotifier::Summary(name, result, counts.errors, fresh.errors, status_->LastRunMs()));
  if (pages_->currentWidget() == history_page_) history_page_->Refresh();
}

}  // namespace vantrel
