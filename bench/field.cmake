# Not a benchmark: prints the field's figures and the ladder of the shipped races.
add_executable(field_figures ${CMAKE_CURRENT_SOURCE_DIR}/field_figures.cpp)
target_link_libraries(field_figures PRIVATE lap_appcore)
target_compile_definitions(field_figures PRIVATE LAPLINE_CONTENT_DIR="${LAPLINE_CONTENT_DIR}")
