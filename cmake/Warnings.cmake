# Warnings on for every target of ours; the build is kept free of them.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports "literal" + std::string temporaries at -O2 as overlapping copies, falsely
# (its own headers, not our code); the warning says nothing true for this code base.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(MS_WERROR)
  add_compile_options(-Werror)
endif()

if(MS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # One Windows binary needs no runtime DLLs beside it: the host loads us by path.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
