/*
 * Walks two tables that pair every break value with its printed name and its effect on pages, then
 * checks a default-built Pagination and a FakeBlock read through its Flowable base. A running
 * index compared with each value makes the tables check the numeric order as well. The last test
 * clones the block through the base interface and compares the clone with its source.
 */
#include <gtest/gtest.h>

#include "fake_flowable.h"
#include "layout/flowable.h"

using namespace vellumdex;
using flowable::BreakAfter;
using flowable::BreakInside;

TEST(BreakAfter, NamesAndForcing) {
  struct Case {
    BreakAfter value;
    const char* name;
    bool forces;
  } cases[] = {
      {BreakAfter::Auto, "Auto", false},         {BreakAfter::Avoid, "Avoid", false},
      {BreakAfter::Always, "Always", true},      {BreakAfter::All, "All", true},
      {BreakAfter::AvoidPage, "AvoidPage", false}, {BreakAfter::Page, "Page", true},
      {BreakAfter::Left, "Left", true},          {BreakAfter::Right, "Right", true},
      {BreakAfter::Recto, "Recto", true},        {BreakAfter::Verso, "Verso", true},
      {BreakAfter::AvoidColumn, "AvoidColumn", false}, {BreakAfter::Column, "Column", false},
      {BreakAfter::AvoidRegion, "AvoidRegion", false}, {BreakAfter::Region, "Region", false},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Rows must stay in numeric order: index starts at 0 and grows by one per row, so Auto has to
    // be 0 and Region 13.
    EXPECT_EQ(static_cast<int>(c.value), index++);
    EXPECT_STREQ(flowable::break_after_name(c.value), c.name);
    // Column and Region demand a break but not a new page, so they are expected false beside Page
    // and All.
    EXPECT_EQ(flowable::break_forces_page(c.value), c.forces) << c.name;
  }
}

TEST(BreakInside, NamesAndAvoidance) {
  struct Case {
    BreakInside value;
    const char* name;
    bool avoids;
  } cases[] = {
      {BreakInside::Auto, "Auto", false},
      {BreakInside::Avoid, "Avoid", true},
      {BreakInside::AvoidPage, "AvoidPage", true},
      {BreakInside::AvoidColumn, "AvoidColumn", false},
      {BreakInside::AvoidRegion, "AvoidRegion", false},
  };
  int index = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.value), index++);
    EXPECT_STREQ(flowable::break_inside_name(c.value), c.name);
    // Only Avoid and AvoidPage count here; the column and region variants leave a page break
    // allowed.
    EXPECT_EQ(flowable::break_inside_avoids_page(c.value), c.avoids) << c.name;
  }
}

TEST(Pagination, Defaults) {
  flowable::Pagination p;
  EXPECT_EQ(p.orphans, 2u);
  EXPECT_EQ(p.widows, 2u);
  EXPECT_EQ(p.break_before, BreakAfter::Auto);
  EXPECT_EQ(p.break_after, BreakAfter::Auto);
  EXPECT_EQ(p.break_inside, BreakInside::Auto);
}

TEST(Flowable, DefaultAnswersAndGenericClone) {
  fakes::FakeBlock original("box", Pt::new_pt(10), Pt::new_pt(20));
  original.breaks_inside(BreakInside::Avoid);
  const flowable::Flowable& f = original;
  EXPECT_EQ(f.intrinsic_width(), std::nullopt);  // none, unlike a 0 pt width
  EXPECT_FALSE(f.out_of_flow());
  EXPECT_EQ(f.z_index(), 0);
  EXPECT_FALSE(f.prefers_containing_block_draw_space());
  EXPECT_FALSE(f.is_fixed_positioned());
  EXPECT_TRUE(f.diagnostic_metadata().empty());
  EXPECT_EQ(f.debug_name(), "vellumdex::flowable::FakeBlock");

  flowable::FlowableBox copy = f.clone_box();
  // Fatal, because the comparisons below prove nothing if the clone is the source itself.
  ASSERT_NE(copy.get(), &f);
  EXPECT_EQ(copy->debug_name(), f.debug_name());
  EXPECT_EQ(copy->pagination(), f.pagination());
  // The 10 by 20 pt answer shows that the block's own size went into the clone, not just its type
  // and pagination.
  EXPECT_EQ(copy->wrap(Pt::new_pt(100), Pt::new_pt(100)), (Size{Pt::new_pt(10), Pt::new_pt(20)}));
}
