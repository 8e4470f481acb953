# The headless drive flow: the built game drives a car by script. Included
# from tests/platform/vehicle until tests/flows has a list of its own.
if(NOT TARGET drive_flow_test)
  lapline_test(drive_flow_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/drive_test.cpp)
  target_compile_definitions(drive_flow_test PRIVATE
    LAPLINE_BINARY="$<TARGET_FILE:lapline>" LAPLINE_DRIVE_DATA="${CMAKE_CURRENT_LIST_DIR}/drive")
  add_dependencies(drive_flow_test lapline)
endif()
