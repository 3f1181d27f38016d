/*
 * Finds the place each output line names and drops, in place, repeated lines that would change
 * nothing already shown.
 */
#include "run/BatchLocator.h"

#include <utility>

namespace vantrel {

BatchLocator::BatchLocator(LocationChain chain, Preview preview) : chain_(std::move(chain)) {
  if (preview == Preview::kDefaultChain) preview_.emplace(DefaultLocationChain());
}

std::optional<LineLocation> BatchLocator::LocateFinal(std::string_view text) {
  // The preview chain gets each final text too, though its result is dropped here.
  if (preview_) preview_->Parse(text);
  return chain_.Parse(text);
}

void BatchLocator::Locate(LineBatch& batch) {
  using Step = LineBatch::LocateStep;
  if (!batch.HasUnlocated()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const Step step = batch.StepOf(i);
    std::optional<LineLocation> place;
    bool keep = true;
    switch (step) {
      case Step::kNone:
        break;
      case Step::kFinal:
        place = LocateFinal(batch.Text(i));
        break;
      case Step::kProvisional:
        if (preview_) place = preview_->Parse(batch.Text(i));
        // Kept in a member because the line's final form may arrive in a later batch.
        shown_placed_ = place.has_value();
        break;
      case Step::kFinalOfShown:
      case Step::kFinalOfShownChanged:
        place = LocateFinal(batch.Text(i));
        // An unchanged line is dropped only when neither its shown nor its final form has a place.
        keep = place || shown_placed_ || step == Step::kFinalOfShownChanged;
        break;
    }
    if (!keep) continue;
    if (place) batch.SetPlace(i, *place);
    // `kept` never exceeds `i`, so no unread line is overwritten.
    batch.Keep(i, kept++);
  }
  batch.KeepFirst(kept);
}

}  // namespace vantrel
