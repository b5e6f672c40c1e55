#pragma once
// The flex container modes that flex layout reads: the style engine fills them (and names them as its own).
#include <cstdint>

namespace vellumdex::flowable {

enum class FlexDirectionMode : uint8_t { Row, Column };  // the -reverse forms are stored as the plain ones
enum class FlexWrapMode : uint8_t { NoWrap, Wrap };      // wrap-reverse is stored as Wrap
// justify-content and align-content; stretch and normal are stored as FlexStart.
enum class AlignContentMode : uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
// Cross-axis alignment of an item (align-items, and align-self other than auto); no Auto, normal is FlexStart.
// Stretch positions an item like FlexStart: a flex item is never resized on the cross axis (a grid item is drawn
// as tall as its row).
enum class AlignItems : uint8_t { FlexStart, FlexEnd, Center, Stretch };

}  // namespace vellumdex::flowable
