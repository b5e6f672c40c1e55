# Fuzz targets: fuzz/<surface>_fuzz.cpp, each defining the libFuzzer entry point LLVMFuzzerTestOneInput.
# - With VELLUMDEX_FUZZ (clang, `make fuzz`): each target is a libFuzzer program; the library and the targets are
#   built under AddressSanitizer and UndefinedBehaviorSanitizer (see the top-level CMakeLists.txt). Targets on the
#   qpdf-based sources are left out there, as those sources are left out of clang's library.
# - In the ordinary build with tests: each target is linked with replay_main.cpp instead, and ctest replays its
#   seed corpus (fuzz/corpus/<target>/) and the inputs fuzzing found (fuzz/found/<target>/: crashers and slow
#   inputs, kept fixed), so CI checks them without clang.
# - With VELLUMDEX_MUTATE (`make fuzz-gcc`, GCC with the sanitizers): each target is also linked with
#   mutate_main.cpp as mutate_<target>, a blind mutation driver, the way to fuzz the targets clang cannot build.
file(GLOB VD_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
option(VELLUMDEX_MUTATE "Build the blind mutation drivers mutate_<target> of the fuzz targets" OFF)
foreach(src ${VD_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(VELLUMDEX_FUZZ)
    if(qpdf_pattern)
      file(STRINGS ${src} hits REGEX "#include [<\"](${qpdf_pattern})")
      if(hits)
        message(STATUS "clang: fuzz target ${name} needs the qpdf-based sources; fuzz it with make fuzz-gcc")
        continue()
      endif()
    endif()
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE vellumdex)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(VELLUMDEX_BUILD_TESTS)
    add_executable(replay_${name} ${src} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(replay_${name} PRIVATE vellumdex)
    add_test(NAME fuzz_replay_${name}
             COMMAND replay_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name} ${PROJECT_SOURCE_DIR}/fuzz/found/${name})
    # A found slow input that became slow again fails here. The whole-render inputs replay in about a second;
    # their blow-ups cost tens of seconds together.
    if(name STREQUAL "render_fuzz")
      set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 30)
    else()
      set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 120)
    endif()
  endif()
  if(VELLUMDEX_MUTATE AND NOT VELLUMDEX_FUZZ)
    add_executable(mutate_${name} ${src} ${PROJECT_SOURCE_DIR}/fuzz/mutate_main.cpp)
    target_link_libraries(mutate_${name} PRIVATE vellumdex)
  endif()
endforeach()
