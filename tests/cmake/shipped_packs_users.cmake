# Read by ctest after the discovered gtest lists: every test of test_assets
# reads the packs built by shipped_packs_build.
if(DEFINED test_assets_TESTS)
  set_tests_properties(${test_assets_TESTS} PROPERTIES FIXTURES_REQUIRED shipped_packs)
endif()
