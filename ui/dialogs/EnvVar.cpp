#include "ui/dialogs/EnvVar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "common/Environment.h"
#include "platform/qt/FormSettings.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

// The designed client area and the places of the controls in it.
constexpr int kDesignedWidth = 261;
constexpr int kDesignedHeight = 284;
constexpr int kMargin = 8;
constexpr int kListBottomMargin = 11;
constexpr int kListToButtons = 11;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 26;
constexpr int kBetweenButtons = 22;
constexpr int kBelowCancel = 10;  // beyond the list's bottom margin

const QString kSettingsGroup = QStringLiteral("InsertEnvForm");
// The widest name the list grows to show whole, in pixels.
constexpr int kWidestFitted = 480;

}  // namespace

TEnvForm::TEnvForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EnvForm"));
  setWindowTitle(QStringLiteral("Insert Environment Var"));
  setFont(WindowFont());

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kListBottomMargin);
  layout->setSpacing(kListToButtons);
  env_list_ = Named(new QListWidget(this), "EnvList");
  env_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* list_column = new QVBoxLayout;
  list_column->addWidget(env_list_, 1);
  // The chosen variable's value, so that the right one is picked among similar names.
  value_label_ = Named(new QLabel(this), "EnvValue");
  value_label_->setWordWrap(true);
  value_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  list_column->addWidget(value_label_);
  layout->addLayout(list_column, 1);

  // The buttons keep to the bottom right corner as the window grows.
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  ok_button_ = MakeButton(this, "OkButton", QStringLiteral("Ok"));
  cancel_button_ = MakeButton(this, "CancelButton", QStringLiteral("Cancel"));
  for (QPushButton* button : {ok_button_, cancel_button_}) {
    button->setMinimumSize(kButtonWidth, kButtonHeight);
    // Enter presses "Ok" wherever the focus is.
    button->setAutoDefault(false);
  }
  ok_button_->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ok_button_);
  buttons->addSpacing(kBetweenButtons);
  buttons->addWidget(cancel_button_);
  buttons->addSpacing(kBelowCancel);
  layout->addLayout(buttons);

  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  // A double click on a name inserts it, as selecting it and pressing "Ok" does.
  connect(env_list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(env_list_, &QListWidget::currentRowChanged, this, [this](int row) {
    value_label_->setText(row < 0 ? QString() : env_list_->item(row)->toolTip());
  });
  resize(kDesignedWidth, kDesignedHeight);
}

std::optional<std::string> TEnvForm::SelectedName() const {
  const QList<QListWidgetItem*> selected = env_list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return names_[static_cast<std::size_t>(env_list_->row(selected.front()))];
}

void TEnvForm::showEvent(QShowEvent* event) {
  // Coming back from the task bar is no new showing; every showing asked for by the program is,
  // and comes back where the last one was left (the placement is restored every time).
  if (!event->spontaneous()) platform::FormSettings(kSettingsGroup).RestorePlacement(*this);
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TEnvForm::done(int result) {
  platform::FormSettings(kSettingsGroup).StorePlacement(*this);
  QDialog::done(result);
}

void TEnvForm::FormShow() {
  names_.clear();
  env_list_->clear();
  names_ = EnvironmentVariableNames();
  // Sorted as a reader looks a name up: letter case aside, then by case.
  std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
    const int order = QString::compare(ToQt(a), ToQt(b), Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
  for (const std::string& name : names_) {
    auto* item = new QListWidgetItem(ToQt(name), env_list_);
    item->setToolTip(ToQt(name + " = " + GetEnvironmentVariableNoCase(name).value_or("")));
  }
  value_label_->clear();
  env_list_->clearSelection();
  FitWidthToNames();
  // Typing a name's first letters goes to it.
  env_list_->setFocus();
}

void TEnvForm::FitWidthToNames() {
  int widest = 0;
  for (int i = 0; i < env_list_->count(); ++i) {
    widest =
        std::max(widest, env_list_->fontMetrics().horizontalAdvance(env_list_->item(i)->text()));
  }
  // Room for the frame, the scroll bar and a little air; a name wider than the cap is rare and
  // the dialog can still be widened by hand.
  const int wanted = std::min(widest, kWidestFitted) + 2 * env_list_->frameWidth() +
                     env_list_->verticalScrollBar()->sizeHint().width() + kMargin;
  if (env_list_->width() < wanted) resize(width() + wanted - env_list_->width(), height());
}

}  // namespace vantrel
