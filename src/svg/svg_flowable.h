#pragma once
// SvgFlowable: one SVG image in the story. The markup is compiled once, at construction, for the box size; every
// draw renders the shared item list inline or as a reusable form whose id comes from the markup and the size. A box
// whose size depends on the width it is laid out in compiles the markup again for a size it is drawn at. It lives
// with the flowables because it implements Flowable; the SVG work is the svg area's.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "layout/flowable.h"
#include "layout/replaced_sizing.h"
#include "svg/outside_targets.h"
#include "svg/svg_limits.h"

namespace vellumdex::svg {
struct CompiledItem;
}

namespace vellumdex::flowable {

class SvgFlowable final : public FlowableClone<SvgFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::SvgFlowable";

  // Width and height below 0 become 0; markup that does not parse gives an empty drawing.
  static SvgFlowable new_pt(Pt width, Pt height, std::string svg);
  // The same with elements outside the markup that its use elements name, shared with the page's other drawings.
  static SvgFlowable new_pt(Pt width, Pt height, std::string svg, svg::SvgOutsideTargets outside);
  // The same with markup shared with the other drawings of one source (a file named many times is held once).
  static SvgFlowable new_pt(Pt width, Pt height, std::shared_ptr<const std::string> svg,
                            svg::SvgOutsideTargets outside = {});

  SvgFlowable with_tag_role(std::string_view role) &&;
  // Text that is empty after trimming white space leaves no alt text; other text is kept as given.
  SvgFlowable with_alt(std::optional<std::string> alt) &&;
  // A size that depends on the available width; the size given to new_pt is then the one wanted when not stretched.
  SvgFlowable with_sizing(std::optional<ReplacedSizing> sizing) &&;

  Size wrap(Pt avail_w, Pt avail_h) const override;
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override { return width_; }
  std::optional<IntrinsicWidths> contribution_widths() const override {
    return IntrinsicWidths{sizing_ ? sizing_->least_width(width_) : width_, width_};
  }
  Pagination pagination() const override { return pagination_; }
  bool width_relative_to_available() const override { return sizing_.has_value(); }
  std::optional<FirstLine> first_line(Pt, Pt) const override { return std::nullopt; }

  // The box at this available width.
  Size box_size(Pt avail_w) const { return sizing_ ? sizing_->resolve(avail_w) : Size{width_, height_}; }

  // "svg:" and the SipHash-1-3 (keys zero) of the markup, a 0xFF byte and the raw width and height, in
  // lower-case hex: the same markup at the same size gives the same form everywhere. The ids of outside targets
  // follow the size, each after a 0xFE byte: within a document they name the same elements.
  std::string form_id() const { return form_id(Size{width_, height_}); }
  std::string form_id(Size size) const;

  const std::string& svg() const { return *svg_; }
  const std::optional<std::string>& alt() const { return alt_; }
  const std::vector<svg::CompiledItem>& items() const { return *items_; }
  // Which caps on outside input the compilation met, for the story builder to report.
  const svg::SvgCompileNotes& compile_notes() const { return notes_; }
  Pt width() const { return width_; }
  Pt height() const { return height_; }

  // Set directly by the story builder.
  Pagination pagination_;
  bool as_form = false;
  bool visible = true;
  bool decorative = false;  // drawn as an artifact in tagged output (an image with no meaning), not tagged

 private:
  std::shared_ptr<const std::string> svg_;
  std::shared_ptr<const svg::SvgOutsideTargets> outside_;  // none when the markup names nothing outside it
  std::optional<std::string> alt_;
  std::shared_ptr<const std::vector<svg::CompiledItem>> items_;
  svg::SvgCompileNotes notes_;
  Pt width_;
  Pt height_;
  std::shared_ptr<const std::string> tag_role_;
  std::optional<ReplacedSizing> sizing_;

  // The markup compiled for the last size drawn other than the built one, shared by copies.
  struct ResizedItems {
    std::mutex mu;
    Size size;
    std::shared_ptr<const std::vector<svg::CompiledItem>> items;
  };
  std::shared_ptr<ResizedItems> resized_ = std::make_shared<ResizedItems>();
  std::shared_ptr<const std::vector<svg::CompiledItem>> items_at(Size size) const;
};

}  // namespace vellumdex::flowable
