/*
 * Runs the rules over the output once per Show and then answers the list view from the stored
 * result. Show fills two lists in step: the preview lines, and for each the source place found in
 * its text, if any. `data` turns a line's flags into colours, font, icon and tooltip without
 * filtering again. Preview lines refer to rules and output by index, so the rules are copied along
 * with them, while the output is only pointed to: the caller must keep it alive, and call Show
 * again after changing it.
 */
#include "ui/filter/PreviewModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

#include "filter/RuleLine.h"
#include "output/RuleFormats.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/SeverityIcon.h"

namespace vantrel {
namespace {

const QColor kCutGround(255, 244, 200);
const QColor kJoinedGround(220, 235, 255);
const QColor kNoActionText(176, 0, 0);

// Asked anew at each call, so the grey follows a change of the application's palette.
QColor GreyText() { return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text); }

// The icon a line of this place shows: the severity's message box icon; none without a place.
QVariant SeverityIcon(const std::optional<LineLocation>& place) {
  // ToolTip applies the same test, so an icon and the "Names ..." sentence appear together or not
  // at all.
  if (!place || place->source_line <= 0) return {};
  return SeverityIcon(place->severity);
}

}  // namespace

void PreviewModel::Show(const FilterRules& rules, const std::vector<std::string>& output) {
  // The reset brackets every change of the stored lists, so the view drops its old rows and does
  // not ask for one that is gone.
  beginResetModel();
  rules_ = rules;
  output_ = &output;
  lines_ = PreviewFilter(rules_, output);
  // The places as a run finds them: one chain sees the lines a run logs, in order.
  places_.assign(lines_.size(), std::nullopt);
  LocationChain chain = DefaultLocationChain(FormatsOfRules(rules_).formats);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // A line cut to nothing is never logged in a run, so the chain must not see it; its place
    // stays empty.
    if (!lines_[i].text.empty()) places_[i] = chain.Parse(lines_[i].text);
  }
  endResetModel();
}

// Qt asks for the children of a row as well; a flat list has to answer 0 there.
int PreviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PreviewLine& line = lines_[static_cast<std::size_t>(index.row())];
  const bool emptied = line.text.empty();
  switch (role) {
    case Qt::DisplayRole:
      // A run logs nothing for a line cut to nothing; the preview shows what was cut away.
      return ToQt(emptied ? (*output_)[line.source] : line.text);
    case Qt::ForegroundRole:
      // The order decides between flags: a missing action shows red even on a hidden line. For the
      // ground below, a cut wins over a join, so a line with both has the cut colour and only its
      // tooltip mentions the join.
      if (line.no_action) return QBrush(kNoActionText);
      if (line.hidden || emptied) return QBrush(GreyText());
      return {};
    case Qt::BackgroundRole:
      if (line.cut && !emptied) return QBrush(kCutGround);
      if (line.joined > 0) return QBrush(kJoinedGround);
      return {};
    case Qt::FontRole: {
      if (!line.cut) return {};
      QFont font = DefaultLogFont();
      font.setItalic(!emptied);
      font.setStrikeOut(emptied);
      return font;
    }
    case Qt::DecorationRole:
      return SeverityIcon(PlaceOf(index.row()));
    case Qt::ToolTipRole:
      return ToolTip(line);
    default:
      return {};
  }
}

// The row is not checked here; `data` has done so before asking.
const std::optional<LineLocation>& PreviewModel::PlaceOf(int row) const {
  return places_[static_cast<std::size_t>(row)];
}

QString PreviewModel::RuleText(const PreviewLine& line) const {
  return line.rule ? ToQt(ComposeRuleLine(rules_[*line.rule])) : QString();
}

// The first chain picks at most one sentence about the rule, the gravest case first; hiding,
// joining and the named place each add their own line after it.
QString PreviewModel::ToolTip(const PreviewLine& line) const {
  QStringList tips;
  const QString rule = RuleText(line);
  const QString came = ToQt((*output_)[line.source]);
  if (line.no_action) {
    tips << QStringLiteral(
                "The rule %1 has no action: a run warns \"INTERNAL ERROR: Unknown "
                "action\" and keeps the line.")
                .arg(rule);
  } else if (line.text.empty()) {
    tips << QStringLiteral("Cut to nothing by %1: a run logs no line for it.").arg(rule);
  } else if (line.cut) {
    // Both texts go in with one call: chained calls would also replace a "%2" that happens to
    // stand in the rule's own text.
    tips << QStringLiteral("Cut by %1. The line was:\n%2").arg(rule, came);
  } else if (line.rule) {
    tips << QStringLiteral("Matched by %1.").arg(rule);
  }
  if (line.hidden) {
    tips << QStringLiteral("Hidden: the filtered log leaves it out.");
  }
  if (line.joined > 0) {
    tips << (line.joined == 1 ? QStringLiteral("A later line was joined onto it by \"append\".")
                              : QStringLiteral("%1 later lines were joined onto it by \"append\".")
                                    .arg(line.joined));
  }
  // The row is the line's distance from the start of `lines_`, 3 for the fourth element. So `line`
  // must be a reference into that list; a copy would give a meaningless row.
  const std::size_t row = static_cast<std::size_t>(&line - lines_.data());
  if (const std::optional<LineLocation>& place = places_[row]; place && place->source_line > 0) {
    QString where =
        ToQt(place->source_file) + QLatin1Char(':') + QString::number(place->source_line);
    // The column is added only when known: "main.c:12:5" with one, "main.c:12" without.
    if (place->source_column > 0) where += QLatin1Char(':') + QString::number(place->source_column);
    tips << QStringLiteral("Names %1 (%2).").arg(where, ToQt(SeverityName(place->severity)));
  }
  return tips.join(QLatin1Char('\n'));
}

}  // namespace vantrel
