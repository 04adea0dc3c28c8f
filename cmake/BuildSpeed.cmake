# What keeps a clean build and the test programs' links short, without dropping a warning or a
# check: the libraries of src/ are shared, so each of the many test programs links against them
# instead of copying them whole; the Qt and standard headers nearly every file includes are
# precompiled once per library and once per test folder; ccache is used when the machine has it.

# Measured on the machines CI runs on: with two cores a precompiled header made a compile about a
# third shorter; with eight compiles at once, all mapping the same 200 MB header, the kernel's
# page-fault work grew so much that the build took more time and half again the CPU. So it is on
# for machines of few cores only.
#
# nproc counts the cores this process may use (a CI runner's share), not all the machine has.
execute_process(COMMAND nproc OUTPUT_VARIABLE tavrin_cores OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT tavrin_cores MATCHES "^[0-9]+$")
  cmake_host_system_information(RESULT tavrin_cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
if(tavrin_cores LESS_EQUAL 4)
  set(tavrin_precompile_default ON)
else()
  set(tavrin_precompile_default OFF)
endif()
option(TAVRIN_PRECOMPILE_HEADERS "Precompile the common Qt and standard headers" ${tavrin_precompile_default})

# The headers parsed again by nearly every source file; our own headers change too often to
# belong here.
set(TAVRIN_PRECOMPILED_HEADERS
  <QApplication> <QCheckBox> <QComboBox> <QDate> <QDateTime> <QDir> <QFile> <QKeyEvent> <QLabel>
  <QLineEdit> <QList> <QObject> <QPointer> <QPushButton> <QRegularExpression> <QString>
  <QStringList> <QTimer> <QTreeWidget> <QVariant> <QVBoxLayout> <QHBoxLayout> <QWidget>
  <algorithm> <functional> <memory> <optional> <stdexcept> <vector>)

# A precompiled header that no longer fits a file (a define or flag that differs) is silently
# skipped by the compiler; say so instead.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)

option(TAVRIN_USE_CCACHE "Compile through ccache when the machine has it" ON)
find_program(TAVRIN_CCACHE ccache)
if(TAVRIN_USE_CCACHE AND TAVRIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # ccache takes a precompiled header only when told that its defines and times may differ.
  # Paths are hashed relative to the checkout and the working directory is left out, so a clone
  # in another folder (CI's, right after a session built the same commit) is served from the
  # cache that build filled. The test library names the test's source and build folders in two
  # defines, which only QFINDTESTDATA reads: no test does, so they are left out of the hash.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      "CCACHE_IGNOREOPTIONS=-DQT_TESTCASE_SOURCEDIR=* -DQT_TESTCASE_BUILDDIR=*"
      ${TAVRIN_CCACHE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endif()
  message(STATUS "Compiling through ${TAVRIN_CCACHE}")
endif()

# The libraries are compiled in batches of a few files each (a unity build): nearly all of an
# optimised compile of one of our files went into the Qt headers it shares with the others, and
# the platform library took a quarter of the processor time in batches of eight. A file whose
# file-local names (in an unnamed namespace, or static) meet those of another file of its library
# is left out of the batches by its folder's CMakeLists.txt (SKIP_UNITY_BUILD_INCLUSION) and
# compiles alone; the compiler names such a file as a redefinition or an ambiguous call the first
# time the two meet. -DTAVRIN_UNITY_BUILD=OFF compiles every file alone.
#
# The batch files are our own rather than CMake's: CMake's name each file by its absolute path,
# which the compiler cache then meets in every line of the output, so a clone in another folder
# (CI's) recompiled every batch. Ours include each file by its path under src/, found through the
# include path the cache rewrites.
option(TAVRIN_UNITY_BUILD "Compile the files of the libraries and of each test folder in batches" ON)
set(TAVRIN_UNITY_BATCH_SIZE 8)

# tavrin_batch_sources(<target> <base folder>): the target's own .cpp files, but those left out,
# compiled in batches of TAVRIN_UNITY_BATCH_SIZE in the order they are listed. The batch files
# include each file by its path under the base folder (src/ or tests/), which must be on the
# target's include path. A file with defines of its own compiles alone: a batch has one set.
function(tavrin_batch_sources target base)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    # Looked up by absolute path: a relative one would name a file of the calling folder.
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE absolute)
    get_source_file_property(skip ${absolute} DIRECTORY ${source_dir} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated ${absolute} DIRECTORY ${source_dir} GENERATED)
    get_source_file_property(defines ${absolute} DIRECTORY ${source_dir} COMPILE_DEFINITIONS)
    if(skip OR generated OR defines)
      continue()
    endif()
    list(APPEND batched ${absolute})
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set(batch_files "")
  set(content "")
  set(in_batch 0)
  set(batch 0)
  foreach(absolute IN LISTS batched)
    file(RELATIVE_PATH under_base ${base} ${absolute})
    string(APPEND content "#include \"${under_base}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL TAVRIN_UNITY_BATCH_SIZE)
      set(file ${CMAKE_BINARY_DIR}/batches/${target}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
      list(APPEND batch_files ${file})
      set(content "")
      set(in_batch 0)
      math(EXPR batch "${batch} + 1")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    set(file ${CMAKE_BINARY_DIR}/batches/${target}_${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    list(APPEND batch_files ${file})
  endif()
  # Still listed, so the moc step finds their headers and the moc files they include, but
  # compiled only through their batch.
  set_source_files_properties(${batched} DIRECTORY ${source_dir} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_files})
endfunction()

# tavrin_speed_up_libraries(<folder>...): every library of these folders of src/ is built in
# batches, and, with more than a few sources, precompiles the common headers; for one or two
# files a precompiled header would cost more than it saves.
function(tavrin_speed_up_libraries)
  foreach(folder IN LISTS ARGN)
    get_directory_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(sources ${target} SOURCES)
      list(LENGTH sources count)
      if(NOT type MATCHES "LIBRARY$")
        continue()
      endif()
      if(TAVRIN_UNITY_BUILD)
        tavrin_batch_sources(${target} ${PROJECT_SOURCE_DIR}/src)
      endif()
      if(TAVRIN_PRECOMPILE_HEADERS AND count GREATER 2)
        target_precompile_headers(${target} PRIVATE ${TAVRIN_PRECOMPILED_HEADERS})
      endif()
    endforeach()
  endforeach()
endfunction()
