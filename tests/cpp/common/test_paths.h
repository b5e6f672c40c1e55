#pragma once
// Where the tests find the checkout's files. The paths come from one generated source in the build folder, so the
// test sources compile alike in every checkout and the compiler cache serves them to a clone at another path.
namespace vellumdex::test_paths {

const char* source_dir();     // the checkout
const char* test_data_dir();  // tests/data in it

}  // namespace vellumdex::test_paths

#define VD_SOURCE_DIR (::vellumdex::test_paths::source_dir())
#define VD_TEST_DATA (::vellumdex::test_paths::test_data_dir())
