#pragma once
// SVG "transform" lists as matrices, and path segments mapped through a matrix.
#include <string_view>

#include "core/path_seg.h"
#include "svg/matrix.h"

namespace vellumdex::svg {

// The product of the functions in written order (so they act on a point from right to left). Functions are
// separated by white space only; "matrix" (six numbers), "translate", "scale" and "rotate" (with an optional
// centre) are read, every other name (skewX and skewY included) and a function without enough arguments is the
// identity, and an unclosed function ends the list.
Matrix parse_transform(std::string_view text);

// Every point of the path mapped through the matrix; ClosePath copied.
Path transform_path_segs(const Path& path, const Matrix& m);

}  // namespace vellumdex::svg
