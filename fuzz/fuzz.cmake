# Fuzz targets: fuzz/<surface>_fuzz.cpp, each defining the libFuzzer entry point LLVMFuzzerTestOneInput.
# - With VELLUMDEX_FUZZ (clang, `make fuzz`): each target is a libFuzzer program; the library and the targets are
#   built under AddressSanitizer and UndefinedBehaviorSanitizer (see the top-level CMakeLists.txt).
# - In the ordinary build with tests: each target is linked with replay_main.cpp instead, and ctest replays its
#   seed corpus (fuzz/corpus/<target>/) and the inputs fuzzing found (fuzz/found/<target>/: crashers and slow
#   inputs, kept fixed), so CI checks them without clang.
file(GLOB VD_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(src ${VD_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(VELLUMDEX_FUZZ)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE vellumdex)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(VELLUMDEX_BUILD_TESTS)
    add_executable(replay_${name} ${src} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(replay_${name} PRIVATE vellumdex)
    add_test(NAME fuzz_replay_${name}
             COMMAND replay_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name} ${PROJECT_SOURCE_DIR}/fuzz/found/${name})
    # A found slow input that became slow again fails here.
    set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 120)
  endif()
endforeach()
