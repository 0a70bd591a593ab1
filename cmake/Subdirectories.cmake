# add_child_directories(<dir>): adds every direct child folder of <dir> that
# has a CMakeLists.txt, so an area's tests, benchmarks or fuzz targets join
# the build by being there.
function(add_child_directories dir)
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  foreach(child ${children})
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
