/*
 * Checks the parts that turn layout trace texts into page findings: splitting an event into
 * fields, decoding the owner of a box, scoring owners to find the dominant one, and counting
 * overlapping boxes. Parsed fields are views, so the event text must outlive them. Owner scores
 * and owner hints are separate maps, with hints used here when there are no scores. The overlap
 * tests use fixed boxes for the limits and a plain walk over pairs as the reference for random
 * ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audit/traces/layout_events.h"
#include "audit/traces/trace_overlaps.h"
#include "core/base64.h"

namespace au = vellumdex::audit;

namespace {

// The encoder leaves out padding: the 7-byte " div.a " would need it, yet decodes below, where a
// padded value is refused.
std::string b64(std::string_view s) { return vellumdex::base64::encode_url_safe(s); }

// A null argument leaves the field unset, which is not the same as an empty text.
au::TraceOwnerContext owner(const char* selector, const char* component = nullptr) {
  au::TraceOwnerContext o;
  if (selector) o.selector = selector;
  if (component) o.component = component;
  return o;
}

}  // namespace

TEST(LayoutEvents, FieldsAndReaders) {
  // A field is split at its first "=", so "x==a=b" gives "=a=b". A repeated key keeps its last
  // value, and neither a part without "=" nor the trailing "|" adds a key.
  auto f = au::parse_trace_fields("event=layout|result=placed|noequals|x==a=b|result=split|is_last_frame=1|");
  EXPECT_EQ(au::trace_text_or(f, "result", "unknown"), "split");
  EXPECT_EQ(au::trace_text_or(f, "x", "unknown"), "=a=b");
  EXPECT_EQ(f.count("noequals"), 0u);
  EXPECT_EQ(f.count(""), 0u);
  EXPECT_TRUE(au::trace_flag(f, "is_last_frame"));
  EXPECT_TRUE(au::parse_trace_fields("").empty());
  EXPECT_EQ(au::trace_text_or({}, "overflow_severity", "none"), "none");

  // A flag is true for the text "1" and nothing else, so "01" is the number 1 but no flag. A
  // number must fill the whole value, may have a sign, and is unset when it does not fit int64.
  const struct {
    const char* value;
    bool flag;
    std::optional<std::int64_t> i64;
  } cases[] = {
      {"1", true, 1},       {"true", false, std::nullopt}, {"01", false, 1}, {" 1", false, std::nullopt},
      {"", false, std::nullopt}, {"0", false, 0},          {"+7", false, 7}, {"-7", false, -7},
      {"-", false, std::nullopt}, {"1 ", false, std::nullopt}, {"1e3", false, std::nullopt},
      {"9223372036854775807", false, INT64_MAX}, {"9223372036854775808", false, std::nullopt},
      {"-9223372036854775808", false, INT64_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string event = std::string("v=") + c.value;  // the fields are views into it
    const auto fields = au::parse_trace_fields(event);
    EXPECT_EQ(au::trace_flag(fields, "v"), c.flag);
    EXPECT_EQ(au::trace_i64(fields, "v"), c.i64);
  }
  EXPECT_FALSE(au::trace_i64({}, "v"));
}

TEST(LayoutEvents, OwnerFieldsDecodeStrictly) {
  // Each bad field fails for a different reason and leaves only itself unset; the good fields
  // beside it are still read.
  const std::string text = "owner_selector_b64=" + b64(" div.a ") + "|owner_role_b64=" + b64("main") +
                           "=|owner_tag_b64=" + b64("\xff\xfe") + "|owner_id_b64=|owner_component_b64=a+b";
  const auto o = au::owner_from_trace_fields(au::parse_trace_fields(text));
  EXPECT_EQ(o.selector, " div.a ");  // untrimmed
  EXPECT_FALSE(o.role);              // padding
  EXPECT_FALSE(o.tag);               // not UTF-8
  EXPECT_EQ(o.id, "");               // empty value: present, empty
  EXPECT_FALSE(o.component);         // standard alphabet
  EXPECT_FALSE(o.dom_path);
}

TEST(LayoutEvents, ScoresHintsAndAttribution) {
  au::OwnerScoreMap scores;
  au::TraceOwnerContext classes_only;
  // Classes alone do not identify an owner, so this one gets no entry.
  classes_only.classes = "x";
  au::accumulate_owner_score(scores, classes_only, 100);
  EXPECT_TRUE(scores.empty());
  au::accumulate_owner_score(scores, owner("b", "First"), 10);
  // The NaN weight adds nothing, so "b" stays level with "a" at 10, and the first owner stored for
  // a key is kept.
  au::accumulate_owner_score(scores, owner("b", "Second"), NAN);
  au::accumulate_owner_score(scores, owner("a"), 10);
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores.at("b").first.component, "First");
  // A weight is at least 1: the area 0.25 is raised to it, and so is a NaN side.
  EXPECT_EQ(au::owner_box_weight(0.5f, 0.5f), 1.0);
  EXPECT_EQ(au::owner_box_weight(NAN, 5), 1.0);

  // Equal scores: the dominant owner has the greater key, candidates keep key order.
  const auto dom = au::page_dominant_owner(scores, nullptr);
  EXPECT_EQ(dom.owner.selector, "b");
  EXPECT_STREQ(dom.source, "content_bbox");
  const auto cands = au::page_owner_candidates(scores, nullptr);
  ASSERT_EQ(cands.as_array().size(), 2u);
  EXPECT_EQ(cands.as_array()[0].find("label")->as_text(), "a");
  // The label prefers the component to the selector, hence "First" for the owner with key "b".
  EXPECT_EQ(cands.as_array()[1].find("label")->as_text(), "First");

  au::OwnerHintMap hints;
  au::accumulate_owner_hint(hints, owner("h1"));
  au::accumulate_owner_hint(hints, owner("h2"));
  au::accumulate_owner_hint(hints, owner("h1"));
  // With no scores the hints decide, one point for each, so "h1" wins by 2 to 1.
  const auto by_hint = au::page_dominant_owner({}, &hints);
  EXPECT_EQ(by_hint.owner.selector, "h1");
  EXPECT_EQ(by_hint.score, 2.0);
  EXPECT_STREQ(by_hint.source, "page_transition_hint");
  EXPECT_EQ(au::to_json_text(au::page_owner_candidates({}, &hints).as_array()[0]),
            R"({"owner": {"selector": "h1", "dom_path": null, "role": null, "component": null, "tag": null, )"
            R"("id": null, "classes": null, "label": "h1"}, "label": "h1", "score": 2.0, )"
            R"("source": "page_transition_hint"})");
  const auto none = au::page_dominant_owner({}, nullptr);
  EXPECT_STREQ(none.source, "none");
  EXPECT_EQ(none.score, 0.0);
  EXPECT_TRUE(au::page_owner_candidates({}, nullptr).as_array().empty());

  // Text blocks: zero-area boxes weigh their trimmed character count, at least 1.
  au::OwnerScoreMap text_scores;
  std::vector<au::TraceTextBlockRow> blocks(3);
  blocks[0].text = "  abc ";
  blocks[1].text = "";
  blocks[2].text = "big";
  // This box has an area of 10 x 2, so it weighs 20 and its three characters do not matter.
  blocks[2].x1 = 10, blocks[2].y1 = 2;
  blocks[0].owner = owner("t0");
  blocks[1].owner = owner("t1");
  blocks[2].owner = owner("t2");
  au::accumulate_text_block_scores(text_scores, blocks);
  EXPECT_EQ(text_scores.at("t0").second, 3.0);
  EXPECT_EQ(text_scores.at("t1").second, 1.0);
  EXPECT_EQ(text_scores.at("t2").second, 20.0);
}

TEST(TraceOverlaps, FlowableBoxes) {
  using Boxes = std::vector<std::array<float, 4>>;
  // Boxes are x, y, width, height. A pair counts if the shared part is at least 1 wide, 1 high and
  // 4 in area: 1.5 x 2.5 is 3.75 and falls short, 2 x 2 just counts. Three identical boxes form
  // three pairs.
  const struct {
    const char* name;
    Boxes boxes;
    std::uint64_t count;
  } cases[] = {
      {"none", {}, 0},
      {"one", {{0, 0, 10, 10}}, 0},
      {"two identical", {{0, 0, 10, 10}, {0, 0, 10, 10}}, 1},
      {"three identical", {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}}, 3},
      {"zero and negative sides", {{0, 0, 0, 10}, {0, 0, 10, -1}, {0, 0, 10, 10}}, 0},
      {"touching", {{0, 0, 10, 10}, {10, 0, 10, 10}}, 0},
      {"half point strip", {{0, 0, 10, 10}, {9.5f, 0, 10, 10}}, 0},
      {"1.5 x 2.5 corner", {{0, 0, 10, 10}, {8.5f, 7.5f, 10, 10}}, 0},
      {"2 x 2 corner", {{0, 0, 10, 10}, {8, 8, 10, 10}}, 1},
      {"NaN edge takes the other box's", {{NAN, 0, 10, 10}, {0, 0, 10, 10}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(au::count_rect_overlaps(c.boxes), c.count);
  }
}

TEST(TraceOverlaps, SweepFindsWhatThePairWalkFinds) {
  // The fixed seed lets a failing round be repeated, and sides drawn from -5 upwards mix in boxes
  // without area.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0, 200), side(-5, 40);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::array<float, 4>> boxes;
    for (int i = 0; i < 120; ++i) boxes.push_back({pos(rng), pos(rng), side(rng), side(rng)});
    // Every fourth round has a box with no usable left edge, which a sweep that orders boxes by
    // position must still handle.
    if (round % 4 == 0) boxes[3][0] = NAN;
    std::uint64_t walk = 0, text_walk = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> first_pairs;
    std::vector<au::TraceTextBlockRow> blocks(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      blocks[i].block_index = i;
      blocks[i].x0 = boxes[i][0], blocks[i].y0 = boxes[i][1];
      // Negative sides are clamped to zero, so a text block never ends before it starts.
      blocks[i].x1 = boxes[i][0] + std::fmax(boxes[i][2], 0.0f), blocks[i].y1 = boxes[i][1] + std::fmax(boxes[i][3], 0.0f);
    }
    // The limits are restated here so that the reference does not depend on the code under test. A
    // NaN width or height fails the comparisons and gives no overlap.
    const auto overlaps = [](float xl, float yl, float xh, float yh) {
      const float w = xh - xl, h = yh - yl;
      return w >= 1 && h >= 1 && w * h >= 4;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const auto& a = boxes[i];
        const auto& b = boxes[j];
        const auto& ta = blocks[i];
        const auto& tb = blocks[j];
        if (overlaps(std::fmax(ta.x0, tb.x0), std::fmax(ta.y0, tb.y0), std::fmin(ta.x1, tb.x1),
                     std::fmin(ta.y1, tb.y1))) {
          ++text_walk;
          // The pairs come in order of i, then j, so the first four are the ones the samples must
          // show.
          if (first_pairs.size() < 4) first_pairs.emplace_back(i, j);
        }
        // The walk over plain boxes has to skip those without area itself: a NaN left edge would
        // otherwise let a box with a negative width borrow the other box's range. Writing the test
        // as a negation also drops NaN sides.
        if (!(a[2] > 0 && a[3] > 0 && b[2] > 0 && b[3] > 0)) continue;
        if (overlaps(std::fmax(a[0], b[0]), std::fmax(a[1], b[1]), std::fmin(a[0] + a[2], b[0] + b[2]),
                     std::fmin(a[1] + a[3], b[1] + b[3]))) {
          ++walk;
        }
      }
    }
    EXPECT_EQ(au::count_rect_overlaps(boxes), walk) << "round " << round;
    const auto text = au::collect_text_overlap_samples(blocks);
    EXPECT_EQ(text.count, text_walk) << "round " << round;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sampled;
    for (const auto& s : text.samples) sampled.emplace_back(s.a_block_index, s.b_block_index);
    EXPECT_EQ(sampled, first_pairs) << "round " << round;
  }
}

TEST(TraceOverlaps, TextSamplesComeInPairOrder) {
  std::vector<au::TraceTextBlockRow> blocks(7);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    auto& b = blocks[i];
    b.block_index = i;
    b.command_index = 10 + i;
    b.text = "block " + std::to_string(i);
    // Block 0 stands apart and block 6 has no size; 1..5 overlap one another.
    const float off = (i == 0) ? 500.0f : static_cast<float>(i);
    // Block i covers i to i + 20 on both axes, so blocks 1 and 2 share 2 to 21, the 19 x 19 box
    // expected at the end.
    b.x0 = off, b.y0 = off, b.x1 = off + 20, b.y1 = off + 20;
  }
  blocks[6].x1 = blocks[6].x0, blocks[6].y1 = blocks[6].y0;
  blocks.push_back(blocks[5]);
  // Samples name blocks by block_index and not by position, so the copy needs its own number.
  blocks.back().block_index = 7;
  const auto r = au::collect_text_overlap_samples(blocks);
  // Six blocks give 6 x 5 / 2 = 15 pairs. The count covers them all, while the samples stop at
  // four.
  EXPECT_EQ(r.count, 15u);  // six mutually overlapping blocks: 1..5 and 7
  ASSERT_EQ(r.samples.size(), 4u);
  // Block 1 comes first in all four, and its pair with block 7 comes too late to be sampled.
  const std::pair<std::uint64_t, std::uint64_t> expected[] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(r.samples[k].a_block_index, expected[k].first);
    EXPECT_EQ(r.samples[k].b_block_index, expected[k].second);
  }
  EXPECT_EQ(au::to_json_text(au::text_overlap_sample_value(r.samples[0], 3)),
            R"({"page": 3, "overlap_bbox": {"x": 2.0, "y": 2.0, "w": 19.0, "h": 19.0}, )"
            R"("a": {"index": 1, "command_index": 11, "top_role": null, "text": "block 1"}, )"
            R"("b": {"index": 2, "command_index": 12, "top_role": null, "text": "block 2"}})");
}
