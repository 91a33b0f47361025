# emr_add_folders(folder ...): adds each listed sub-folder of the current folder. A listed folder
# without its CMakeLists.txt stops the configuration, so no module is dropped silently. A macro, so
# that a folder's PARENT_SCOPE variables (TPLCODEC_SOURCES) reach the folder that lists it.
macro(emr_add_folders)
  foreach(emr_listed_folder ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${emr_listed_folder}/CMakeLists.txt)
      message(FATAL_ERROR "Listed folder ${CMAKE_CURRENT_SOURCE_DIR}/${emr_listed_folder} has no CMakeLists.txt")
    endif()
    add_subdirectory(${emr_listed_folder})
  endforeach()
endmacro()

# emr_folder_sources(VAR): the .cpp and .h files of the current folder, the one way every library and
# program folder collects its sources (a sub-folder is a library or program of its own).
function(emr_folder_sources var)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(SORT sources)
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# emr_add_library(NAME target TYPE STATIC|SHARED|MODULE): a library of the current folder's sources that
# exports the project root, so its headers and those of the libraries it links are included by their
# path from the root ("core/db/tdatabase.h").
function(emr_add_library)
  cmake_parse_arguments(L "" "NAME;TYPE" "" ${ARGN})
  emr_folder_sources(sources)
  add_library(${L_NAME} ${L_TYPE} ${sources})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# emr_add_program(NAME target): an executable of the current folder's sources.
function(emr_add_program)
  cmake_parse_arguments(P "" "NAME" "" ${ARGN})
  emr_folder_sources(sources)
  add_executable(${P_NAME} ${sources})
  target_include_directories(${P_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
