#pragma once
// A configurable flowable for driving frames and containers in tests.
#include <memory>
#include <optional>
#include <string>

#include "core/canvas.h"
#include "layout/flowable.h"

namespace vellumdex::fakes {

struct FakeCalls {
  int wrap = 0;
  int split = 0;
  int draw = 0;
};

// A block of a fixed size. It draws a DrawString labelled with its name at its top-left corner. When
// `split_first` is set, split gives a first part of that height and a rest of the remaining height.
class FakeBlock final : public flowable::FlowableClone<FakeBlock> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::FakeBlock";

  FakeBlock(std::string name, Pt width, Pt height) : name_(std::move(name)), width_(width), height_(height) {}

  FakeBlock& splits_at(Pt first_height) {
    split_first_ = first_height;
    return *this;
  }
  FakeBlock& breaks_inside(flowable::BreakInside b, bool only_when_fitting = false) {
    pagination_.break_inside = b;
    pagination_.avoid_only_when_fitting = only_when_fitting;
    return *this;
  }
  std::shared_ptr<FakeCalls> calls() const { return calls_; }
  const std::string& name() const { return name_; }
  Pt height() const { return height_; }

  Size wrap(Pt, Pt) const override {
    ++calls_->wrap;
    return Size{width_, height_};
  }
  std::optional<flowable::SplitParts> split(Pt, Pt) const override {
    ++calls_->split;
    if (!split_first_) return std::nullopt;
    auto first = std::make_unique<FakeBlock>(name_ + ".first", width_, *split_first_);
    auto rest = std::make_unique<FakeBlock>(name_ + ".rest", width_, height_ - *split_first_);
    first->calls_ = calls_;
    return flowable::SplitParts{std::move(first), std::move(rest)};
  }
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt, Pt) const override {
    ++calls_->draw;
    canvas.push_command(canvas::cmd::DrawString{x, y, name_});
  }
  flowable::Pagination pagination() const override { return pagination_; }

 private:
  std::string name_;
  Pt width_;
  Pt height_;
  std::optional<Pt> split_first_;
  flowable::Pagination pagination_;
  std::shared_ptr<FakeCalls> calls_ = std::make_shared<FakeCalls>();
};

}  // namespace vellumdex::fakes
