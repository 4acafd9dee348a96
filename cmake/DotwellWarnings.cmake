# One warning set for every target of the project.
add_library(dotwell_warnings INTERFACE)
target_compile_options(dotwell_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wimplicit-fallthrough -Wformat=2)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(dotwell_warnings INTERFACE -Wshadow=local)
  # GCC 12 reports false positives inside standard headers under -O2 with these, and calls
  # asio's own coroutine-frame allocator a mismatched new/delete once a frame is inlined.
  target_compile_options(dotwell_warnings INTERFACE -Wno-maybe-uninitialized -Wno-mismatched-new-delete)
  if(CMAKE_UNITY_BUILD)
    # A unity batch includes each source file, so GCC judges a source's own file-local types as if
    # a header used them (a class of the file holding a member of an anonymous-namespace type).
    target_compile_options(dotwell_warnings INTERFACE -Wno-subobject-linkage)
  endif()
endif()
if(DOTWELL_WERROR)
  target_compile_options(dotwell_warnings INTERFACE -Werror)
endif()
