#pragma once
// Layout reads image pixel sizes through the core reader, which the asset resolution shares.
#include "core/image_pixel_size.h"

namespace vellumdex::flowable {

using image_pixels::image_file_pixel_size;
using image_pixels::image_pixel_size;
using image_pixels::PixelSize;

}  // namespace vellumdex::flowable
