/*
 * Walks a batch once, asks the chains for the place of each waiting line, and closes the gaps that
 * dropped lines leave. The last provisional result outlives the batch, since a line's final
 * version may come in a later one.
 */
#include "output/BatchLocator.h"

#include <utility>

namespace vantrel {

BatchLocator::BatchLocator(LocationChain chain, std::optional<LocationChain> preview)
    : chain_(std::move(chain)), preview_(std::move(preview)) {}

std::optional<LineLocation> BatchLocator::ProvisionalPlace(std::string_view text) {
  if (!preview_) return std::nullopt;
  return preview_->Parse(text);
}

std::optional<LineLocation> BatchLocator::LocateFinal(std::string_view text) {
  // The result is unused: the call keeps the preview chain's memory in step.
  if (preview_) preview_->Parse(text);
  return chain_.Parse(text);
}

void BatchLocator::Locate(LineBatch& batch) {
  using Step = LineBatch::LocateStep;
  if (!batch.HasUnlocated()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const Step step = batch.StepOf(i);
    if (step != Step::kNone) {
      std::optional<LineLocation> place =
          step == Step::kProvisional ? ProvisionalPlace(batch.Text(i)) : LocateFinal(batch.Text(i));
      if (step == Step::kProvisional) {
        shown_placed_ = place.has_value();
      } else if (step == Step::kFinalOfShown && !place && !shown_placed_) {
        continue;  // the line as shown stands
      }
      if (place) batch.SetPlace(i, *place);
    }
    // kept never exceeds i, so no unread record is overwritten.
    batch.Keep(i, kept++);
  }
  batch.KeepFirst(kept);
}

}  // namespace vantrel
