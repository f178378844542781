# Shared build helpers.

function(fw_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${FW_WERROR}>:-Werror>)
endfunction()

# A logic library: Qt Core/Gui at most, never Qt Widgets. Checked once the
# whole tree has been read.
function(fw_logic_library name)
  add_library(${name} STATIC ${ARGN})
  fw_warnings(${name})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  set_property(GLOBAL APPEND PROPERTY FW_LOGIC_TARGETS ${name})
endfunction()

# A library with a face: may link Qt Widgets.
function(fw_ui_library name)
  add_library(${name} STATIC ${ARGN})
  fw_warnings(${name})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
endfunction()

function(fw_check_layers)
  get_property(targets GLOBAL PROPERTY FW_LOGIC_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs)
      foreach(l IN LISTS libs)
        if(l MATCHES "Widgets" OR l MATCHES "_ui$")
          message(FATAL_ERROR "logic library ${t} must not link ${l}")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL fw_check_layers)

# fw_add_test(name LABEL label SOURCES a.cpp ... LIBS lib ... [TIMEOUT s])
# Every test runs offscreen with the simulated devices, and finds the built
# program folder through FW_PROGRAM_TEMPLATE (copy it, never write to it).
function(fw_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  fw_warnings(${name})
  target_link_libraries(${name} PRIVATE fw_testsupport Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/data/offscreen-screen.json;FRAMEWARDEN_SIMULATED_DEVICES=1;FW_PROGRAM_TEMPLATE=${FW_PROGRAM_DIR};FW_SOURCE_DIR=${CMAKE_SOURCE_DIR};QTEST_FUNCTION_TIMEOUT=600000;SANE_CONFIG_DIR=${CMAKE_SOURCE_DIR}/tests/data/sane-none")
  add_dependencies(${name} fw_program_files)
endfunction()
