#pragma once

#include <optional>
#include <string_view>

#include "locate/LocationParser.h"
#include "output/LineBatch.h"

namespace vantrel {

// The location step of a child's output: gives the lines of a batch made unlocated
// (LineBatch::AddUnlocated) their places, as each line's LocateStep says. It keeps the chains'
// memory of earlier lines, so it must see every batch of one output, in order; it may run on a
// thread of its own, so that the lines of the next batch are made while this one is located.
//
// Its chain sees the final lines only, each once, in output order. With a preview chain, that
// chain sees the same lines and, before each, the shown versions of a line that may still
// change, whose provisional places it gives; its memory of earlier lines may differ from the
// main chain's after that, which only ever changes a provisional place.
class BatchLocator {
 public:
  // `preview`: the chain that gives a line that may still change its provisional place; none:
  // such a line is shown without a place until it is final.
  explicit BatchLocator(LocationChain chain, std::optional<LocationChain> preview = std::nullopt);

  // Locates every line of `batch` that waits for it, and drops the lines the step says to drop.
  void Locate(LineBatch& batch);

 private:
  // The place of a final line (which the preview chain sees too).
  std::optional<LineLocation> LocateFinal(std::string_view text);
  // The provisional place of a line that may still change: none without a preview chain.
  std::optional<LineLocation> ProvisionalPlace(std::string_view text);

  LocationChain chain_;
  std::optional<LocationChain> preview_;
  bool shown_placed_ = false;  // the line last shown provisionally got a place
};

}  // namespace vantrel
