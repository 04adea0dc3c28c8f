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
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${TAVRIN_CCACHE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endif()
  message(STATUS "Compiling through ${TAVRIN_CCACHE}")
endif()

# tavrin_precompile_library_headers(<folder>...): every library of these folders of src/ with
# more than a few sources precompiles the common headers; for one or two files it would cost
# more than it saves.
function(tavrin_precompile_library_headers)
  foreach(folder IN LISTS ARGN)
    get_directory_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(sources ${target} SOURCES)
      list(LENGTH sources count)
      if(TAVRIN_PRECOMPILE_HEADERS AND type MATCHES "LIBRARY$" AND count GREATER 2)
        target_precompile_headers(${target} PRIVATE ${TAVRIN_PRECOMPILED_HEADERS})
      endif()
    endforeach()
  endforeach()
endfunction()
