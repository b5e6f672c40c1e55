#pragma once
// The asset classes (AssetKind, Asset, AssetBundle) and the asset module functions (build_features,
// vendored_asset, fetch_asset, concat_css).
#include <pybind11/pybind11.h>

#include <cstdint>

#include "core/assets.h"

namespace vellumdex::python {

namespace py = pybind11;

// A stalled server must not hang the call for ever; a minute covers slow links to real asset hosts.
inline constexpr double kRemoteFetchTimeoutSeconds = 60.0;
// The largest body a remote fetch reads: well above any stylesheet, font or template PDF, far below what would
// strain memory. A larger body raises ValueError.
inline constexpr uint64_t kMaxRemoteAssetBytes = uint64_t{64} << 20;

struct PyAsset {
  assets::Asset asset;
};

struct PyAssetBundle {
  assets::AssetBundle bundle;
};

// Registers AssetKind, Asset and AssetBundle, in that order.
void bind_asset_classes(py::module_& m);
void bind_build_features(py::module_& m);
// Registers vendored_asset, fetch_asset and concat_css, in that order.
void bind_asset_functions(py::module_& m);

}  // namespace vellumdex::python
