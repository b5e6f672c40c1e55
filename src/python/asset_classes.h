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
  // Access state, changed only with the Python lock held: read by n calls, or changed by one. A call that reads
  // the asset list can run Python code (a collection's callbacks, another thread while urllib waits), so a change
  // arriving meanwhile is refused instead of moving the list under the reader.
  uint64_t shared_count = 0;
  bool exclusive = false;
};

// Read access to a bundle for the length of one call; RuntimeError at once while a change is under way.
class BundleReadAccess {
 public:
  explicit BundleReadAccess(PyAssetBundle& b);
  ~BundleReadAccess();
  BundleReadAccess(const BundleReadAccess&) = delete;
  BundleReadAccess& operator=(const BundleReadAccess&) = delete;

 private:
  PyAssetBundle& b_;
};

// Change access to a bundle for the length of one call; RuntimeError at once while any other access is held.
class BundleChangeAccess {
 public:
  explicit BundleChangeAccess(PyAssetBundle& b);
  ~BundleChangeAccess();
  BundleChangeAccess(const BundleChangeAccess&) = delete;
  BundleChangeAccess& operator=(const BundleChangeAccess&) = delete;

 private:
  PyAssetBundle& b_;
};

// Registers AssetKind, Asset and AssetBundle, in that order.
void bind_asset_classes(py::module_& m);
void bind_build_features(py::module_& m);
// Registers vendored_asset, fetch_asset and concat_css, in that order.
void bind_asset_functions(py::module_& m);

}  // namespace vellumdex::python
